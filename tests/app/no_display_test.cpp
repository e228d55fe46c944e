// The real program started as a player starts it on a machine with no display and no sound card: the
// window would open on SDL's offscreen driver, where nobody sees it, so the game says so in one line, with
// what to run instead, and ends with 3 at once (tools/play.sh then plays the demo offscreen). What the
// system's video and sound libraries say on stderr as they are probed never reaches the terminal; the
// game's own line about the sound does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/driver_process.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// No display server of any kind to be found, and no sound card the sound library can open.
ProcessOptions NoDisplayNoSoundCard(const TempDir& data, std::vector<std::string> args) {
    ProcessOptions options;
    args.insert(args.begin(), {"--data-dir", data.path().string()});
    options.args = std::move(args);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
        options.env[name] = std::nullopt;
    }
    // The sound library's own configuration empty: no card and no device it can open, whatever the
    // machine has.
    const std::filesystem::path config = data.path() / "no-sound-card.conf";
    std::ofstream{config};
    options.env["SDL_AUDIODRIVER"] = "alsa";
    options.env["ALSA_CONFIG_PATH"] = config.string();
    options.env["ALSA_CARD"] = "quayside-no-such-card";
    // The system's GL driver keeps a few start-up allocations for the life of the process, which this
    // build's leak checker cannot tell from the game's; the game's own are checked by every other test.
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    // A safety net for a game that runs on invisibly, never a measurement.
    options.hangGuard = std::chrono::seconds(30);
    return options;
}

TEST(NoDisplay, TheGameSaysInOneLineThatThereIsNoDisplayAndWhatToRunAndEndsWithThree) {
    TempDir data;
    const ProcessResult run = RunToEnd(NoDisplayNoSoundCard(data, {}));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const std::vector<std::string> lines = LinesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("quayside: no display", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("./tools/play.sh"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--demo"), std::string::npos) << lines[0];
    EXPECT_TRUE(run.out.empty()) << run.out;
}

TEST(NoDisplay, WithNoSoundCardOnlyTheGamesOwnLineAboutTheSoundReachesTheTerminal) {
    TempDir data;
    ProcessOptions options = NoDisplayNoSoundCard(data, {"--driver", "--render", "--size", "320x180"});
    options.env["SDL_VIDEODRIVER"] = "offscreen";  // drawn offscreen, with the desktop's sound
    const ProcessResult run = RunToEnd(options, R"({"cmd":"step","seconds":0.1})");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    int soundLines = 0;
    for (const std::string& line : LinesOf(run.err)) {
        EXPECT_EQ(line.find("ALSA lib"), std::string::npos) << "the sound library's own line: " << line;
        if (line.rfind("Sound: ", 0) == 0) {
            ++soundLines;
            EXPECT_NE(line.find("the game runs silent"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(soundLines, 1) << run.err;
}

}  // namespace
}  // namespace qs::test
