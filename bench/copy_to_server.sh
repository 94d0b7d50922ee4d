#!/usr/bin/env bash
# Moves the benchmark file given to a fresh database "bench" on the server of GARVEX_PG_URL
# (with --copy-database, then VACUUM ANALYZE) and prints that database's address.
#   bench/copy_to_server.sh FILE
set -euo pipefail
cd "$(dirname "$0")/.."
psql "$GARVEX_PG_URL" -qc "DROP DATABASE IF EXISTS bench" -c "CREATE DATABASE bench" >/dev/null
database=${GARVEX_PG_URL/\/postgres\?//bench?}
build/bin/garvex --copy-database "$1" "$database" >/dev/null
psql "$database" -qc "VACUUM ANALYZE" >/dev/null
echo "$database"
