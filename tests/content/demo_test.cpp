// `quayside --demo` through the real program, with no display: it says it plays offscreen, goes through
// every stage in order (the job sailed by the autopilot to its reward, then the parking level to its win)
// and ends by itself with 0, and each of its pictures is a PNG of the size asked for, named as written.
// The demo sails whole minutes of game time: it runs here, in the optimised build of the content test.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/picture.h"
#include "support/driver_process.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(DemoTest, WithNoDisplayItPlaysAJobAndAParkingLevelOffscreenToTheEndWithItsPictures) {
    TempDir pictures;
    ProcessOptions options;
    options.args = {"--demo", "--pictures", pictures.path().string(), "--size", "320x180", "--quiet"};
    options.env["DISPLAY"] = std::nullopt;
    options.env["WAYLAND_DISPLAY"] = std::nullopt;
    options.env["SDL_VIDEODRIVER"] = "offscreen";  // where SDL falls back to with no display, made sure of
    // The system's GL driver keeps a few start-up allocations for the life of the process, which this
    // build's leak checker cannot tell from the game's; the game's own are checked by every other test.
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
    options.hangGuard = std::chrono::seconds(120);
    ChildProcess demo(options);
    std::vector<std::string> lines;
    while (auto line = demo.ReadLine()) {
        lines.push_back(*line);
    }
    ASSERT_EQ(demo.Wait(), 0) << "the last line: " << (lines.empty() ? "" : lines.back());

    // The stages, in this order, each once or more.
    const std::vector<std::string> stages = {
        "demo: no display to show a window on: playing offscreen",
        "demo: the main menu",
        "demo: the job list",
        "demo: the autopilot takes the helm",
        "demo: the docking offer: docked by hand",
        "demo: docked: the reward",
        "demo: back in the main menu",
        "demo: the parking level",
        "demo: the autopilot takes the helm",
        "demo: the level won",
        "demo: the end",
    };
    std::size_t next = 0;
    std::vector<std::filesystem::path> written;
    for (const std::string& line : lines) {
        if (next < stages.size() && line == stages[next]) {
            ++next;
        }
        const std::string picture = "demo: picture ";
        if (line.rfind(picture, 0) == 0) {
            written.emplace_back(line.substr(picture.size()));
        }
    }
    EXPECT_EQ(next, stages.size()) << "missing from its place: "
                                   << (next < stages.size() ? stages[next] : "");
    EXPECT_EQ(lines.back(), "demo: the end");

    ASSERT_EQ(written.size(), 7u);
    for (const std::filesystem::path& file : written) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(file.parent_path(), pictures.path());
        Picture p;
        std::string error;
        ASSERT_TRUE(ReadPicture(file, &p, &error)) << error;
        EXPECT_EQ(p.width, 320);
        EXPECT_EQ(p.height, 180);
    }
}

}  // namespace
}  // namespace qs::test
