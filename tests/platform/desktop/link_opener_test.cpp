// The desktop's link opener: web addresses go to xdg-open as one argument; store links and everything
// else start no process and are logged; a failed start is logged too. The game hears which: opened,
// refused here, or no opener at all (a headless run).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/link_opener.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// These tests send addresses through OpenURL and check the outcome the game is told, the command
// that would be started, and the log. The fixture gives the opener a callback that only records
// its arguments, so its tests start no process. SetUp empties the log after the engine is made, so
// each later Take holds just the lines of the request under test. Two tests do without the
// fixture: one sets no opener, and the last lets a default-built opener start a real script.
class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeEngine();
        engine->log().Take();
        engine->app().SetLinkOpener(&opener);
    }
    void TearDown() override { engine->app().SetLinkOpener(nullptr); }

    std::vector<std::vector<std::string>> started;
    bool spawnWorks = true;
    // The callback reads spawnWorks when it is called, not when the opener is built, so a test can
    // switch it off after SetUp. It fills in the error only on failure, and that text is expected
    // in the log line.
    DesktopLinkOpener opener{[this](const std::vector<std::string>& argv, std::string* error) {
        started.push_back(argv);
        if (!spawnWorks) {
            *error = "No such file or directory";
        }
        return spawnWorks;
    }};
    std::unique_ptr<Engine> engine;
};

TEST_F(LinkOpenerTest, WebAddressesGoToXdgOpenAsOneArgument) {
    // The last address is full of shell syntax but has no space, since an address with a space is
    // refused.
    for (const std::string url :
         {"https://quayside.example/privacy", "http://quayside.example",
          "HTTPS://Quayside.example/a?b=c&d=e#f", "https://quayside.example/$(reboot);rm${IFS}-rf'\"`x`"}) {
        SCOPED_TRACE(url);
        // The fixture lasts for the whole loop, so without this the second address would find two
        // commands recorded.
        started.clear();
        EXPECT_EQ(engine->app().OpenURL(url), AppServices::LinkOutcome::Opened);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", url}));
        const auto lines = engine->log().Take();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match only at the start, so a result of 0 means the line
        // begins with this text.
        EXPECT_EQ(lines[0].rfind("Link opened with xdg-open: ", 0), 0u) << lines[0];
    }
}

TEST_F(LinkOpenerTest, StoreLinksAndEverythingElseStartNothing) {
    struct Case {
        std::string url;
        const char* logged;
    };
    // The 25 characters before the run of 'a' put this address 25 over kMaxLinkLength, while its
    // form is otherwise acceptable.
    const std::string tooLong =
        "https://quayside.example/" + std::string(DesktopLinkOpener::kMaxLinkLength, 'a');
    for (const Case& c :
         {Case{"market://details?id=com.quayside.game", "store links (market://)"},
          Case{"MARKET://details?id=x", "store links (market://)"},
          Case{"file:///etc/passwd", "only http and https"},
          Case{"javascript:alert(1)", "only http and https"}, Case{"-h", "only http and https"},
          Case{"", "only http and https"}, Case{"https://", "only http and https"},
          Case{"https:///path", "only http and https"}, Case{"http//quayside.example", "only http and https"},
          Case{"https://quayside.example/a b", "only http and https"},
          Case{"https://quayside.example/\nInjected line", "only http and https"},
          Case{tooLong, "only http and https"}}) {
        SCOPED_TRACE(c.url.substr(0, 60));
        EXPECT_EQ(engine->app().OpenURL(c.url), AppServices::LinkOutcome::Refused)
            << "the game is told that nothing opened it";
        EXPECT_TRUE(started.empty()) << "no process for a link that is not opened";
        const auto lines = engine->log().Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Link not opened: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << "one line, whatever the address holds";
        EXPECT_LT(lines[0].size(), 300u);
    }
    // Nothing takes the recorded links inside the loop, so the count is the number of rows above
    // and must change with them.
    EXPECT_EQ(engine->app().TakeOpenedLinks().size(), 12u) << "every request is still recorded";
}

TEST_F(LinkOpenerTest, AnOpenerThatCannotStartIsLogged) {
    spawnWorks = false;
    // A failed start gives the same outcome as an address refused for its form; the recorded
    // attempt and the log's reason tell the two apart.
    EXPECT_EQ(engine->app().OpenURL("https://quayside.example/games"), AppServices::LinkOutcome::Refused);
    ASSERT_EQ(started.size(), 1u);
    const auto lines = engine->log().Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("xdg-open could not be started (No such file or directory)"), std::string::npos)
        << lines[0];
}

TEST(LinkOutcome, ARunWithNoOpenerOpensNothingAndSaysSo) {
    auto engine = MakeEngine();
    EXPECT_EQ(engine->app().OpenURL("https://quayside.example/privacy"), AppServices::LinkOutcome::NoOpener);
    EXPECT_EQ(engine->app().TakeOpenedLinks(), std::vector<std::string>{"https://quayside.example/privacy"});
}

TEST(DesktopLinkOpenerSpawn, StartsTheOpenerWithTheAddressAsItsOneArgumentAndNoShell) {
    // A stand-in xdg-open first on PATH writes down the arguments it was given.
    TempDir dir;
    const std::filesystem::path bin = dir.path() / "bin";
    const std::filesystem::path out = dir.path() / "args";
    std::filesystem::create_directories(bin);
    {
        // The inner scope closes the stream, so the script is fully written before anything runs
        // it.
        std::ofstream script(bin / "xdg-open");
        // The script writes to a partial file and renames it, because the loop below checks only
        // that the file exists and could otherwise read it half written. Streaming a path puts it
        // in double quotes, so a space in the folder's name does not split it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.partial\" && mv \"$0.partial\" " << out
               << "\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The old PATH stays behind the new folder because the script itself needs to find mv.
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    // Nothing in the address is read by a shell: it arrives whole, as one argument.
    const std::string url = "https://quayside.example/x?a=1&b=$(touch${IFS}pwned);c='d'|e";
    DesktopLinkOpener opener;
    opener.Open(url);
    setenv("PATH", oldPath.c_str(), 1);
    // The script may finish after Open returns. If it never does, the loop gives up after 30
    // seconds and the comparison fails on empty text.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(2));  // a poll for the file, not a wait for a time
    }
    std::ifstream in(out);
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
}  // namespace qs::test
