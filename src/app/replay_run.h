#pragma once
// quayside --replay FILE: a recorded run played in the window; with --verify, played headless as fast as
// it goes, with one line on stdout saying what it came to.

#include <atomic>
#include <iosfwd>

#include "app/command_line.h"
#include "app/game_app.h"

namespace qs {

inline constexpr int kReplayMismatchExitCode = 1;  // --verify: the run did not end as recorded
inline constexpr int kBadReplayExitCode = 4;       // the file is no replay this game can play

// --replay FILE --verify. Exit 0 when the run ends with the result, the time and the pose in the file,
// 1 when it does not, 4 for a file that is refused (the reason on `err`).
int RunReplayVerify(GameApp& app, const CommandLine& cl, std::ostream& out, std::ostream& err);

// --replay FILE in the window: the run plays, then the game goes on from its result panel.
int RunReplayWindow(GameApp& app, const CommandLine& cl, const std::atomic<bool>& stop);

}  // namespace qs
