#!/usr/bin/env bash
# Sanitizer build and tests of some folders only, in a build tree of their own:
#   scripts/build-folders.sh NAME "orv_tools/core;orv_tools/properties" [ctest args...]
# ORV_JOBS sets the build and test parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1; folders=$2; shift 2
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B "build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DORV_ONLY_FOLDERS="$folders" > /dev/null
cmake --build "build-$name" -j "${ORV_JOBS:-$(nproc)}"
ctest --test-dir "build-$name" --output-on-failure -j "${ORV_JOBS:-$(nproc)}" "$@"
