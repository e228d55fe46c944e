#!/usr/bin/env bash
# Runs the harbour benchmarks of an earlier revision and of the working tree side by side, in one run, on
# the same machine: `tools/bench-compare.sh REV [BENCHMARK_FILTER]`. The earlier revision is built in a
# temporary worktree with this tree's harbour benchmarks copied in (they use only the engine's stable
# API). Both print the ship's pose after 120 s of sailing in exact hexadecimal floats.
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:?usage: tools/bench-compare.sh REV [FILTER]}
filter=${2:-BM_Harbour}
./tools/install-deps.sh
root=$(pwd)
old=$(mktemp -d /tmp/quayside-bench-XXXXXX)
trap 'git -C "$root" worktree remove --force "$old" >/dev/null 2>&1 || true; rm -rf "$old"' EXIT
git worktree add --detach -q "$old" "$rev"
rm -f "$old"/bench/*.cpp
cp bench/engine_bench.cpp bench/harbour_speed_bench.cpp "$old/bench/"
build() {
    cmake -S "$1" -B "$1/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_BUILD_TESTS=OFF \
        -DQS_BUILD_BENCH=ON >/dev/null
    cmake --build "$1/build/release" --target quayside_bench >/dev/null
}
build "$old"
build "$root"
for side in before after; do
    dir=$([ "$side" = before ] && echo "$old" || echo "$root")
    echo "== $side ($([ "$side" = before ] && echo "$rev" || echo "working tree"))"
    "$dir/build/release/quayside_bench" --benchmark_filter="$filter" 2>&1 | grep -v '^\*\*\*'
done
