#!/usr/bin/env bash
# Builds the benchmarks (the program of the test classes named bench_*) in a release build of
# its own, build-bench/ (or $BENCH_DIR), never the test build, runs each one in full and prints
# one table per engine: benchmark, figure, unit. Arguments narrow it to those benchmarks
# (scripts/bench.sh bench_export).
#
# Engines: SQLite, and PostgreSQL too when a server is named by the ZUR_TEST_PG_* variables
# (as scripts/test.sh sets them); both run at once (ZUR_BENCH_ENGINES="sqlite postgres"
# chooses). ZUR_BENCH_CPUS pins the runs to those cores (taskset -c 6,7), and each run ends
# after ZUR_BENCH_TIMEOUT seconds at the latest (default 3600).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_DIR:-$root/build-bench}
"$root/scripts/install-packages.sh"

BUILD_DIR=$build BUILD_TYPE=Release "$root/scripts/build.sh" --target benchmarks >/dev/null
if [ $# -gt 0 ]; then
  benches=("$@")
else
  # The program alone lists its benchmarks.
  mapfile -t benches < <("$build/bin/benchmarks")
fi
[ ${#benches[@]} -gt 0 ] || { echo "no benchmarks found" >&2; exit 1; }

if [ -n "${ZUR_BENCH_ENGINES:-}" ]; then
  read -ra engines <<<"$ZUR_BENCH_ENGINES"
elif [ -n "${ZUR_TEST_PG_HOST:-}" ]; then
  engines=(sqlite postgres)
else
  engines=(sqlite)
fi
pin=()
[ -n "${ZUR_BENCH_CPUS:-}" ] && pin=(taskset -c "$ZUR_BENCH_CPUS")

export QT_QPA_PLATFORM=offscreen ZUR_PASSWORD_LIMITS=test LANG=C.UTF-8
# bench_desk: the large club and a minute of several desks at once; its own tables (path,
# time, floor, ratio, round trips; the desks' throughput and latencies) follow the table of
# figures.
export ZUR_BENCH_SCALE=${ZUR_BENCH_SCALE:-full} ZUR_BENCH_DESK_SECONDS=${ZUR_BENCH_DESK_SECONDS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One engine's run of every benchmark: its table in $work/<engine>.table, its own reports in
# $work/<engine>.report.
run_engine() {
  local engine=$1 status=0 b
  for b in "${benches[@]}"; do
    # Qt Test's CSV lines: "function","tag","metric",value per iteration,total,iterations
    if ! (cd "$build/bin" && ZUR_TEST_ENGINE=$engine ZUR_BENCH_REPORT=$work/$engine.report \
          timeout "${ZUR_BENCH_TIMEOUT:-3600}" "${pin[@]}" ./benchmarks "$b" -csv) >"$work/$engine.out" 2>"$work/$engine.err"; then
      echo "$b failed on $engine:" >&2; cat "$work/$engine.out" "$work/$engine.err" >&2; status=1
    fi
    # (a data tag may hold commas: the figures are read from the end of the line)
    sed -nE 's/^"([^"]*)","(.*)","([^"]*)",([0-9.e+-]+),[0-9.e+-]+,[0-9.e+-]+$/\1\t\2\t\3\t\4/p' "$work/$engine.out" |
      awk -F'\t' -v bench="$b" '{
        unit = $3; sub(/^Walltime/, "", unit); sub(/Milliseconds$/, "ms", unit)
        printf "%s::%s%s\t%s\t%s\n", bench, $1, ($2 != "" ? "(" $2 ")" : ""), $4, unit }' >>"$work/$engine.table"
  done
  return $status
}

pids=()
for engine in "${engines[@]}"; do
  run_engine "$engine" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for engine in "${engines[@]}"; do
  echo "== $engine"
  { printf 'benchmark\tfigure\tunit\n'; cat "$work/$engine.table" 2>/dev/null; } | column -t -s $'\t'
  [ -s "$work/$engine.report" ] && cat "$work/$engine.report"
done
exit $status
