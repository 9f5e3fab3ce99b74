#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR); $BUILD_JOBS caps the
# parallel compilers (default: every core). Arguments go to the build (--target NAME).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the checkout count as relative, so two checkouts share cached objects.
  export CCACHE_BASEDIR=$root
  # Units compiled with a precompiled header are cached too (cmake/ZurBuild.cmake).
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Debug} "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "${BUILD_JOBS:-$(nproc)}" "$@"
