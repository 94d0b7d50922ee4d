#!/usr/bin/env bash
# Fills databases of 1,000, 100,000 and 1,000,000 job records (or the counts given), times the
# record operations of Garvex on each, and beside each the sqlite3 shell's own time (.timer on)
# for the plainest query that returns the same rows, positions included. Prints a Markdown table.
# The shell runs its writes with synchronous=EXTRA, as Garvex does, so both pay the same syncs.
#   bench/run.sh [count ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
scripts/packages.sh sqlite3
cmake --build build --target garvex_bench >/dev/null

counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(1000 100000 1000000)
runs=20
floor_runs=200
short_floor_runs=5000
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
data=build/bench-data

# The mean "real" time the shell reports for a statement run floor_runs times, in ms. The shell
# reports whole milliseconds, so many runs are averaged: short_floor_runs for statements that
# take under a millisecond. Statements that take longer than 20 ms are timed 5 times only.
floor() {
    local file=$1 statement=$2 first times
    first=$(printf '.timer on\n.output /dev/null\n%s\n' "$statement" | sqlite3 "$file" 2>&1 |
        awk '/^Run Time/ { print 1000 * $4 }')
    times=$(awk -v t="$first" -v n="$floor_runs" -v s="$short_floor_runs" \
        'BEGIN { print (t > 20 ? 5 : t < 1 ? s : n) }')
    { echo ".timer on"; echo ".output /dev/null"
      for ((k = 0; k < times; k++)); do echo "$statement"; done; } |
        sqlite3 "$file" 2>&1 | awk '/^Run Time/ { sum += $4; n++ } END { printf "%.3f", 1000 * sum / n }'
}

# Like floor, for statements that change a row: each run takes the next row from a list. Like
# every write of Garvex, they run with synchronous=EXTRA (the journal's deletion is synced too).
# The file is synced first and the first statement is not timed, as Garvex's first run is not.
floor_each() {
    local file=$1; shift
    sync "$file"
    { echo "PRAGMA synchronous = EXTRA;"; echo "$1"; shift
      echo ".timer on"; echo ".output /dev/null"; printf '%s\n' "$@"; } |
        sqlite3 "$file" 2>&1 | awk '/^Run Time/ { sum += $4; n++ } END { printf "%.3f", 1000 * sum / n }'
}

echo "| records | operation | Garvex, database ms | Garvex, whole ms | sqlite3 floor ms | database / floor |"
echo "|---:|---|---:|---:|---:|---:|"
for n in "${counts[@]}"; do
    base=$data/$n/Cartype.mdb
    if [[ ! -f $base ]]; then
        mkdir -p "$data/$n"
        sqlite3 "$base.part" < resources/cartype.sql
        { echo "CREATE TEMP TABLE wanted AS SELECT $n AS n;"; cat bench/fill_records.sql; } |
            sqlite3 "$base.part"
        mv "$base.part" "$base"
    fi
    work=$data/$n/work
    rm -rf "$work"; mkdir -p "$work"
    cp "$base" "$work/Cartype.mdb"

    last=$(sqlite3 "$base" "SELECT MAX(seq) FROM CustomData")
    probe=$((last > 10 ? last - 10 : 1))
    IFS='|' read -r licence name city tel < <(sqlite3 "$base" \
        "SELECT licence, customer_name, city, telephone FROM CustomData WHERE seq = $probe")
    listing="SELECT pos, seq, record_date, licence FROM (SELECT ROW_NUMBER() OVER (ORDER BY seq) AS pos, seq, record_date, licence, customer_name, city, telephone FROM CustomData) WHERE"
    declare -A floors=(
        ["next file number"]="SELECT MAX(seq) FROM CustomData;"
        ["duplicate check"]="SELECT seq, customer_name, record_date FROM CustomData WHERE licence = '$licence' AND customer_name = '$name' ORDER BY seq;"
        ["search, code 1"]="$listing customer_name = '$name' LIMIT 101;"
        ["search, code 2"]="$listing customer_name = '$name' AND city = '$city' LIMIT 101;"
        ["search, code 3"]="$listing (customer_name = '$name' OR city = '$city') LIMIT 101;"
        ["search, code 4"]="$listing customer_name = '$name' AND city = '$city' AND telephone = '$tel' LIMIT 101;"
        ["search, code 5"]="$listing (customer_name = '$name' OR city = '$city' OR telephone = '$tel') LIMIT 101;"
        ["ShowAll"]="SELECT ROW_NUMBER() OVER (ORDER BY seq), seq, record_date, licence FROM CustomData ORDER BY seq LIMIT 101;"
        ["retrieval"]="SELECT * FROM CustomData WHERE seq = $((last / 2));"
    )
    floor_copy=$data/$n/floor.mdb
    while IFS=$'\t' read -r operation db whole about; do
        case $operation in
            connection)
                printf '| %s | %s | %s | – | – | – |\n' "$n" \
                    "connection (once per run, paid by its first operation)" "$db"
                continue ;;
            deletion)
                cp "$base" "$floor_copy"
                statements=()
                for ((k = 0; k <= floor_runs; k++)); do statements+=("DELETE FROM CustomData WHERE seq = $((k + 1));"); done
                floor_ms=$(floor_each "$floor_copy" "${statements[@]}") ;;
            save)
                cp "$base" "$floor_copy"
                values=$(printf ",'%s'" $(seq 1 50)); values=${values:1}
                statements=()
                for ((k = 0; k <= floor_runs; k++)); do statements+=("INSERT INTO CustomData VALUES (NULL, $values);"); done
                floor_ms=$(floor_each "$floor_copy" "${statements[@]}") ;;
            *)
                floor_ms=$(floor "$base" "${floors[$operation]}") ;;
        esac
        ratio=$(awk -v a="$db" -v b="$floor_ms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "–" }')
        printf '| %s | %s | %s | %s | %s | %s |\n' "$n" "$operation" "$db" "$whole" "$floor_ms" "$ratio"
    done < <(build/bench/garvex_bench "$work" "$runs")
    rm -f "$floor_copy"
done
