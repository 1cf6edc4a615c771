#!/usr/bin/env bash
# Sets everything up and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
exec "${TOMIRO_BUILD_DIR:-build}/tomiro"
