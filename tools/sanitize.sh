#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs every test but the
# end-to-end ones on Xvfb (those drive the release build), then the
# end-to-end monkey on this tree's program; then a short libFuzzer run on the
# ranking-file loader (FUZZ_RUNS inputs, 0 to skip) and on the replay of
# journals (FUZZ_JOURNAL_SECONDS).
#   bash tools/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TOMIRO_ASAN_BUILD_DIR:-build-asan}"
bash tools/setup.sh --deps-only

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOMIRO_SANITIZE=ON -DTOMIRO_BENCHMARKS=OFF
fi
# The asset generator runs during the build; Qt's own allocations at its exit
# are not the game's leaks.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build"

# Any report fails the test that caused it: UB stops at once (the build has
# no recovery), leaks are checked at every exit.
asan="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/reliability/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The monkey is several times slower under the sanitizers: fewer games.
export TOMIRO_MONKEY_GAMES="${TOMIRO_MONKEY_GAMES:-20}"
ASAN_OPTIONS="$asan" ctest --test-dir "$build" --output-on-failure -j2 -LE "e2e|qt"
# The Qt platform's tests: Qt's libraries have no frame pointers, so their
# allocations are traced the slow way for the suppressions to recognise them.
ASAN_OPTIONS="$asan:fast_unwind_on_malloc=0" \
  ctest --test-dir "$build" --output-on-failure -j2 -L qt
# The real program of this tree played at random on Xvfb for a minute (fixed
# seed): no report, no failed exit, always answering, its ranking file whole.
ASAN_OPTIONS="$asan" ctest --test-dir "$build" --output-on-failure -R '^e2e_monkey$'

if [ "${FUZZ_RUNS:-20000}" != 0 ]; then
  FUZZ_RUNS="${FUZZ_RUNS:-20000}" FUZZ_JOURNAL_SECONDS="${FUZZ_JOURNAL_SECONDS:-120}" bash tools/fuzz.sh
fi
