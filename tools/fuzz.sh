#!/usr/bin/env bash
# Fuzzes, with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer
# in a clang build of its own (build-fuzz), the ranking-file loader and then
# the replay of journals (the whole game on the simulation).
#   bash tools/fuzz.sh                                  # 1,000,000 inputs; journals for 600 s
#   FUZZ_RUNS=20000 FUZZ_JOURNAL_SECONDS=60 bash tools/fuzz.sh
# New inputs go to build-fuzz/corpus and build-fuzz/journal-corpus; the
# committed seeds stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TOMIRO_FUZZ_BUILD_DIR:-build-fuzz}"
runs="${FUZZ_RUNS:-1000000}"
journal_seconds="${FUZZ_JOURNAL_SECONDS:-600}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"
mkdir -p "$build/corpus" "$build/journal-corpus" "$build/artifacts"
# Leaks count as failures; a UBSan report stops the run (no recovery).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$build/fuzz_ranking_file" -runs="$runs" -max_len=4200 -print_final_stats=1 \
  -dict=tests/fuzz/ranking.dict -artifact_prefix="$build/artifacts/" \
  "$build/corpus" tests/fuzz/corpus
# Qt's own start-up allocations (the simulation's offscreen application) are
# not the replay's leaks: the list the test suite uses.
LSAN_OPTIONS="suppressions=$PWD/tests/reliability/lsan.supp:print_suppressions=0" \
QT_QPA_PLATFORM=offscreen \
  "$build/fuzz_journal" -max_total_time="$journal_seconds" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/journal-" "$build/journal-corpus" tests/fuzz/journal-corpus
