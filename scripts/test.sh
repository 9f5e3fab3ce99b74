#!/usr/bin/env bash
# Installs, builds, starts a throwaway PostgreSQL on 127.0.0.1 and runs the whole suite:
# every test on SQLite, and every database test on PostgreSQL too. For the tests of the real
# devices it also starts a PC/SC daemon with a virtual reader and a print server with a queue
# that keeps what it prints (scripts/test-devices.sh). Stops them all on exit. At its end it
# prints the time each phase took (also when a step failed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

phases=()
phase_start=$SECONDS
# Ends the phase that began at $phase_start: "name seconds (detail)".
end_phase() {
  phases+=("$(printf '%-10s %5d s%s' "$1" $((SECONDS - phase_start)) "${2:+  ($2)}")")
  phase_start=$SECONDS
}
print_phases() {
  ((${#phases[@]})) || return 0
  echo
  echo "Time by phase, on $(nproc) cores:"
  printf '  %s\n' "${phases[@]}"
  printf '  %-10s %5d s\n' total "$SECONDS"
  local costs="$build/Testing/Temporary/CTestCostData.txt"
  if [ -f "$costs" ]; then
    echo "The slowest tests (s):"
    awk 'NF == 3 && $2 > 0 { printf "  %8.1f  %s\n", $3, $1 }' "$costs" | sort -rn | head -n 10
  fi
}
pg_work=
stop_server() {
  if [ -n "$pg_work" ]; then
    runuser -u postgres -- "$pgbin/pg_ctl" -D "$pg_work/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pg_work"
  fi
}
# shellcheck source=scripts/test-devices.sh
. "$root/scripts/test-devices.sh"
trap 'status=$?; stop_server; stop_devices; print_phases; exit $status' EXIT

"$root/scripts/install-packages.sh"
end_phase packages

# Ninja's log has a line for each step it ran, with the time its output was written: the job
# seconds of this build's compiles and links are those of the outputs written since it began.
build_began=$(date +%s%N)
"$root/scripts/build.sh"
if [ -f "$build/.ninja_log" ]; then
  # (a step with several outputs has a line for each, with one command hash)
  jobs=$(awk -F'\t' -v began="$build_began" '$1 ~ /^[0-9]+$/ && $3 >= began && !seen[$5 FS $1]++ {
      seconds = ($2 - $1) / 1000
      if ($4 ~ /\.(o|gch)$/) compile += seconds; else if ($4 ~ /^bin\/|\.a$/) link += seconds; else other += seconds
    } END { printf "job time: compile %d s, link %d s, code generation and the rest %d s", compile, link, other }' "$build/.ninja_log")
fi
end_phase build "${jobs:-nothing to build}"

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pg_work=$(mktemp -d /tmp/zur-pg.XXXXXX)
chmod 755 "$pg_work"
port=${ZUR_TEST_PG_PORT:-55432}
password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
printf '%s\n' "$password" > "$pg_work/pwfile"
chown -R postgres "$pg_work"
runuser -u postgres -- "$pgbin/initdb" -D "$pg_work/data" -A scram-sha-256 -U postgres --pwfile="$pg_work/pwfile" -E UTF8 >/dev/null
options="-c listen_addresses=127.0.0.1 -p $port -k $pg_work -c fsync=off -c max_connections=200"
runuser -u postgres -- "$pgbin/pg_ctl" -D "$pg_work/data" -w -l "$pg_work/server.log" -o "$options" start >/dev/null
end_phase postgres

export ZUR_TEST_PG_HOST=127.0.0.1 ZUR_TEST_PG_PORT=$port ZUR_TEST_PG_USER=postgres ZUR_TEST_PG_PASSWORD=$password
export ZUR_TEST_PG_REQUIRED=1
# A test stops the server in its middle and starts it again with these.
export ZUR_TEST_PG_CTL=$pgbin/pg_ctl ZUR_TEST_PG_DATA=$pg_work/data ZUR_TEST_PG_OPTIONS=$options
start_pcscd
end_phase pcscd
start_cups
end_phase cups
# The office suite the export tests open the exported files with.
export ZUR_TEST_SOFFICE=$(command -v soffice)

cd "$build"
set +e
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
status=$?
set -e
end_phase tests "SQLite and PostgreSQL"
exit $status
