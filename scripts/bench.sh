#!/usr/bin/env bash
# Builds the benchmarks (the program of the test classes named bench_*) in a release build of
# its own, build-bench/ (or $BENCH_DIR), never the test build, runs each one in full on SQLite
# and prints one table: benchmark, figure, unit. Arguments narrow it to those benchmarks
# (scripts/bench.sh bench_export).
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

export QT_QPA_PLATFORM=offscreen ZUR_PASSWORD_LIMITS=test LANG=C.UTF-8 ZUR_TEST_ENGINE=${ZUR_TEST_ENGINE:-sqlite}
# bench_desk: the large club and a minute of several desks at once; its own tables (path,
# time, floor, ratio; the desks' throughput and latencies) follow the table of figures.
export ZUR_BENCH_SCALE=${ZUR_BENCH_SCALE:-full} ZUR_BENCH_DESK_SECONDS=${ZUR_BENCH_DESK_SECONDS:-60}
results=$(mktemp)
export ZUR_BENCH_REPORT=$results.report
trap 'rm -f "$results" "$results.report"' EXIT
status=0
for b in "${benches[@]}"; do
  # Qt Test's CSV lines: "function","tag","metric",value per iteration,total,iterations
  if ! (cd "$build/bin" && ./benchmarks "$b" -csv) >"$results.out" 2>"$results.err"; then
    echo "$b failed:" >&2; cat "$results.out" "$results.err" >&2; status=1
  fi
  # (a data tag may hold commas: the figures are read from the end of the line)
  sed -nE 's/^"([^"]*)","(.*)","([^"]*)",([0-9.e+-]+),[0-9.e+-]+,[0-9.e+-]+$/\1\t\2\t\3\t\4/p' "$results.out" |
    awk -F'\t' -v bench="$b" '{
      unit = $3; sub(/^Walltime/, "", unit); sub(/Milliseconds$/, "ms", unit)
      printf "%s::%s%s\t%s\t%s\n", bench, $1, ($2 != "" ? "(" $2 ")" : ""), $4, unit }' >>"$results"
done
rm -f "$results.out" "$results.err"
{ printf 'benchmark\tfigure\tunit\n'; cat "$results"; } | column -t -s $'\t'
[ -s "$ZUR_BENCH_REPORT" ] && cat "$ZUR_BENCH_REPORT"
exit $status
