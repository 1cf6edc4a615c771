#!/usr/bin/env bash
# Sets everything up and runs the whole test suite, end-to-end tests included;
# then the fast tests once more on the game built to the variant rules.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
ctest --test-dir "${TOMIRO_BUILD_DIR:-build}" --output-on-failure -j2

# The game built to the variant rules of core/rules.h (other casts, grants and
# places): every test that reads the rules instead of copying them passes
# there too. Left out: the golden game, whose expected files record one game,
# and the real program's tests.
variant="${TOMIRO_VARIANT_BUILD_DIR:-build-variant}"
if [ ! -f "$variant/CMakeCache.txt" ]; then
  cmake -S . -B "$variant" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOMIRO_RULES_VARIANT=ON \
    -DTOMIRO_BENCHMARKS=OFF
fi
time cmake --build "$variant"
time ctest --test-dir "$variant" --output-on-failure -j2 -LE "golden|e2e|long"
