#!/usr/bin/env bash
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then runs the
# fuzz targets for a bounded time (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
# Line tables only (-g1): sanitizer reports keep file and line, and the build is lighter.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DQS_SANITIZE=ON \
  -DQS_BUILD_BENCH=OFF >/dev/null
cmake --build build/test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
./tools/fuzz.sh
