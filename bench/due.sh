#!/usr/bin/env bash
# Times the due list over a database of 1,000,000 generated job records (or the count given),
# filled by bench/fill_records.sql and brought to the newest layout like bench/export.sh, and
# prints the figures; with --picture also saves docs/due-list.png (under Xvfb when there is no
# display).
# With --server, the same jobs on a PostgreSQL 15 server database instead, as
# bench/statistics.sh --server does (about five minutes to move a million jobs there).
#   bench/due.sh [--server] [count] [runs] [--picture]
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
cmake --build build --target due_bench garvex >/dev/null

n=${1:-1000000}
runs=${2:-3}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
base=build/bench-data/due-$n/Cartype.mdb
if [[ ! -f $base ]]; then
    mkdir -p "$(dirname "$base")"
    rm -f "$base.part"
    sqlite3 "$base.part" < resources/cartype.sql
    { echo "CREATE TEMP TABLE wanted AS SELECT $n AS n;"; cat bench/fill_records.sql; } |
        sqlite3 "$base.part"
    # The generator writes the first layout; the program's scripts bring it to the newest.
    latest=$(ls resources/migrations/*.sql | sed 's|.*/0*\([0-9]*\)-.*|\1|' | sort -n | tail -1)
    { echo "BEGIN;"; cat resources/migrations/*.sql; echo "PRAGMA user_version = $latest; COMMIT;"; } |
        sqlite3 "$base.part"
    mv "$base.part" "$base"
fi
database=$base
if [[ -n $server ]]; then
    database=$(bench/copy_to_server.sh "$base")
fi
export LANG=en_US.UTF-8
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen build/bench/due_bench "$database" "$runs" 2>/dev/null |
    awk -F'\t' 'BEGIN { print "| measure | value |"; print "|---|---:|" } { printf "| %s | %s |\n", $1, $2 }'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ ${3:-} == --picture ]]; then
    if [[ -n ${DISPLAY:-} ]]; then
        build/bench/due_bench "$base" --picture docs/due-list.png
    else
        scripts/packages.sh xvfb
        xvfb-run -a -s "-screen 0 1280x800x24" build/bench/due_bench "$base" --picture docs/due-list.png
    fi
fi
