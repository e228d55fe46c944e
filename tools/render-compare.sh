#!/usr/bin/env bash
# Runs the render benchmarks of an earlier revision and of the working tree side by side, on two cores
# (`taskset -c 0,1`, two rasteriser threads) and on every core: `tools/render-compare.sh REV [FILTER]`.
# The earlier revision is built in a temporary worktree with this tree's render benchmark copied in (it
# sets its views up through the driver's requests). CORES=2 or CORES=all runs one of the two only.
# Shader caches are the user's (warm after the first run); the benchmark's first-frame figure is a cold
# one when MESA_SHADER_CACHE_DIR points at an empty folder.
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:?usage: tools/render-compare.sh REV [FILTER]}
filter=${2:-Render|Program|Tour}
cores=${CORES:-both}
./tools/install-deps.sh
root=$(pwd)
old=$(mktemp -d /tmp/quayside-render-XXXXXX)
trap 'git -C "$root" worktree remove --force "$old" >/dev/null 2>&1 || true; rm -rf "$old"' EXIT
git worktree add --detach -q "$old" "$rev"
cp bench/render_bench.cpp "$old/bench/"
build() {
    cmake -S "$1" -B "$1/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_BUILD_TESTS=OFF \
        -DQS_BUILD_BENCH=ON >/dev/null
    cmake --build "$1/build/release" --parallel 6 --target quayside_bench quayside >/dev/null
}
build "$old"
build "$root"
run() {  # side, dir, cores
    local last=$(($(nproc) - 1))
    local cpus=$([ "$3" = 2 ] && echo 0,1 || echo "0-$last")
    local threads=$([ "$3" = 2 ] && echo 2 || nproc)
    echo "== $1 ($([ "$1" = before ] && echo "$rev" || echo "working tree")), $threads threads on cores $cpus," \
        "load $(cut -d' ' -f1-3 /proc/loadavg)"
    LP_NUM_THREADS=$threads taskset -c "$cpus" "$2/build/release/quayside_bench" \
        --benchmark_filter="$filter" 2>&1 | grep -v '^\*\*\*'
}
for n in 2 all; do
    if [ "$cores" != both ] && [ "$cores" != "$n" ]; then
        continue
    fi
    run before "$old" "$n"
    run after "$root" "$n"
done
