#!/usr/bin/env bash
# Installs, builds, starts a throwaway PostgreSQL on 127.0.0.1 and runs the whole suite:
# every test on SQLite, and every database test on PostgreSQL too. Stops the server on exit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-packages.sh"
"$root/scripts/build.sh"

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
work=$(mktemp -d /tmp/zur-pg.XXXXXX)
chmod 755 "$work"
port=${ZUR_TEST_PG_PORT:-55432}
password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
stop_server() {
  runuser -u postgres -- "$pgbin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop_server EXIT
printf '%s\n' "$password" > "$work/pwfile"
chown -R postgres "$work"
runuser -u postgres -- "$pgbin/initdb" -D "$work/data" -A scram-sha-256 -U postgres --pwfile="$work/pwfile" -E UTF8 >/dev/null
options="-c listen_addresses=127.0.0.1 -p $port -k $work -c fsync=off -c max_connections=200"
runuser -u postgres -- "$pgbin/pg_ctl" -D "$work/data" -w -l "$work/server.log" -o "$options" start >/dev/null

export ZUR_TEST_PG_HOST=127.0.0.1 ZUR_TEST_PG_PORT=$port ZUR_TEST_PG_USER=postgres ZUR_TEST_PG_PASSWORD=$password
export ZUR_TEST_PG_REQUIRED=1
# A test stops the server in its middle and starts it again with these.
export ZUR_TEST_PG_CTL=$pgbin/pg_ctl ZUR_TEST_PG_DATA=$work/data ZUR_TEST_PG_OPTIONS=$options
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
