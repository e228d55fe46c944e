#!/usr/bin/env bash
# Builds the game (optimised) and starts it. Extra arguments go to the game, e.g. --help.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target quayside
exec build/release/quayside "$@"
