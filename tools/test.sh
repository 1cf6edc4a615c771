#!/usr/bin/env bash
# Sets everything up and runs the whole test suite, end-to-end tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
ctest --test-dir "${TOMIRO_BUILD_DIR:-build}" --output-on-failure -j2
