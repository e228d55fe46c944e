// Drawing runs of the real program against what a hostile machine puts in their way: screenshots asked
// for at paths that are not plain files, damaged font files, and a scene file that cannot be loaded (the
// window's error screen, and the single runs `--demo` and `--tour` ending at once with exit code 1).

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/render/picture.h"
#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSize = "320x180";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool IsPng(const fs::path& file) {
    return ReadAll(file).rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

// A copy of the game's assets to damage: the scenes and settings copied, every other folder linked.
class AssetCopy {
public:
    AssetCopy() {
        for (const auto& entry : fs::directory_iterator(GameAssetsDir())) {
            const fs::path name = entry.path().filename();
            if (name == "scenes" || entry.is_regular_file()) {
                fs::copy(entry.path(), m_dir.path() / name, fs::copy_options::recursive);
            } else {
                fs::create_directory_symlink(entry.path(), m_dir.path() / name);
            }
        }
    }
    const fs::path& path() const { return m_dir.path(); }
    void Write(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((m_dir.path() / relative).parent_path());
        std::ofstream(m_dir.path() / relative, std::ios::binary) << bytes;
    }

private:
    TempDir m_dir;
};

ProcessOptions Offscreen(std::chrono::seconds guard = std::chrono::seconds(60)) {
    ProcessOptions options;
    options.env["SDL_VIDEODRIVER"] = "offscreen";
    options.env["QUAYSIDE_ASSETS"] = std::nullopt;
    options.hangGuard = guard;
    return options;
}

// ---------------------------------------------------------------- screenshots

// The picture goes to a temporary file beside the path and is renamed over it only where a plain file
// is or nothing is; anything else at the path is refused, named, and left as it is: never opened, never
// removed, never waited on.
TEST(ScreenshotPaths, OnlyAPlainFileOrNothingIsWrittenAndAnythingElseIsLeftAsItIs) {
    TempDir data;
    TempDir shots;
    const fs::path dir = shots.path();
    // A FIFO nobody reads once held the driver for ever: the hang guard is short enough to say so.
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--render", "--size", kSize},
                         Offscreen(std::chrono::seconds(20)));
    Step(driver, 0.1);
    const auto shoot = [&](const fs::path& file) {
        return driver.Send({{"cmd", "screenshot"}, {"file", file.string()}});
    };

    // Written: a new file, a plain file replaced, and the file a link leads to (the link stays).
    std::ofstream(dir / "old.png") << "an older picture";
    std::ofstream(dir / "target.png") << "";
    fs::create_symlink(dir / "target.png", dir / "link.png");
    for (const char* name : {"new.png", "old.png", "link.png"}) {
        SCOPED_TRACE(name);
        const Json a = shoot(dir / name);
        EXPECT_EQ(a, (Json{{"ok", true}, {"file", (dir / name).string()}, {"width", 320}, {"height", 180}}));
        EXPECT_TRUE(IsPng(dir / name));
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_TRUE(IsPng(dir / "target.png"));

    // Refused, and left exactly as it was.
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.png");
    fs::create_symlink(dir / "folder.png", dir / "to-folder.png");
    fs::create_symlink("/dev/full", dir / "to-full.png");
    fs::create_symlink(dir / "missing" / "nothing.png", dir / "to-nothing.png");
    struct Case {
        fs::path file;
        const char* says;
    };
    for (const Case& c :
         {Case{dir / "folder.png", "a directory"}, Case{dir / "to-folder.png", "a directory"},
          Case{dir / "to-full.png", "a device"}, Case{"/dev/null", "a device"},
          Case{dir / "to-nothing.png", "a link to nothing"}, Case{dir / "fifo.png", "a FIFO"}}) {
        SCOPED_TRACE(c.file.string());
        const fs::file_status before = fs::symlink_status(c.file);
        const Json a = shoot(c.file);
        EXPECT_EQ(a.value("ok", true), false) << a.dump();
        const std::string error = a.value("error", "");
        EXPECT_THAT(error, HasSubstr(c.file.string()));
        EXPECT_THAT(error, HasSubstr(c.says));
        EXPECT_EQ(fs::symlink_status(c.file).type(), before.type()) << "left as it is";
    }
    EXPECT_FALSE(fs::exists(dir / "missing")) << "nothing made where a link points";
    // A folder that does not exist, as before.
    const Json missing = shoot(dir / "no" / "such" / "x.png");
    EXPECT_EQ(missing,
              (Json{{"ok", false}, {"error", "cannot write " + (dir / "no" / "such" / "x.png").string()}}));

    // Nothing half-made stays behind, and the run goes on.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"fifo.png", "folder.png", "link.png", "new.png", "old.png",
                                        "target.png", "to-folder.png", "to-full.png", "to-nothing.png"}));
    Step(driver, 0.1);
    EXPECT_EQ(driver.Quit(), 0);
}

// ---------------------------------------------------------------- damaged fonts

// A font file cut short crashed the font loader, and one with a valid start and junk after it left the
// widgets' atlas unbuilt: each face is now checked whole before use and the next font in the search
// order takes its place (here the system's), with one log line a face.
TEST(DamagedFonts, TheNextFontInTheSearchOrderStandsInWithOneLineAFace) {
    const fs::path system = "/usr/share/fonts/truetype/dejavu";
    if (!fs::exists(system / "DejaVuSans.ttf") || !fs::exists(system / "DejaVuSans-Bold.ttf")) {
        GTEST_SKIP() << "the system's DejaVu fonts are not installed";
    }
    AssetCopy assets;
    const std::string body = ReadAll(system / "DejaVuSans.ttf");
    assets.Write("fonts/DejaVuSans.ttf", body.substr(0, body.size() / 2));
    std::string junk = std::string("\0\1\0\0", 4);
    for (int i = 0; i < 4096; ++i) {
        junk += static_cast<char>((i * 37 + 11) & 0xFF);
    }
    assets.Write("fonts/DejaVuSans-Bold.ttf", junk);
    TempDir data;
    TempDir shots;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--render", "--size", kSize,
                          "--assets", assets.path().string()},
                         Offscreen());
    Step(driver, 1.1);  // the intro shows a second in
    Tap(driver, "LoadingGame.SkipIntro");
    ASSERT_TRUE(StepUntilScene(driver, "MainMenu", 10.0));
    Step(driver, 1.0);
    const Json shot = driver.Send({{"cmd", "screenshot"}, {"file", (shots.path() / "menu.png").string()}});
    EXPECT_EQ(shot.value("ok", false), true) << shot.dump();
    std::vector<std::string> fontLines;
    const Json log = Ok(driver, {{"cmd", "log"}});
    for (const auto& line : log["lines"]) {
        if (line.get<std::string>().rfind("Fonts:", 0) == 0) {
            fontLines.push_back(line.get<std::string>());
        }
    }
    ASSERT_EQ(fontLines.size(), 2u) << ::testing::PrintToString(fontLines);
    for (const auto& [line, file] :
         {std::pair{fontLines[0], "DejaVuSans.ttf"}, std::pair{fontLines[1], "DejaVuSans-Bold.ttf"}}) {
        EXPECT_THAT(line, HasSubstr((assets.path() / "fonts" / file).string()));
        EXPECT_THAT(line, HasSubstr((system / file).string())) << "what stands in";
    }
    EXPECT_EQ(driver.Quit(), 0);
}

// ---------------------------------------------------------------- a scene that cannot be loaded

const std::string kBrokenMenu = "{\"objects\": [";

// The window tells the player: a plain screen naming the file, with a way to quit. The driver's answers
// stay what they were (the current scene stays in place, the log says why); only the picture, which is
// what the window shows, is the error screen.
TEST(SceneThatCannotLoad, TheWindowShowsAPlainErrorScreenAndTheDriverAnswersAsBefore) {
    AssetCopy assets;
    assets.Write("scenes/MainMenu.json", kBrokenMenu);
    TempDir data;
    TempDir shots;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--render", "--size", "640x360",
                          "--assets", assets.path().string()},
                         Offscreen());
    const auto picture = [&](const std::string& name) {
        const fs::path file = shots.path() / name;
        EXPECT_EQ(driver.Send({{"cmd", "screenshot"}, {"file", file.string()}}).value("ok", false), true);
        Picture p;
        std::string error;
        EXPECT_TRUE(ReadPicture(file, &p, &error)) << error;
        return p;
    };
    Step(driver, 1.1);  // the intro shows a second in
    Tap(driver, "LoadingGame.SkipIntro");
    Step(driver, 1.5);
    const Picture loading = picture("loading.png");  // the logo, while the menu is on its way
    EXPECT_FALSE(StepUntilScene(driver, "MainMenu", 6.0));
    EXPECT_EQ(Step(driver, 0.1)["scene"], "Loading") << "the scene in place stays";
    bool logged = false;
    const Json log = Ok(driver, {{"cmd", "log"}});
    for (const auto& line : log["lines"]) {
        logged = logged || line.get<std::string>().find("Scene MainMenu could not be loaded") == 0;
    }
    EXPECT_TRUE(logged);
    const Picture shown = picture("error.png");
    ASSERT_EQ(shown.width, loading.width);
    ASSERT_EQ(shown.height, loading.height);
    // Not the loading scene any more: one plain dark colour fills the screen around the words and the
    // quit button.
    const uint8_t* corner = shown.At(0, 0);
    long plain = 0;
    long bright = 0;
    long changed = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const uint8_t* p = shown.At(x, y);
            const uint8_t* before = loading.At(x, y);
            plain += p[0] == corner[0] && p[1] == corner[1] && p[2] == corner[2];
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
            changed +=
                std::abs(p[0] - before[0]) + std::abs(p[1] - before[1]) + std::abs(p[2] - before[2]) > 30;
        }
    }
    const double pixels = static_cast<double>(shown.width) * shown.height;
    EXPECT_GT(changed / pixels, 0.3) << "the error screen, not the scene left in place";
    EXPECT_GT(plain / pixels, 0.6) << "a plain screen";
    EXPECT_GT(bright, 200) << "with words on it";
    EXPECT_LT(corner[0] + corner[1] + corner[2], 150) << "dark";
    EXPECT_EQ(driver.Quit(), 0);
}

// Started for one run, the program ends at once with exit code 1 and says which file, even with --quiet;
// the tour takes no picture of a game that cannot go on.
TEST(SceneThatCannotLoad, TheDemoAndTheTourEndAtOnceWithExitCodeOne) {
    AssetCopy assets;
    assets.Write("scenes/MainMenu.json", kBrokenMenu);
    const std::string named =
        "the scene file " + (assets.path() / "scenes" / "MainMenu.json").string() + " could not be loaded";
    TempDir tour;
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    for (const Case& c : {Case{"demo", {"--demo"}}, Case{"tour", {"--tour", tour.path().string()}}}) {
        SCOPED_TRACE(c.what);
        ProcessOptions options = Offscreen();
        options.args = c.args;
        for (const std::string& more : {std::string("--assets"), assets.path().string(),
                                        std::string("--quiet"), std::string("--size"), std::string(kSize)}) {
            options.args.push_back(more);
        }
        const ProcessResult run = RunToEnd(options);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_THAT(run.err, HasSubstr(named)) << run.err;
        EXPECT_THAT(run.err, Not(HasSubstr("gave up"))) << "it does not wait for what cannot come";
    }
    std::vector<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(tour.path())) {
        pictures.push_back(entry.path().filename().string());
    }
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{"01-intro.png", "02-loading.png"}))
        << "the pictures before the failure only";
}

}  // namespace
}  // namespace qs::test
