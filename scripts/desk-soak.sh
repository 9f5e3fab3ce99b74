#!/usr/bin/env bash
# The long run of the randomized many-desk test (tests/database/invariants/tst_deskrandom):
#   scripts/desk-soak.sh [STEPS [DESKS [SEED]]]     (defaults 100000, 4, 1)
# runs STEPS steps at DESKS desks, in runs of ZUR_DESK_CHUNK steps (default 2000, each on a
# fresh club) with the seeds SEED, SEED+1, ..., on the engine ZUR_TEST_ENGINE (sqlite; postgres
# with the ZUR_TEST_PG_* variables of a running server); ZUR_DESK_WITHOUT leaves operations
# out, ZUR_DESK_CHECK_EVERY=n checks the invariants after every n-th step only.
# ZUR_DESK_JOBS=n plays n runs at once (each its own club; a run mostly waits for the
# database's locks, so several fit on one core). A failed run prints its replay line and broken
# invariants; the last line is the figure: steps, desks, seconds, failures. A run may take longer
# than Qt Test's five minutes per test function on a loaded machine: its limit here is a day.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
steps=${1:-100000}
desks=${2:-4}
seed=${3:-1}
chunk=${ZUR_DESK_CHUNK:-2000}
jobs=${ZUR_DESK_JOBS:-1}
program="$build/bin/tests_database"
if [ ! -x "$program" ]; then
  echo "no $program: build first (scripts/build.sh)" >&2
  exit 2
fi
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 ZUR_TEST_ENGINE=${ZUR_TEST_ENGINE:-sqlite}
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-86400000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: its seed and steps; a failure leaves its report in $work/failed.SEED.
play() {
  local run_seed=$1 n=$2 log="$work/run.$1"
  if ! ZUR_DESK_SEED=$run_seed ZUR_DESK_STEPS=$n ZUR_DESK_DESKS=$desks "$program" tst_deskrandom randomDesks >"$log" 2>&1; then
    { echo "run failed (ZUR_DESK_SEED=$run_seed ZUR_DESK_STEPS=$n ZUR_DESK_DESKS=$desks):"
      grep -m 1 -A 12 'FAIL!' "$log" | grep -v '^   Loc:' | head -n 14; } > "$work/failed.$run_seed"
    cat "$work/failed.$run_seed"
  fi
  rm -f "$log"
}

done_steps=0 runs=0
started=$SECONDS
while [ "$done_steps" -lt "$steps" ]; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  n=$((steps - done_steps < chunk ? steps - done_steps : chunk))
  play "$seed" "$n" &
  done_steps=$((done_steps + n))
  runs=$((runs + 1))
  seed=$((seed + 1))
done
wait
failures=$(find "$work" -name 'failed.*' | wc -l)
echo "steps $done_steps, desks $desks, seconds $((SECONDS - started)), failures $failures ($ZUR_TEST_ENGINE, $runs runs, $jobs at once)"
[ "$failures" -eq 0 ]
