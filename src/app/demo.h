#pragma once
// `quayside --demo`: the game played by itself, as a visitor would watch it. From a first launch (a saved
// game of its own): the intro skipped, the day's reward claimed, ship 1 out of port 1 to its job point, the
// first cargo job chosen and sailed by the autopilot to its berth and its reward; then home through the
// pause menu, and the first parking level, also sailed by the autopilot, to its win. It ends by itself.
//
// In a window when the system gives one, in real time; otherwise offscreen, in frames of 1/30 s (a slow
// phone's) run as fast as they go and drawn only for its pictures. Every move is a request of the automation
// driver, as in the tour (taps on the buttons a player would press, the helm, the autopilot), so what it
// shows is what a player gets. Each stage is a line on `out` ("demo: ..."), with the voyage's progress now
// and then. With --pictures DIR it draws a picture of each of a few stages into DIR (named in `out`).

#include <atomic>
#include <iosfwd>

#include "app/command_line.h"
#include "app/game_app.h"

namespace qs {

// Runs the demo; 0 when it reached its end, 1 when a stage did not come in time (said on stderr) or the
// pictures' folder cannot be made, after the game has been shut down either way.
int RunDemo(GameApp& app, const CommandLine& cl, const std::atomic<bool>& stop, std::ostream& out);

}  // namespace qs
