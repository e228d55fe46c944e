// The game's outside links as the platform takes them: the rate link's store page, and where the
// platform cannot open a store (a desktop) the store's web page instead; what the panel is told in each
// case (opened, or the address to open elsewhere); and the texts the notices are filled in with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-state/game_links.h"
#include "game-state/game_texts.h"
#include "platform/desktop/link_opener.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// What the rate link asks for first. Its id is the value that EngineWith puts in store_id.
constexpr const char* kStoreLink = "market://details?id=com.example.ships";
// The setting store_page_url followed by store_id, which is how the fallback address is put
// together.
constexpr const char* kWebPage = "https://store.example/apps/details?id=com.example.ships";

// Leaves store_page_url unset when webPage is false. The setting more_games_url is not set in
// either case, which the test of the empty link relies on.
std::unique_ptr<Engine> EngineWith(bool webPage) {
    TestEngineOptions options;
    options.settings.Set("store_id", "com.example.ships");
    if (webPage) {
        options.settings.Set("store_page_url", "https://store.example/apps/details?id=");
    }
    options.settings.Set("privacy_url", "https://example.com/privacy");
    return MakeEngine(std::move(options));
}

TEST(GameLinks, TheRateLinkFallsBackToTheStoresWebPageWhereNoStoreCanBeOpened) {
    struct Case {
        const char* what;
        bool opener;      // a desktop opener installed (else a headless run)
        bool spawnWorks;  // its browser starts
        bool webPage;     // the setting store_page_url given
        bool opened;
        const char* address;
        std::vector<std::string> asked;  // the links asked for, in order
        // The links that reached the spawn function. This can be shorter than asked: a desktop is
        // asked for the store link too, but starts nothing for it.
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {"a desktop: the store's web page in the browser",
         true,
         true,
         true,
         true,
         kWebPage,
         {kStoreLink, kWebPage},
         {kWebPage}},
        {"a desktop whose browser does not start",
         true,
         false,
         true,
         false,
         kWebPage,
         {kStoreLink, kWebPage},
         {kWebPage}},
        {"a desktop and no web page in the settings", true, true, false, false, kStoreLink, {kStoreLink}, {}},
        {"a headless run: nothing opened, the web page told",
         false,
         true,
         true,
         false,
         kWebPage,
         {kStoreLink},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = EngineWith(c.webPage);
        std::vector<std::string> started;
        // Takes the place of starting a browser: it records the link, which is the argument after
        // the program, and reports the outcome the case wants. The error text is set even on
        // success, so the answer has to follow the returned value.
        DesktopLinkOpener opener([&](const std::vector<std::string>& argv, std::string* error) {
            started.push_back(argv.at(1));
            *error = "No such file or directory";
            return c.spawnWorks;
        });
        // Without an opener the app runs headless, where the case expects the store link alone to
        // have been asked for.
        if (c.opener) {
            engine->app().SetLinkOpener(&opener);
        }
        const LinkAnswer answer = OpenRateLink(*engine);
        // The opener is a local destroyed before the engine, so it is taken out while both exist.
        // Otherwise the engine would hold a dangling pointer.
        engine->app().SetLinkOpener(nullptr);
        EXPECT_EQ(answer.opened, c.opened);
        // Checked in failing cases too: when nothing opened, this is the address the panel shows
        // the player.
        EXPECT_EQ(answer.address, c.address);
        EXPECT_EQ(engine->app().TakeOpenedLinks(), c.asked);
        EXPECT_EQ(started, c.started);
    }
}

TEST(GameLinks, ASettingLinkIsOpenedOrToldAndAnEmptyOneIsLogged) {
    auto engine = EngineWith(true);
    std::vector<std::string> started;
    DesktopLinkOpener opener([&](const std::vector<std::string>& argv, std::string*) {
        started.push_back(argv.at(1));
        return true;
    });
    engine->app().SetLinkOpener(&opener);
    const LinkAnswer privacy = OpenSettingLink(*engine, "privacy_url", "MainMenu");
    EXPECT_TRUE(privacy.opened);
    EXPECT_EQ(privacy.address, "https://example.com/privacy");
    EXPECT_EQ(started, std::vector<std::string>{"https://example.com/privacy"});
    // Empties the log, so that the comparison below sees just what the next call writes.
    engine->log().Take();
    // The setting is absent, so nothing can be opened and the address comes back empty. The panel
    // name passed in becomes the start of the log line.
    const LinkAnswer none = OpenSettingLink(*engine, "more_games_url", "MainMenu");
    engine->app().SetLinkOpener(nullptr);
    EXPECT_FALSE(none.opened);
    EXPECT_EQ(none.address, "");
    EXPECT_EQ(engine->log().Take(),
              std::vector<std::string>{"MainMenu: no address in the setting more_games_url"});
}

TEST(GameTexts, NumbersAreGroupedAndFilledInWhereTheTextSays) {
    struct Case {
        int value;
        const char* grouped;
    };
    // The values sit on both sides of the first separator and at both ends of int. The lowest is
    // written as a subtraction because 2147483648 does not fit an int, and it would also overflow
    // if it were simply negated.
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{9800, "9,800"},
                         Case{1234567, "1,234,567"}, Case{-9800, "-9,800"}, Case{2147483647, "2,147,483,647"},
                         Case{-2147483647 - 1, "-2,147,483,648"}}) {
        EXPECT_EQ(GroupedNumber(c.value), c.grouped) << c.value;
    }
    EXPECT_EQ(FillIn("{0} more coins needed", "9,800"), "9,800 more coins needed");
    EXPECT_EQ(FillIn("Win level {0} to open this", "3"), "Win level 3 to open this");
    // A text without a place comes back unchanged, and the value is dropped.
    EXPECT_EQ(FillIn("no place for it", "3"), "no place for it");
    EXPECT_EQ(FillIn("{0} and {0}", "a"), "a and {0}") << "the first place only";
}

}  // namespace
}  // namespace qs::test
