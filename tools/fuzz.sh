#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer, optimised)
# and runs each on its corpus for a bounded time; fails on the first finding, whose input is kept in
# build/fuzz/findings/. The same optimised build runs the content test (tests/content: every job and
# level of the game sailed by the autopilot), which is too long for the unoptimised test build. The
# targets share about 115 seconds, the driver's (the slowest to run an input)
# the most; QS_FUZZ_SECONDS gives each target that many seconds instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; the fuzz targets and the content test are skipped"
  exit 0
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DQS_FUZZ=ON -DQS_BUILD_TESTS=OFF -DQS_CONTENT_TESTS=ON \
  -DQS_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz --target fuzz_targets quayside_content_tests quayside
mkdir -p build/fuzz/findings
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/fuzz --output-on-failure -j "$(nproc)"
for entry in driver_line:35 scene_file:20 prefs_value:20 settings_file:15 catalogue_file:10 cross_promotion_feed:15 font_file:10; do
  target=${entry%%:*}
  seconds=${QS_FUZZ_SECONDS:-${entry##*:}}
  # New inputs go to a scratch folder: the corpus in the repository is only read.
  work=$(mktemp -d)
  log=build/fuzz/$target.log
  if ! build/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" \
      "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    rm -rf "$work"
    echo "fuzz: $target found a fault; its input is in build/fuzz/findings/"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  found=$(ls "$work" | wc -l)
  rm -rf "$work"
  echo "fuzz: $target ran $runs inputs in ${seconds}s, no finding ($found new inputs of interest)"
done
