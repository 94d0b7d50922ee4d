#!/usr/bin/env bash
# Times the export of every job with its item lines (three lines a job) and a backup with its
# check on databases of 1,000, 100,000 and 1,000,000 jobs (or the counts given), made by
# bench/fill_records.sql, one fresh process per size, and prints the figures with the peak
# memory of each process.
#   bench/export.sh [count ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
scripts/packages.sh sqlite3
cmake --build build --target export_bench >/dev/null

counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(1000 100000 1000000)
data=build/bench-data
for n in "${counts[@]}"; do
    base=$data/$n/Cartype.mdb
    if [[ ! -f $base ]]; then
        mkdir -p "$data/$n"
        sqlite3 "$base.part" < resources/cartype.sql
        { echo "CREATE TEMP TABLE wanted AS SELECT $n AS n;"; cat bench/fill_records.sql; } |
            sqlite3 "$base.part"
        mv "$base.part" "$base"
    fi
    # The newest layout, with three item lines for every job.
    items=$data/$n/with-items.mdb
    if [[ ! -f $items ]]; then
        cp "$base" "$items.part"
        { cat resources/migrations/*.sql; echo "PRAGMA user_version = 2;"
          echo "INSERT INTO job_items SELECT seq, k, k + 2, 'Item ' || k || ', \"quoted\"',"
          echo "  'P-' || (seq % 977), '1', '12.50', '12.50', '1.2'"
          echo "  FROM CustomData, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3);"; } |
            sqlite3 "$items.part"
        mv "$items.part" "$items"
    fi
    work=$data/$n/export-work
    rm -rf "$work"; mkdir -p "$work"
    cp "$items" "$work/Cartype.mdb"
    echo "## $n jobs"
    build/bench/export_bench "$work/Cartype.mdb" "$work"
    rm -rf "$work"
done
