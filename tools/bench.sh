#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them. Extra arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCH=ON >/dev/null
cmake --build build/release --target quayside_bench
exec build/release/quayside_bench "$@"
