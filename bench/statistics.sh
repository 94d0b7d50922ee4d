#!/usr/bin/env bash
# Times the statistics of a year over a database of 1,000,000 generated job records (or the
# count given), filled by bench/fill_records.sql like bench/run.sh, and prints the figures.
# With --server, the same jobs on a PostgreSQL 15 server database instead: a throw-away server
# (scripts/with_postgres.sh, durable settings as bench/run_server.sh), the file moved there with
# --copy-database (about five minutes for a million jobs on a busy machine).
#   bench/statistics.sh [--server] [count] [runs] [year]
set -euo pipefail
cd "$(dirname "$0")/.."
server=""
if [[ ${1:-} == --server ]]; then
    shift
    server=yes
    if [[ -z ${GARVEX_PG_URL:-} ]]; then
        GARVEX_PG_DURABLE=1 exec scripts/with_postgres.sh "$0" --server "$@"
    fi
fi
scripts/build.sh >/dev/null
scripts/packages.sh sqlite3
cmake --build build --target statistics_bench garvex >/dev/null

n=${1:-1000000}
runs=${2:-5}
year=${3:-2015}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
base=build/bench-data/$n/Cartype.mdb
if [[ ! -f $base ]]; then
    mkdir -p "$(dirname "$base")"
    sqlite3 "$base.part" < resources/cartype.sql
    { echo "CREATE TEMP TABLE wanted AS SELECT $n AS n;"; cat bench/fill_records.sql; } |
        sqlite3 "$base.part"
    mv "$base.part" "$base"
fi
database=$base
if [[ -n $server ]]; then
    database=$(bench/copy_to_server.sh "$base")
fi
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen build/bench/statistics_bench "$database" "$runs" "$year" 2>/dev/null |
    awk -F'\t' 'BEGIN { print "| measure | value |"; print "|---|---:|" } { printf "| %s | %s |\n", $1, $2 }'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
