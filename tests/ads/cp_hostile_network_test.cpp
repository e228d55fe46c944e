// The cross-promotion against a hostile network, in the game's own menu scene and against the local
// HTTPS feed server: for every way the server can be down, slow, wrong or hostile, what the player sees
// (the icon and the pop-up), what the log says, and that the frames keep coming. Then the whole promotion
// as a player meets it: the icon, the pop-up opened when the ship is confirmed, its countdown, a tap on
// the picture, refused store links, and the next pick, whose picture and link always belong together.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/cp_icon_ad.h"
#include "ads/cp_manager.h"
#include "ads/cp_popup_ad.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "platform/web/web_client.h"
#include "support/cp_server.h"
#include "support/test_engine.h"
#include "support/test_pictures.h"

namespace qs::test {
namespace {

constexpr const char* kOwn = "com.quayside.harbour";
constexpr const char* kIconFeed = "/cp/xmls/googleiconadcp.xml";
constexpr const char* kPopUpFeed = "/cp/xmls/googlepopupadcp.xml";
constexpr const char* kIconButton = "/Canvas/MainMenuPanel/CPIconAd/AdButton";
constexpr const char* kPopUp = "/Canvas/CPPopUpAd";
constexpr const char* kHolder = "/Canvas/CPPopUpAd/AdHolder";
constexpr double kGuardSeconds = 60;  // a hang guard for the worker, never a measurement

class CrossPromotionNetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new CpServer(); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { s_server->Route({{"reset", true}}); }

    // The game as it starts: the loading scene's managers, then the menu at once.
    void Launch(const std::map<std::string, std::string>& changes = {}) {
        TestEngineOptions options;
        options.settings.Set("store_id", kOwn);
        options.settings.Set("cross_promotion_host", s_server->Host());
        options.settings.Set("ca_bundle", s_server->CaBundle());
        options.settings.Set("web_timeout_seconds", "1");
        options.settings.Set("cross_promotion_seed", "11");
        for (const auto& [key, value] : changes) {
            options.settings.Set(key, value);
        }
        engine = MakeEngine(std::move(options));
        ASSERT_TRUE(engine->LoadSceneNow("Loading"));
        engine->Frame(1.0 / 60);
        ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
        engine->Frame(1.0 / 60);
    }

    // Frames until no web request is in flight or waiting: the feeds come 2 s in, pictures after them.
    // Between frames the worker is waited for (a condition, not a clock), so every run is the same.
    void Settle() {
        StepSeconds(*engine, CPManager::kDownloadDelaySeconds + 0.05);
        int quiet = 0;
        for (int i = 0; i < 200 && quiet < 3; ++i) {
            WebClient* web = engine->FindWeb();
            if (web != nullptr && web->Pending() > 0) {
                quiet = 0;
                ASSERT_TRUE(web->WaitIdle(kGuardSeconds));
            } else {
                ++quiet;
            }
            StepSeconds(*engine, 0.05);
        }
    }

    GameObject* Find(const std::string& path) { return engine->world().FindByPath(path); }
    bool Shown(const std::string& path) {
        GameObject* o = Find(path);
        return o != nullptr && IsVisible(*o);
    }
    CPPopUpAd* PopUp() { return Find(kPopUp) != nullptr ? Find(kPopUp)->GetComponent<CPPopUpAd>() : nullptr; }
    bool Tap(const std::string& path) {
        GameObject* o = Find(path);
        Button* b = o != nullptr ? o->GetComponent<Button>() : nullptr;
        std::string why;
        const bool ok = b != nullptr && b->Click(&why);
        return ok;
    }
    // The player confirms the ship: the menu opens the pop-up when it is loaded.
    void ConfirmShip() {
        ASSERT_TRUE(Tap("/Canvas/MainMenuPanel/PlayButton"));
        ASSERT_TRUE(Tap("/Canvas/ShipSelectionPanel/PlayButtonOnShipSelection"));
    }
    std::vector<std::string> Lines() { return engine->log().Take(); }
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        if (WebClient* web = engine->FindWeb()) {
            for (const auto& r : web->TakeRecords()) {
                out.push_back(r.url);
            }
        }
        return out;
    }

    static std::string Feed(const std::vector<std::array<std::string, 3>>& ads) { return FeedText(ads); }
    static std::array<std::string, 3> Ad(const std::string& id, const std::string& image,
                                         const std::string& link = "") {
        return {id, link.empty() ? "market://details?id=" + id : link, image};
    }

    static CpServer* s_server;
    std::unique_ptr<Engine> engine;
};

CpServer* CrossPromotionNetworkTest::s_server = nullptr;

struct HostileCase {
    const char* name;
    std::vector<Json> routes;                     // server changes
    std::map<std::string, std::string> settings;  // setting changes
    bool iconShown;
    bool popUpLoaded;
    std::vector<std::string> linesHave;  // one per log line, in any order: a part of it
};

bool MatchLines(std::vector<std::string> lines, const std::vector<std::string>& parts, std::string* why) {
    if (lines.size() != parts.size()) {
        *why = "expected " + std::to_string(parts.size()) + " lines";
        return false;
    }
    for (const auto& part : parts) {
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.find(part) != std::string::npos; });
        if (it == lines.end()) {
            *why = "no line has \"" + part + "\"";
            return false;
        }
        lines.erase(it);
    }
    return true;
}

TEST_F(CrossPromotionNetworkTest, AHostileServerLeavesTheViewsHiddenAndTheGameRunning) {
    const std::string base = s_server->Url("");
    const std::string other = "com.quayside.ferry";
    const auto popUpWithImage = [&](const std::string& image) {
        return Json{{"path", kPopUpFeed},
                    {"body", Feed({Ad(kOwn, base + "/x.png"), Ad(other, base + image)})}};
    };
    const std::string noAdNode = CPManager::kNoPopUpAdNodeLine;
    const std::string emptied = CPManager::kPopUpEmptiedLine;
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    const std::vector<HostileCase> cases = {
        {"the samples", {}, {}, true, true, {}},
        {"feeds 404",
         {{{"path", kIconFeed}, {"status", 404}}, {{"path", kPopUpFeed}, {"status", 404}}},
         {},
         false,
         false,
         {"googleiconadcp.xml: HTTP error 404", "googlepopupadcp.xml: HTTP error 404"}},
        {"feeds 500",
         {{{"path", kIconFeed}, {"status", 500}}, {{"path", kPopUpFeed}, {"status", 500}}},
         {},
         false,
         false,
         {"HTTP error 500", "HTTP error 500"}},
        {"connection refused", {}, {{"cross_promotion_host", closed}}, false, false, {"onnect", "onnect"}},
        {"certificate not trusted", {}, {{"ca_bundle", ""}}, false, false, {"certificate", "certificate"}},
        {"redirect to plain http",
         {{{"path", kIconFeed}, {"redirect", "http://" + s_server->Host() + kIconFeed}},
          {{"path", kPopUpFeed}, {"redirect", "http://" + s_server->Host() + kPopUpFeed}}},
         {},
         false,
         false,
         {"not https", "not https"}},
        {"empty bodies",
         {{{"path", kIconFeed}, {"body", ""}}, {{"path", kPopUpFeed}, {"body", ""}}},
         {},
         false,
         false,
         {"Xml Is Empty", "Xml Is Empty"}},
        {"not well-formed XML",
         {{{"path", kIconFeed}, {"body", "<ads><ad>"}}, {{"path", kPopUpFeed}, {"body", "<ads><ad></ads>"}}},
         {},
         false,
         false,
         {"googleiconadcp.xml: the feed is not well-formed XML",
          "googlepopupadcp.xml: the feed is not well-formed XML"}},
        {"no ad elements",
         {{{"path", kIconFeed}, {"body", "<feed><item/></feed>"}},
          {{"path", kPopUpFeed}, {"body", "<feed/>"}}},
         {},
         false,
         false,
         {CPIconAd::kNoAdNodeLine, noAdNode}},
        {"only the game's own entries, two adjacent",
         {{{"path", kIconFeed}, {"body", Feed({Ad(kOwn, base + "/i.png"), Ad(kOwn, base + "/i.png")})}},
          {{"path", kPopUpFeed}, {"body", Feed({Ad(kOwn, base + "/i.png"), Ad(kOwn, base + "/i.png")})}}},
         {},
         false,
         false,
         {emptied}},
        {"an ad missing its image link",
         {{{"path", kPopUpFeed},
           {"body",
            "<f><ad><adpackagename>com.quayside.ferry</adpackagename><adstorelink>market://details?id=x"
            "</adstorelink></ad></f>"}}},
         {},
         true,
         false,
         {"ad 1 of the pop-up feed skipped: it has no \"adimagelink\" element", emptied}},
        {"an image link to a 404",
         {popUpWithImage("/missing.png")},
         {},
         true,
         false,
         {"missing.png: HTTP error 404"}},
        {"an image link to a body that is not an image",
         {popUpWithImage("/page.png"), {{"path", "/page.png"}, {"body", "<html>hello</html>"}}},
         {},
         true,
         false,
         {"Texture Not Found"}},
        {"an image link to a truncated PNG",
         {popUpWithImage("/cut.png"), {{"path", "/cut.png"}, {"body_hex", Hex([] {
                                                                  auto png = MakePng(300, 200);
                                                                  png.resize(png.size() / 2);
                                                                  return png;
                                                              }())}}},
         {},
         true,
         false,
         {"Texture Not Found"}},
        {"an image declaring huge dimensions",
         {popUpWithImage("/huge.png"),
          {{"path", "/huge.png"}, {"body_hex", Hex(PngHeaderOnly(60000, 60000))}}},
         {},
         true,
         false,
         {"Texture Not Found"}},
        {"an image far over the cap",
         {popUpWithImage("/big.png"), {{"path", "/big.png"}, {"stream", 64 * 1024 * 1024}}},
         {},
         true,
         false,
         {"big.png: the body is over its cap of 4194304 bytes"}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        s_server->Route({{"reset", true}});
        for (const Json& r : c.routes) {
            s_server->Route(r);
        }
        Launch(c.settings);
        const auto framesBefore = engine->clock().frameCount;
        Settle();
        EXPECT_GT(engine->clock().frameCount, framesBefore + 120) << "frames kept coming";
        EXPECT_EQ(Shown(kIconButton), c.iconShown);
        ASSERT_NE(PopUp(), nullptr);
        EXPECT_EQ(PopUp()->IsAdLoaded, c.popUpLoaded);
        std::string why;
        const auto lines = Lines();
        EXPECT_TRUE(MatchLines(lines, c.linesHave, &why))
            << why << "; the log: " << ::testing::PrintToString(lines);
        // The player confirms a ship: the pop-up shows exactly when it is loaded, and the menu goes on.
        ConfirmShip();
        EXPECT_EQ(Shown(kHolder), c.popUpLoaded);
        EXPECT_TRUE(Shown("/Canvas/ModeSelectionPanel"));
        StepSeconds(*engine, 0.5);
        engine.reset();
    }
}

TEST_F(CrossPromotionNetworkTest, AServerThatNeverAnswersIsGivenUpOnWhileTheFramesGoOn) {
    s_server->Route({{"path", kIconFeed}, {"hang", true}});
    s_server->Route({{"path", kPopUpFeed}, {"hang", true}});
    Launch();
    StepSeconds(*engine, CPManager::kDownloadDelaySeconds + 0.05);
    ASSERT_NE(engine->FindWeb(), nullptr);
    EXPECT_EQ(engine->FindWeb()->Pending(), 2u) << "both feeds asked for";
    // A second of frames with both requests hanging: nothing waits for them.
    const auto frames = engine->clock().frameCount;
    StepSeconds(*engine, 1.0);
    EXPECT_EQ(engine->clock().frameCount, frames + 60);
    EXPECT_EQ(engine->FindWeb()->Pending(), 2u);
    EXPECT_FALSE(Shown(kIconButton));
    // The total timeout (1 s here) ends them.
    Settle();
    const auto lines = Lines();
    std::string why;
    EXPECT_TRUE(MatchLines(
        lines, {"googleiconadcp.xml: Operation timed out", "googlepopupadcp.xml: Operation timed out"}, &why))
        << why << ": " << ::testing::PrintToString(lines);
    EXPECT_FALSE(Shown(kIconButton));
    EXPECT_FALSE(PopUp()->IsAdLoaded);
}

TEST_F(CrossPromotionNetworkTest, ShuttingTheGameDownWithDownloadsInFlightEndsThem) {
    s_server->Route({{"path", kIconFeed}, {"hang", true}});
    s_server->Route({{"path", kPopUpFeed}, {"hang", true}});
    Launch({{"web_timeout_seconds", "600"}});
    StepSeconds(*engine, CPManager::kDownloadDelaySeconds + 0.05);
    EXPECT_EQ(engine->FindWeb()->Pending(), 2u);
    engine.reset();  // joins the worker and ends both transfers: no ten-minute wait, nothing left running
    SUCCEED();
}

TEST_F(CrossPromotionNetworkTest, ThePromotionAsAPlayerMeetsIt) {
    Launch();
    std::vector<int> counts;
    bool first = true;
    CPManager* manager = CPManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The feeds hold the game's own entry and four others: every pick is among the four.
    manager->Picker = [&](int count) {
        counts.push_back(count);
        const int pick = first ? 3 : 0;
        first = false;
        return pick;
    };
    StepSeconds(*engine, CPManager::kDownloadDelaySeconds - 0.1);
    EXPECT_TRUE(Requests().empty()) << "the feeds are asked for 2 s after the manager starts, not before";
    Settle();
    EXPECT_EQ(counts, (std::vector<int>{4, 4})) << "one pick for the pop-up, one for the icon";
    EXPECT_TRUE(Lines().empty());

    // The icon: shown with its picture, a tap opens the store page and takes it away.
    ASSERT_TRUE(Shown(kIconButton));
    const std::string iconSprite = Find(kIconButton)->GetComponent<Image>()->sprite;
    ASSERT_EQ(iconSprite.rfind("runtime:cp-icon-", 0), 0u) << iconSprite;
    const RuntimeSprite* icon = engine->images().Find(iconSprite);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->rectWidth, 128);
    EXPECT_EQ(icon->pivotX, 0.5f);
    ASSERT_TRUE(Tap(kIconButton));
    EXPECT_EQ(engine->app().TakeOpenedLinks(),
              std::vector<std::string>{"market://details?id=com.quayside.tugboat"})
        << "the icon's pick came second: the first of the others";
    EXPECT_FALSE(Shown(kIconButton));
    EXPECT_FALSE(Find("/Canvas/MainMenuPanel/CPIconAd")->activeSelf()) << "gone for the rest of the scene";
    EXPECT_TRUE(Lines().empty());

    // The pop-up waits for the ship to be confirmed, then counts down 3, 2, 1 in real time.
    CPPopUpAd* popUp = PopUp();
    ASSERT_TRUE(popUp->IsAdLoaded);
    EXPECT_FALSE(Shown(kHolder));
    EXPECT_EQ(popUp->StoreLink(), "market://details?id=com.quayside.canal") << "the fourth of the others";
    ConfirmShip();
    EXPECT_TRUE(Shown(kHolder));
    EXPECT_TRUE(Shown("/Canvas/CPPopUpAd/Backdrop"));
    const RuntimeSprite* picture =
        engine->images().Find(Find(kHolder + std::string("/AdImage"))->GetComponent<Image>()->sprite);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->rectWidth, 960);
    Text* countdown = popUp->CountDownText.Get();
    std::vector<std::string> seen;
    engine->clock().timeScale = 0.0;  // a countdown in real time runs on through a pause
    for (int i = 0; i < 4; ++i) {
        seen.push_back(countdown->gameObject().activeInHierarchy() ? countdown->text : "");
        EXPECT_EQ(Shown(kHolder + std::string("/CloseButton/CloseIcon")), i == 3);
        EXPECT_EQ(Tap(kHolder + std::string("/CloseButton")), true) << "the button takes the tap";
        EXPECT_EQ(Shown(kHolder), i == 3 ? false : true) << "closing only once the countdown is over";
        if (i < 3) {
            StepSeconds(*engine, 1.0);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", ""}));
    engine->clock().timeScale = 1.0;
    EXPECT_FALSE(Find(kPopUp)->activeSelf()) << "closed for the rest of the scene";
    Settle();
    EXPECT_EQ(counts.size(), 3u) << "a close asks for the next pick";
    EXPECT_EQ(manager->GetPopUpAdStoreLink(), "market://details?id=com.quayside.tugboat");
    const auto requests = Requests();
    EXPECT_EQ(requests.back(), s_server->Url("/cp/images/popup-com.quayside.tugboat.png"));

    // A later visit of the menu shows the next picture; a tap on it during the countdown opens the page.
    ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
    StepSeconds(*engine, 0.2);
    ASSERT_TRUE(PopUp()->IsAdLoaded);
    ConfirmShip();
    ASSERT_TRUE(Shown(kHolder));
    ASSERT_TRUE(Tap(kHolder + std::string("/AdImage")));
    EXPECT_EQ(engine->app().TakeOpenedLinks(),
              std::vector<std::string>{"market://details?id=com.quayside.tugboat"});
    EXPECT_FALSE(Find(kPopUp)->activeSelf());
    EXPECT_TRUE(Lines().empty());
}

// The pop-up's picture and its link go together. The player taps the first pick's picture; the next
// pick's picture then cannot be had (an HTTP error, or still on its way when the menu comes back) or is
// no picture at all. The next visit of the menu shows the first pick again with its own link, or
// nothing: never the first app's picture with the second app's link.
TEST_F(CrossPromotionNetworkTest, ThePopUpsPictureAndItsLinkAlwaysBelongToOneApp) {
    const std::string first = "com.quayside.tugboat";
    const std::string second = "com.quayside.ferry";
    const std::string secondPicture = "/cp/images/popup-" + second + ".png";
    struct Case {
        const char* name;
        Json route;       // what the second pick's picture answers
        bool firstShown;  // the next visit shows the first pick; else nothing
    };
    const std::vector<Case> cases = {
        {"an HTTP error", {{"path", secondPicture}, {"status", 404}}, true},
        {"still on its way", {{"path", secondPicture}, {"hang", true}}, true},
        {"no picture", {{"path", secondPicture}, {"body", "not a picture"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_server->Route({{"reset", true}});
        s_server->Route({{"path", kPopUpFeed},
                         {"body", Feed({Ad(first, s_server->Url("/cp/images/popup-" + first + ".png")),
                                        Ad(second, s_server->Url(secondPicture))})}});
        Launch({{"web_timeout_seconds", "30"}});
        CPManager* manager = CPManager::Instance();
        int picks = 0;
        manager->Picker = [&](int) { return picks++ == 0 ? 0 : 1; };
        Settle();
        ASSERT_TRUE(PopUp()->IsAdLoaded);
        const TexturePtr firstPicture = manager->GetPopUpAdImage();
        s_server->Route(c.route);
        ConfirmShip();
        ASSERT_TRUE(Tap(kHolder + std::string("/AdImage")));
        EXPECT_EQ(engine->app().TakeOpenedLinks(), std::vector<std::string>{"market://details?id=" + first});
        if (std::string(c.name) == "still on its way") {
            StepSeconds(*engine, 0.05);  // the next pick's picture asked for, and no answer
        } else {
            Settle();
        }
        Lines();

        // The next visit of the menu.
        ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
        StepSeconds(*engine, 0.2);
        EXPECT_EQ(PopUp()->IsAdLoaded, c.firstShown);
        ConfirmShip();
        EXPECT_EQ(Shown(kHolder), c.firstShown);
        if (c.firstShown) {
            const RuntimeSprite* picture =
                engine->images().Find(Find(kHolder + std::string("/AdImage"))->GetComponent<Image>()->sprite);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->texture, firstPicture) << "the first pick's picture";
            EXPECT_EQ(manager->GetPopUpAdStoreLink(), "market://details?id=" + first);
            ASSERT_TRUE(Tap(kHolder + std::string("/AdImage")));
            EXPECT_EQ(engine->app().TakeOpenedLinks(),
                      std::vector<std::string>{"market://details?id=" + first})
                << "the link of the app in the picture";
        }
        engine.reset();
    }
}

TEST_F(CrossPromotionNetworkTest, StoreLinksOfRefusedSchemesAreNeverOpened) {
    const std::string base = s_server->Url("");
    const char* refused[] = {"javascript:alert(1)",    "file:///etc/passwd",
                             "data:text/html,hi",      "intent://details?id=x#Intent;end",
                             "http://example.com/app", "/cp/store/app"};
    for (const char* link : refused) {
        SCOPED_TRACE(link);
        s_server->Route({{"reset", true}});
        const std::string feed =
            FeedText({{"com.quayside.ferry", link, base + "/cp/images/icon-com.quayside.ferry.png"}});
        const std::string popUpFeed =
            FeedText({{"com.quayside.ferry", link, base + "/cp/images/popup-com.quayside.ferry.png"}});
        s_server->Route({{"path", kIconFeed}, {"body", feed}});
        s_server->Route({{"path", kPopUpFeed}, {"body", popUpFeed}});
        Launch();
        Settle();
        ASSERT_TRUE(Shown(kIconButton));
        ASSERT_TRUE(PopUp()->IsAdLoaded);
        engine->app().TakeOpenedLinks();
        const std::string line =
            "Cross promotion link refused (only https and market://details?id= links open): \"" +
            std::string(link) + "\"";
        // The icon: refused, and it goes as after a tap.
        ASSERT_TRUE(Tap(kIconButton));
        EXPECT_FALSE(Shown(kIconButton));
        EXPECT_EQ(Lines(), std::vector<std::string>{line});
        // The pop-up: refused, it goes and the next pick is asked for.
        ConfirmShip();
        ASSERT_TRUE(Tap(kHolder + std::string("/AdImage")));
        EXPECT_FALSE(Find(kPopUp)->activeSelf());
        EXPECT_EQ(Lines(), std::vector<std::string>{line});
        EXPECT_TRUE(engine->app().TakeOpenedLinks().empty()) << "nothing was opened";
        Requests();
        Settle();
        EXPECT_EQ(Requests(), std::vector<std::string>{base + "/cp/images/popup-com.quayside.ferry.png"});
        engine.reset();
    }
}

TEST_F(CrossPromotionNetworkTest, TheDefaultPickIsUniformAndSeededPerRun) {
    Launch();
    CPManager* manager = CPManager::Instance();
    std::vector<int> hits(3, 0);
    for (int i = 0; i < 3000; ++i) {
        ++hits[static_cast<std::size_t>(manager->PickIndex(3))];
    }
    for (int h : hits) {
        EXPECT_GT(h, 900);
        EXPECT_LT(h, 1100);
    }
    EXPECT_EQ(manager->PickIndex(1), 0);
    EXPECT_EQ(manager->PickIndex(0), 0);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(manager->PickIndex(1000));
    }
    // The same seed gives the same picks in another run.
    Launch();
    manager = CPManager::Instance();
    for (int i = 0; i < 3000; ++i) {
        manager->PickIndex(3);
    }
    manager->PickIndex(1);
    manager->PickIndex(0);
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) {
        again.push_back(manager->PickIndex(1000));
    }
    EXPECT_EQ(first, again);
}

}  // namespace
}  // namespace qs::test
