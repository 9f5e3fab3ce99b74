#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR); $BUILD_JOBS caps the
# parallel compilers (default: every core); $BUILD_TARGETS (space-separated) builds only those
# programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the checkout count as relative, so two checkouts share cached objects.
  export CCACHE_BASEDIR=$root
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Debug} "${launcher[@]}" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${BUILD_JOBS:-$(nproc)}" "${targets[@]}"
