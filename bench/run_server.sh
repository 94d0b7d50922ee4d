#!/usr/bin/env bash
# Times the record operations of Garvex on a PostgreSQL 15 server database of 100,000 job
# records (or the count given) and, beside each, psql's own time (\timing) for the same
# statement: the floor of one round trip to the server. The server is a throw-away one on a
# Unix socket (scripts/with_postgres.sh) with its durable settings (fsync on), as a workshop's
# server runs. The jobs are those of bench/run.sh, moved there with --copy-database.
# Prints a Markdown table.
#   bench/run_server.sh [count]
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${GARVEX_PG_URL:-} ]]; then
    GARVEX_PG_DURABLE=1 exec scripts/with_postgres.sh "$0" "$@"
fi
scripts/build.sh >/dev/null
scripts/packages.sh sqlite3
cmake --build build --target server_bench garvex >/dev/null

n=${1:-100000}
runs=50
floor_runs=200
data=build/bench-data
base=$data/$n/Cartype.mdb
if [[ ! -f $base ]]; then
    mkdir -p "$data/$n"
    sqlite3 "$base.part" < resources/cartype.sql
    { echo "CREATE TEMP TABLE wanted AS SELECT $n AS n;"; cat bench/fill_records.sql; } |
        sqlite3 "$base.part"
    mv "$base.part" "$base"
fi
psql "$GARVEX_PG_URL" -qc "DROP DATABASE IF EXISTS bench" -c "CREATE DATABASE bench" >/dev/null
url=${GARVEX_PG_URL/\/postgres\?//bench?}
build/bin/garvex --copy-database "$base" "$url" >/dev/null
psql "$url" -qc "VACUUM ANALYZE" >/dev/null

last=$(psql "$url" -Atc 'SELECT max(seq) FROM "CustomData"')
probe=$((last > 10 ? last - 10 : 1))
IFS='|' read -r licence name city tel < <(psql "$url" -Atc \
    "SELECT licence, customer_name, city, telephone FROM \"CustomData\" WHERE seq = $probe")
listing="SELECT pos, seq, record_date, licence FROM (SELECT ROW_NUMBER() OVER (ORDER BY seq) AS pos, seq, record_date, licence, customer_name, city, telephone FROM \"CustomData\") t WHERE"
columns=$(printf ',item_%02d' $(seq 1 32)); columns="${columns:1},car_type,engine_type,licence,distance,oil_service,inspection_1,inspection_2,customer_name,telephone,mobile,city,address,identity_no,file_number,record_date,record_time,cover_count,total_line"
values=$(printf ",'%s'" $(seq 1 50)); values=${values:1}
declare -A floors=(
    ["next file number"]="SELECT MAX(seq) FROM \"CustomData\";"
    ["duplicate check"]="SELECT seq, customer_name, record_date FROM \"CustomData\" WHERE licence = '$licence' AND customer_name = '$name' ORDER BY seq;"
    ["search, code 1"]="$listing customer_name = '$name' LIMIT 101;"
    ["search, code 2"]="$listing customer_name = '$name' AND city = '$city' LIMIT 101;"
    ["search, code 3"]="$listing (customer_name = '$name' OR city = '$city') LIMIT 101;"
    ["search, code 4"]="$listing customer_name = '$name' AND city = '$city' AND telephone = '$tel' LIMIT 101;"
    ["search, code 5"]="$listing (customer_name = '$name' OR city = '$city' OR telephone = '$tel') LIMIT 101;"
    ["ShowAll"]="SELECT ROW_NUMBER() OVER (ORDER BY seq), seq, record_date, licence FROM \"CustomData\" ORDER BY seq LIMIT 101;"
    ["retrieval"]="SELECT * FROM \"CustomData\" WHERE seq = $((last / 2));"
    ["save"]="INSERT INTO \"CustomData\" ($columns) VALUES ($values);"
)

# The mean time psql's \timing reports for a statement run floor_runs times, in ms (the first
# run is left out, as Garvex's first run is).
floor() {
    local statement=$1
    { echo '\timing on'; for ((k = 0; k <= floor_runs; k++)); do echo "$statement"; done; } |
        psql "$url" -q -o /dev/null 2>/dev/null | awk '/^Time:/ { if (seen++) { sum += $2; n++ } }
            END { printf "%.3f", sum / n }'
}
floor_deletion() {
    { echo '\timing on'; for ((k = 0; k <= floor_runs; k++)); do
        echo "DELETE FROM \"CustomData\" WHERE seq = $((last - 1000 - k));"; done; } |
        psql "$url" -q -o /dev/null | awk '/^Time:/ { if (seen++) { sum += $2; n++ } }
            END { printf "%.3f", sum / n }'
}

echo "| records | operation | Garvex, database ms | psql floor ms | database / floor |"
echo "|---:|---|---:|---:|---:|"
while IFS=$'\t' read -r operation db; do
    if [[ $operation == deletion ]]; then
        floor_ms=$(floor_deletion)
    else
        floor_ms=$(floor "${floors[$operation]}")
    fi
    ratio=$(awk -v a="$db" -v b="$floor_ms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "–" }')
    printf '| %s | %s | %s | %s | %s |\n' "$n" "$operation" "$db" "$floor_ms" "$ratio"
done < <(build/bench/server_bench "$url" "$runs" "$licence" "$name" "$city" "$tel" "$((last / 2))")
