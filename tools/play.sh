#!/usr/bin/env bash
# Builds the game (optimised) and starts it in a window. Extra arguments go to the game, e.g. --help or
# --demo (the game plays itself). With no display to open a window on (a server, a container), it says
# so and plays the demo offscreen instead: a harbour job and a parking level sailed by the autopilot,
# printing its progress, with numbered pictures of its stages in build/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target quayside
demo() {
  echo "No display to open a window on: playing the demo offscreen instead (pictures of it in build/demo)"
  exec build/release/quayside --demo --pictures build/demo --quiet
}
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  demo
fi
status=0
build/release/quayside "$@" || status=$?
# 3: the system refused the window (see src/app/desktop_run.h).
if [ $# -eq 0 ] && [ "$status" -eq 3 ]; then
  demo
fi
exit "$status"
