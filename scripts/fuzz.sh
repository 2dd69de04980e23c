#!/usr/bin/env bash
# Builds one libFuzzer target with clang, AddressSanitizer and UBSan in build-fuzz and runs it:
#   scripts/fuzz.sh TARGET SECONDS [FOLDERS [MEMORY_MB]]
# FOLDERS (a ;-list as for build-folders.sh) limits the configured folders; empty configures all.
# MEMORY_MB (default 2048) bounds the resident memory and any single allocation; going beyond it
# is a finding, and so is one input that takes more than 10 seconds.
# A folder's fuzz/CMakeLists.txt may write build-fuzz/fuzz-corpus/TARGET.txt naming its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1; seconds=$2; folders=${3:-}; memory=${4:-2048}
build=build-fuzz
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORV_SANITIZE=ON -DORV_FUZZ=ON -DORV_BUILD_TESTS=OFF -DORV_ONLY_FOLDERS="$folders" > /dev/null
cmake --build "$build" --target "$target"
exe=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
[ -n "$exe" ] || { echo "fuzz target $target not found" >&2; exit 1; }
work="$build/corpus/$target"
artifacts="$build/artifacts/$target/"
mkdir -p "$work" "$artifacts"
seeds=()
if [ -f "$build/fuzz-corpus/$target.txt" ]; then
  seeds+=("$(cat "$build/fuzz-corpus/$target.txt")")
fi
# A request larger than the allocator can serve fails as in a release build (libmng asks for such
# sizes on hostile .mng files); a reader that then goes on with a null pointer is still a finding.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$exe" -max_total_time="$seconds" -rss_limit_mb="$memory" -malloc_limit_mb="$memory" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$artifacts" "$work" "${seeds[@]}"
