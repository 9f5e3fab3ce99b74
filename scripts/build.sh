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
# The debug build (the test command's) keeps line tables only: files and lines in backtraces,
# no variables; a third less compile time and half the objects. DEBUG_FLAGS=-g for a debugger.
# WARNINGS_AS_ERRORS=ON (the CI's) makes a compiler warning fail the build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Debug} \
  -DCMAKE_CXX_FLAGS_DEBUG="${DEBUG_FLAGS:--g1}" -DCMAKE_COMPILE_WARNING_AS_ERROR=${WARNINGS_AS_ERRORS:-OFF} \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "${BUILD_JOBS:-$(nproc)}" "$@"
