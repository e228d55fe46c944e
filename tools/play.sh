#!/usr/bin/env bash
# Builds the game (optimised) and starts it in a window. Extra arguments go to the game, e.g. --help.
# With no display to open a window on (a server, a container), it says so and draws the tour instead:
# numbered pictures of a walk through the game in build/tour.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target quayside
tour() {
  echo "No display to open a window on: drawing the tour into build/tour instead (look at the PNGs there)"
  exec build/release/quayside --tour build/tour --quiet
}
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  tour
fi
status=0
build/release/quayside "$@" || status=$?
# 3: the system refused the window (see src/app/desktop_run.h).
if [ $# -eq 0 ] && [ "$status" -eq 3 ]; then
  tour
fi
exit "$status"
