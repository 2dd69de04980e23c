#!/usr/bin/env bash
# Release build of the benchmarks under bench/; runs them all, or the one named.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=ON
cmake --build build-bench -j "$(nproc)"
for b in build-bench/bench/*/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  if [ $# -eq 0 ] || [[ "$(basename "$b")" == *"$1"* ]]; then
    echo "== $(basename "$b")"
    "$b"
  fi
done
