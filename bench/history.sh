#!/usr/bin/env bash
# Times the vehicle history of a licence with 50 jobs among 1,000,000 (or the count given) job
# records made by bench/fill_records.sql, brought to the newest layout with three item lines a
# job, and with --pictures makes docs/history.png, docs/history.pdf and docs/history-print.png
# (page 1 of the PDF) under Xvfb from that file.
#   bench/history.sh [count] [--pictures]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
scripts/packages.sh sqlite3 poppler-utils xvfb xauth
cmake --build build --target history_bench >/dev/null

n=${1:-1000000}
data=build/bench-data
base=$data/$n/Cartype.mdb
if [[ ! -f $base ]]; then
    mkdir -p "$data/$n"
    sqlite3 "$base.part" < resources/cartype.sql
    { echo "CREATE TEMP TABLE wanted AS SELECT $n AS n;"; cat bench/fill_records.sql; } |
        sqlite3 "$base.part"
    mv "$base.part" "$base"
fi
# The newest layout with item lines, and one vehicle that came 50 times over ten years.
history=$data/$n/history.mdb
if [[ ! -f $history ]]; then
    cp "$base" "$history.part"
    { cat resources/migrations/*.sql; echo "PRAGMA user_version = 2;"
      echo "INSERT INTO job_items SELECT seq, k, k + 2, 'Item ' || k, 'P-' || (seq % 977),"
      echo "  '1', '12.50', '12.50', '1.2'"
      echo "  FROM CustomData, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3);"
      echo "WITH RECURSIVE v(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM v WHERE i < 50)"
      echo "INSERT INTO CustomData (licence, customer_name, telephone, mobile, car_type,"
      echo "  engine_type, distance, oil_service, inspection_1, inspection_2, record_date,"
      echo "  record_time, file_number, item_03, item_05, total_line)"
      echo "SELECT 'HIS_00050', 'Dana Park', '555-0150', '0912000150', '2', '1',"
      echo "  (4000 + i * 7450) || 'KM', CASE i % 3 WHEN 0 THEN 'True' ELSE 'False' END,"
      echo "  CASE i % 3 WHEN 1 THEN 'True' ELSE 'False' END,"
      echo "  CASE i % 3 WHEN 2 THEN 'True' ELSE 'False' END,"
      echo "  strftime('%m/%d/', '2016-01-11', '+' || (i * 73) || ' days') ||"
      echo "    substr(strftime('%Y', '2016-01-11', '+' || (i * 73) || ' days'), 3, 2),"
      echo "  printf('%d:%02d:15 AM', 8 + i % 4, i % 60), 'F9' || printf('%04d', i), '1', '1',"
      echo "  'TOTAL:' || (100 + i) || 'x1.2=\$' || ((100 + i) * 6 / 5) FROM v;"; } |
        sqlite3 "$history.part"
    mv "$history.part" "$history"
fi
QT_QPA_PLATFORM=offscreen build/bench/history_bench "$history" HIS_00050 21
if [[ ${2:-} == --pictures ]]; then
    xvfb-run -a -s "-screen 0 1280x800x24" \
        build/bench/history_bench "$history" HIS_00050 --picture docs/history.png docs/history.pdf
    pdftoppm -png -r 80 -f 1 -l 1 -singlefile docs/history.pdf docs/history-print
    echo "docs/history.png, docs/history.pdf, docs/history-print.png written"
fi
