#!/usr/bin/env bash
# Fuzzes the ranking-file loader with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own clang build (build-fuzz).
#   bash tools/fuzz.sh            # 1,000,000 inputs
#   FUZZ_RUNS=20000 bash tools/fuzz.sh
# New inputs go to build-fuzz/corpus; the committed seeds stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TOMIRO_FUZZ_BUILD_DIR:-build-fuzz}"
runs="${FUZZ_RUNS:-1000000}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"
mkdir -p "$build/corpus" "$build/artifacts"
# Leaks count as failures; a UBSan report stops the run (no recovery).
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$build/fuzz_ranking_file" -runs="$runs" -max_len=4200 -print_final_stats=1 \
    -dict=tests/fuzz/ranking.dict -artifact_prefix="$build/artifacts/" \
    "$build/corpus" tests/fuzz/corpus
