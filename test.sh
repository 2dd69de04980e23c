#!/usr/bin/env bash
# Set-up, sanitizer build and every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros,pch_defines
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

jobs=$(nproc)
# Line tables (-g1) are all the sanitizers' reports need, and link far faster than full debug info.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_PRECOMPILE_TEST_HEADERS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
