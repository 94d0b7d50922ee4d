#!/usr/bin/env bash
# Runs the command given with a throw-away PostgreSQL 15 server of its own: a cluster made in a
# temporary folder as the postgres system user (the server refuses to run as root), listening
# only on a Unix socket in that folder under a free port. The tests find it through
#   GARVEX_PG_URL   postgresql://postgres@/postgres?host=<socket folder>&port=<port>
#   GARVEX_PG_CTL   a command that takes "stop" or "start" (the reconnect test restarts it)
#   GARVEX_PG_PASSWORD_ROLE, GARVEX_PG_PASSWORD   a role that must log in with a password (the
#                   password tests), and its password: random, made for this run only
# The server is stopped and its folder removed when the command ends, also when it fails.
set -euo pipefail
"$(dirname "$0")/packages.sh" postgresql libqt6sql6-psql

bin=/usr/lib/postgresql/15/bin
as_postgres=()
[[ $(id -un) == postgres ]] || as_postgres=(runuser -u postgres --)
[[ $(id -u) -eq 0 || $(id -un) == postgres ]] || as_postgres=(sudo -u postgres --)

folder=$(mktemp -d /tmp/garvex-pg.XXXXXX)
chown postgres: "$folder" 2>/dev/null || true
chmod 700 "$folder"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

stop_server() {
    "${as_postgres[@]}" "$bin/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$folder"
}
trap stop_server EXIT

"${as_postgres[@]}" "$bin/initdb" -D "$folder/data" -U postgres --auth=trust -E UTF8 \
    --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log"; exit 1; }
# Only the socket in the private folder: nothing listens on the network. fsync is off for speed
# (the server is thrown away after the run), unless GARVEX_PG_DURABLE=1 (the benchmark).
cat >>"$folder/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$folder'
port = $port
max_connections = 200
CONF
if [[ ${GARVEX_PG_DURABLE:-} != 1 ]]; then
    printf 'fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n' \
        >>"$folder/data/postgresql.conf"
fi
# Every role logs in without a password, but one: that one must give its password.
password_role=garvex_password
sed -i "1i local all $password_role scram-sha-256" "$folder/data/pg_hba.conf"
ctl="${as_postgres[*]} $bin/pg_ctl -D $folder/data -l $folder/server.log -w"
$ctl start >/dev/null || { cat "$folder/server.log"; exit 1; }
password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
"${as_postgres[@]}" "$bin/psql" -q -h "$folder" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE $password_role LOGIN CREATEDB PASSWORD '$password'" >/dev/null
export GARVEX_PG_PASSWORD_ROLE=$password_role
export GARVEX_PG_PASSWORD=$password

export GARVEX_PG_URL="postgresql://postgres@/postgres?host=$folder&port=$port"
export GARVEX_PG_CTL="$ctl"
echo "A PostgreSQL server for the tests: $GARVEX_PG_URL"
set +e
"$@"
status=$?
exit $status
