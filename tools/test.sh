#!/usr/bin/env bash
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then runs the
# fuzz targets for a bounded time (tools/fuzz.sh).
#
# One build serves it all (build/ci, clang): the game optimised (-O1) with libFuzzer's coverage, the tests'
# own code unoptimised. ctest runs the test programs (one entry per test suite), the content test (every
# job and level of the game sailed by the autopilot, one entry per case) and each fuzz target's corpus;
# then the fuzz targets of the same build run on their corpora. Last, the web build (tools/web.sh): the
# same game compiled to WebAssembly, its libraries built once into build/web/ from Debian's source
# packages, checked in headless Chromium (tools/web/check.cjs), its menu compared with this build's.
# Each step prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test: $name took $((SECONDS - start)) s"
}

# Line tables only (-g1): sanitizer reports keep file and line, and the build is lighter.
cmake -S . -B build/ci -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DQS_FUZZ=ON -DQS_BUILD_TESTS=ON -DQS_CONTENT_TESTS=ON \
  -DQS_BUILD_BENCH=OFF >/dev/null
step build cmake --build build/ci
step tests ctest --test-dir build/ci --output-on-failure -j "$(nproc)"
step fuzzing ./tools/fuzz.sh --run build/ci
# The phone's short visit (its screen, the first tap filling it, the notice held upright) instead of its
# long walk through the game by touch, two minutes on two cores: `./tools/web.sh --check` alone walks it.
export QS_WEB_PHONE=${QS_WEB_PHONE:-short}
step web ./tools/web.sh --check --jobs "$(nproc)" --desktop build/ci/quayside
