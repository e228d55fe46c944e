#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer, optimised)
# and runs each on its corpus for a bounded time; fails on a finding, whose input is kept in
# build/fuzz/findings/. The same optimised build runs the content test (tests/content: every job and
# level of the game sailed by the autopilot), which is too long for the unoptimised test build. The
# targets have about 125 seconds between them, the driver's (the slowest to run an input) the most, and
# run as many at once as there are cores (about 65 seconds on two); QS_FUZZ_SECONDS gives each target that
# many seconds instead.
#
# tools/fuzz.sh --run DIR only runs the fuzz targets already built in DIR (tools/test.sh's build, whose
# ctest has run the content test).
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [ "${1:-}" = "--run" ]; then
  programs=${2:?"fuzz: --run needs the build folder"}
else
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed; the fuzz targets and the content test are skipped"
    exit 0
  fi
  programs=build/fuzz
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DQS_FUZZ=ON -DQS_BUILD_TESTS=OFF -DQS_CONTENT_TESTS=ON \
    -DQS_BUILD_BENCH=OFF >/dev/null
  cmake --build build/fuzz --target fuzz_targets quayside_content_tests quayside
  ctest --test-dir build/fuzz --output-on-failure -j "$(nproc)"
fi
mkdir -p build/fuzz/findings
# As many targets run at once as there are cores, the longest first; each keeps its own time.
lanes=$(nproc)
pending=(driver_line:35 scene_file:20 prefs_value:20 settings_file:15 cross_promotion_feed:15 catalogue_file:10 font_file:10)
declare -A target_of=() seconds_of=() work_of=()
failed=()
# Reports a target whose run has ended; a finding fails the script once the runs under way have ended.
finish() {
  local target=$1 status=$2
  local log=build/fuzz/$target.log work=${work_of[$target]}
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz: $target found a fault; its input is in build/fuzz/findings/"
    failed+=("$target")
  else
    local runs found
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    found=$(ls "$work" | wc -l)
    echo "fuzz: $target ran $runs inputs in ${seconds_of[$target]}s, no finding ($found new inputs of interest)"
  fi
  rm -rf "$work"
}
while :; do
  while [ ${#pending[@]} -gt 0 ] && [ ${#target_of[@]} -lt "$lanes" ] && [ ${#failed[@]} -eq 0 ]; do
    target=${pending[0]%%:*}
    seconds_of[$target]=${QS_FUZZ_SECONDS:-${pending[0]##*:}}
    pending=("${pending[@]:1}")
    # New inputs go to a scratch folder: the corpus in the repository is only read.
    work_of[$target]=$(mktemp -d)
    "$programs/fuzz_$target" -max_total_time="${seconds_of[$target]}" -timeout=20 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" \
      "${work_of[$target]}" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 &
    target_of[$!]=$target
  done
  [ ${#target_of[@]} -eq 0 ] && break
  status=0
  wait -n -p ended "${!target_of[@]}" || status=$?
  target=${target_of[$ended]}
  unset "target_of[$ended]"
  finish "$target" "$status"
done
[ ${#failed[@]} -eq 0 ]
