// The cross-promotion through the automation driver against the local HTTPS feed server: the web
// requests in "events", the icon and the pop-up reached as objects and by their buttons, the countdown,
// the store links opened, and a failing feed reported with a null status and its error.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/cp_server.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// The --set options point the cross-promotion at the local server, give the CA bundle that its
// HTTPS certificate is checked against, and fix the seed.
TEST(CrossPromotionDriverTest, BothViewsWorkThroughTheDriver) {
    CpServer server;
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--set",
                          "cross_promotion_host=" + server.Host(), "--set", "ca_bundle=" + server.CaBundle(),
                          "--set", "cross_promotion_seed=3"});
    // The steps add up across the 2 s mark: no request has been made at 1.9 s, and the next step
    // ends at 2.1 s.
    Step(driver, 1.9);
    EXPECT_EQ(Ok(driver, {{"cmd", "events"}})["requests"], Json::array()) << "nothing before 2 s";
    Step(driver, 0.2);
    Step(driver, 0.1);  // the feeds in one frame, the picture chosen from the pop-up feed in the next
    const Json requests = Ok(driver, {{"cmd", "events"}})["requests"];
    ASSERT_EQ(requests.size(), 3u) << requests.dump();
    // The two feeds are fetched side by side and end in either order; the picture comes after them.
    const std::set<std::string> feeds = {requests[0]["url"].get<std::string>(),
                                         requests[1]["url"].get<std::string>()};
    EXPECT_EQ(feeds, std::set<std::string>({server.Url("/cp/xmls/googleiconadcp.xml"),
                                            server.Url("/cp/xmls/googlepopupadcp.xml")}));
    for (const auto& r : requests) {
        EXPECT_EQ(r["status"], 200) << r.dump();
        EXPECT_EQ(r["error"], nullptr);
        EXPECT_GT(r["bytes"].get<int>(), 1000);
    }
    // The third place is fixed even though the feeds may swap: the picture's address comes out of
    // the pop-up feed, so its request cannot end before that feed has been read.
    const std::string picture = requests[2]["url"].get<std::string>();
    EXPECT_EQ(picture.rfind(server.Url("/cp/images/popup-com.quayside."), 0), 0u) << picture;
    EXPECT_EQ(picture.find("harbour"), std::string::npos) << "never the game's own entry";
    EXPECT_TRUE(Value(driver, "CPManager.IsPopUpAdReadyToDisplay"));

    // On to the menu (the first launch's intro first).
    Step(driver, 0.5);
    // On a new data directory the intro plays first, and skipping it is what lets the menu load
    // within the 10 s allowed below.
    Tap(driver, "LoadingGame.SkipIntro");
    ASSERT_TRUE(StepUntilScene(driver, "MainMenu", 10.0));
    Step(driver, 0.5);
    const Json icon = View(driver, "CPIconAd.MyAdBtn");
    EXPECT_TRUE(icon["visible"]) << icon.dump();
    EXPECT_TRUE(icon["interactable"]);
    EXPECT_TRUE(Value(driver, "CPPopUpAd.IsAdLoaded"));
    EXPECT_FALSE(View(driver, "CPPopUpAd.AdHolder")["visible"]) << "waits for the ship to be confirmed";
    // Both links are read before any tap, so the later checks compare the opened links with what
    // the ads held while they were on show.
    const std::string iconLink = Value(driver, "CPIconAd.AdStoreLink").get<std::string>();
    const std::string popUpLink = Value(driver, "CPPopUpAd.AdStoreLink").get<std::string>();

    Tap(driver, "CPIconAd.OnAdClick");
    // Reading the events also empties them. That is why the check after the pop-up's click finds
    // its link alone, without this one.
    EXPECT_EQ(Ok(driver, {{"cmd", "events"}})["links"], Json::array({iconLink}));
    EXPECT_FALSE(View(driver, "/Canvas/MainMenuPanel/CPIconAd")["visible"]);

    Tap(driver, "MainMenu.OnPlayClick");
    Tap(driver, "MainMenu.OnShipSelectionPlayClick");
    EXPECT_TRUE(View(driver, "CPPopUpAd.AdHolder")["visible"]);
    EXPECT_TRUE(View(driver, "CPPopUpAd.BgImage")["visible"]);
    // The countdown starts at 3, reads 2 after one second and is gone after two more. A tap on
    // close before then must leave the pop-up open, and the close icon shows once the count is
    // over.
    EXPECT_EQ(View(driver, "CPPopUpAd.CountDownText")["text"], "3");
    Tap(driver, "CPPopUpAd.OnAdClose");
    EXPECT_TRUE(View(driver, "CPPopUpAd.AdHolder")["visible"]) << "not before the countdown is over";
    Step(driver, 1.0);
    EXPECT_EQ(View(driver, "CPPopUpAd.CountDownText")["text"], "2");
    Step(driver, 2.0);
    EXPECT_FALSE(View(driver, "CPPopUpAd.CountDownText")["visible"]);
    EXPECT_TRUE(View(driver, "CPPopUpAd.CloseIcon")["visible"]);
    Tap(driver, "CPPopUpAd.OnAdClick");
    EXPECT_FALSE(View(driver, "/Canvas/CPPopUpAd")["visible"]);
    // The click makes the game pick its next ad. This short step gives the request for that
    // picture time to end, so it appears in the events below.
    Step(driver, 0.1);
    const Json after = Ok(driver, {{"cmd", "events"}});
    EXPECT_EQ(after["links"], Json::array({popUpLink}));
    ASSERT_EQ(after["requests"].size(), 1u) << "the next pick's picture: " << after.dump();
    EXPECT_EQ(after["requests"][0]["status"], 200);
    EXPECT_EQ(Ok(driver, {{"cmd", "log"}})["lines"], Json::array());
    EXPECT_EQ(driver.Quit(), 0);
}

// A feed at its size cap of entries that lack their children: every one is skipped (a few named in the
// log, then how many more) and the one whole entry is shown, in both views, while the frames go on. A
// feed of this size once held one frame for well over a minute: the hang guard is set short enough to
// catch that, never as a measurement.
TEST(CrossPromotionDriverTest, AFeedAtItsCapOfEmptyEntriesIsSkippedWithoutHoldingTheFrames) {
    CpServer server;
    const std::string other = "com.quayside.ferry";
    std::string feed = "<feed>";
    constexpr int kEmpty = 52000;
    for (int i = 0; i < kEmpty; ++i) {
        feed += "<ad/>";
    }
    const std::string tail = "</feed>";
    for (const char* kind : {"icon", "popup"}) {
        std::string body = feed + "<ad><adpackagename>" + other + "</adpackagename><adstorelink>https://" +
                           server.Host() + "/store</adstorelink><adimagelink>" +
                           server.Url(std::string("/cp/images/") + kind + "-" + other + ".png") +
                           "</adimagelink></ad>" + tail;
        ASSERT_LE(body.size(), 256u * 1024u);
        server.Route({{"path", std::string("/cp/xmls/google") + kind + "adcp.xml"}, {"body", body}});
    }
    TempDir data;
    ProcessOptions options;
    options.hangGuard = std::chrono::seconds(30);
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--set",
                          "cross_promotion_host=" + server.Host(), "--set", "ca_bundle=" + server.CaBundle()},
                         options);
    Step(driver, 2.2);
    Step(driver, 0.2);
    EXPECT_TRUE(Value(driver, "CPManager.IsPopUpAdReadyToDisplay"));
    EXPECT_EQ(Value(driver, "CPManager.PopUpAdStoreLink"), "https://" + server.Host() + "/store");
    Step(driver, 0.5);
    Tap(driver, "LoadingGame.SkipIntro");
    ASSERT_TRUE(StepUntilScene(driver, "MainMenu", 10.0));
    Step(driver, 0.5);
    EXPECT_TRUE(View(driver, "CPIconAd.MyAdBtn")["visible"]) << "the icon of the one whole entry";
    EXPECT_TRUE(Value(driver, "CPPopUpAd.IsAdLoaded"));
    const Json lines = Ok(driver, {{"cmd", "log"}})["lines"];
    for (const char* feedName : {"icon feed", "pop-up feed"}) {
        SCOPED_TRACE(feedName);
        std::size_t named = 0;
        std::size_t summaries = 0;
        for (const auto& line : lines) {
            const std::string text = line.get<std::string>();
            if (text.find(std::string("more ads of the ") + feedName) != std::string::npos) {
                ++summaries;
                EXPECT_NE(text.find(std::to_string(kEmpty - named)), std::string::npos) << text;
            } else if (text.find(std::string("of the ") + feedName + " skipped") != std::string::npos) {
                ++named;
            }
        }
        EXPECT_GE(named, 1u);
        EXPECT_LE(named, 20u) << "a few named, not fifty thousand lines";
        EXPECT_EQ(summaries, 1u) << lines.dump().substr(0, 2000);
    }
    EXPECT_EQ(driver.Quit(), 0);
}

TEST(CrossPromotionDriverTest, AFailedRequestHasANullStatusAndItsError) {
    CpServer server;
    // This route matters to the second driver alone. The first one talks to a closed port, so its
    // requests end without any HTTP answer and have no status to report.
    server.Route({{"path", "/cp/xmls/googleiconadcp.xml"}, {"status", 404}});
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--set",
                          "cross_promotion_host=127.0.0.1:" + std::to_string(ClosedPort())});
    Step(driver, 2.2);
    const Json requests = Ok(driver, {{"cmd", "events"}})["requests"];
    // Exactly two requests: with neither feed read there is no picture to ask for.
    ASSERT_EQ(requests.size(), 2u) << requests.dump();
    for (const auto& r : requests) {
        EXPECT_EQ(r["status"], nullptr);
        EXPECT_EQ(r["bytes"], 0);
        ASSERT_TRUE(r["error"].is_string());
        // Leaving out the first letter lets the search match both "Connect" and "connect".
        EXPECT_NE(r["error"].get<std::string>().find("onnect"), std::string::npos) << r.dump();
    }
    const Json lines = Ok(driver, {{"cmd", "log"}})["lines"];
    EXPECT_EQ(lines, Json::array({requests[0]["error"], requests[1]["error"]})) << "the same texts, logged";
    Step(driver, 1.0);
    EXPECT_FALSE(Value(driver, "CPManager.IsIconXmlLoaded"));
    EXPECT_EQ(driver.Quit(), 0);

    // An HTTP error keeps its status.
    DriverProcess again({"--data-dir", data.path().string(), "--quiet", "--set",
                         "cross_promotion_host=" + server.Host(), "--set", "ca_bundle=" + server.CaBundle()});
    // The second driver uses the same data directory, so the first has to quit before this one
    // starts.
    Step(again, 2.2);
    const Json second = Ok(again, {{"cmd", "events"}})["requests"];
    // At least two, not exactly two: the pop-up feed still succeeds here, and the request for its
    // picture may already be in the list.
    ASSERT_GE(second.size(), 2u) << second.dump();
    // The two feeds are fetched side by side; they end in either order.
    auto ended = [&](const std::string& file) {
        for (const auto& r : second) {
            if (r["url"].get<std::string>().ends_with(file)) {
                return r;
            }
        }
        return Json();
    };
    const Json icon = ended("/cp/xmls/googleiconadcp.xml");
    const Json popup = ended("/cp/xmls/googlepopupadcp.xml");
    ASSERT_TRUE(icon.is_object() && popup.is_object()) << second.dump();
    EXPECT_EQ(icon["status"], 404);
    EXPECT_NE(icon["error"].get<std::string>().find("HTTP error 404"), std::string::npos);
    EXPECT_EQ(popup["status"], 200);
    EXPECT_EQ(again.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
