#pragma once
// `quayside --tour DIR`: a fixed walk through the game, drawn offscreen, to numbered PNG pictures in DIR.
// It is played as a player plays: every step is a request of the automation driver (taps on the buttons
// the player would press, the helm through the input providers, time passing), handled by the same code
// as `quayside --driver`. Frames between pictures are run without being drawn, so the walk is quick; a
// picture is taken after a few drawn frames.
//
// The walk: the loading scene, the first-run intro, the menu with the daily calendar, the menu, the
// showroom on two ships, the settings, the same showroom view at graphics quality 0 and 2 (through the
// settings' own buttons), the harbour at port 1 with the job list open, a running job from the chase
// camera, the cockpit and an orbit rig, the pause menu, and the ad shown on the way home; then, in harbour
// runs of their own, the helm backing off the start (wheel, lever and readout, then the cockpit's dials),
// the flash of a hit, and an engine failed by a worn-out hull.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"

namespace qs {

// One picture of the walk: its file name in DIR and what it shows.
struct TourPicture {
    std::string file;  // "01-loading.png"
    std::string what;  // "the loading scene with its logo"
};

// The pictures the walk takes, in order.
const std::vector<TourPicture>& TourPictures();

// Runs the walk with `app` (started on a data directory of its own) into cl.tourDir (made if missing),
// printing each picture's file name on `out` as it is written. Returns the exit code: 0 when every step
// and picture succeeded, 1 (with what failed on stderr) otherwise.
int RunTour(GameApp& app, const CommandLine& cl, std::ostream& out);

}  // namespace qs
