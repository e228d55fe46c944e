// The ad manager: the consent rule for requests, waking, banner slots, the interstitial turn, the
// rewarded video and the routing of its outcome to the main menu and the gameplay HUD.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/scene_controllers.h"
#include "game-state/game_manager.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// The tests step 1.0 - kFrame, where nothing may have changed yet, and then kFrame, where the
// change must come. This pins an event to a single frame.
constexpr double kFrame = 1.0 / 60.0;

// The two request forms are compared as whole objects, so an extra or missing entry in "extras"
// fails as well as a wrong value.
const Json kPersonalised = {
    {"birthday", "1985-01-01"}, {"child_directed", false}, {"extras", {{"max_ad_content_rating", "MA"}}}};
// The nulls are part of the expected form: a request without personalisation has no birthday and
// leaves the child setting unset.
const Json kNonPersonalised = {
    {"birthday", nullptr}, {"child_directed", nullptr}, {"extras", {{"npa", "1"}}}};

// ---------------------------------------------------------------- small scenes

Json TwoSlots() {
    // Position 3 is the bottom and 6 the centre; size 0 is the standard banner and 2 the medium
    // rectangle (see BannerClassTest). UseBannerSampleSize is not given, so the slots rely on its
    // default, which reads the preset size.
    return Json::array({
        {{"Name", "Standard"},
         {"Id", "unit-banner"},
         {"Banner_Sample_Position", 3},
         {"Banner_Sample_Sizes", 0}},
        {{"Name", "Big"}, {"Id", "unit-big"}, {"Banner_Sample_Position", 6}, {"Banner_Sample_Sizes", 2}},
    });
}

// The ad manager's object with its notice panel; `slots` null leaves BannerHandler out of the scene.
Json ManagerObject(const Json& slots = TwoSlots()) {
    // The panel is found by its scene path, so "/AdsManager/Notice" must follow the names of the
    // object and its child below.
    Json manager = {{"type", "AdsManager"},
                    {"InterstitialAdId", "unit-interstitial"},
                    {"RewardedVideoId", "unit-video"},
                    {"AdMayAppearPanel", "/AdsManager/Notice"}};
    // An explicit null cannot be passed on through this helper; a test that needs one in the scene
    // writes it into the result.
    if (!slots.is_null()) {
        manager["BannerHandler"] = slots;
    }
    return Json{
        {"name", "AdsManager"},
        {"components", Json::array({manager})},
        {"children",
         Json::array({{{"name", "Notice"},
                       {"active", false},
                       {"components", Json::array({{{"type", "Text"}, {"text", "An ad may appear"}}})}}})}};
}

// Scenes whose test reads Coins() or expects a payout include this object, since the coins live in
// GameManager.
Json GameManagerObject() {
    return Json{{"name", "GameManager"}, {"components", Json::array({{{"type", "GameManager"}}})}};
}

// Without the message only the menu's reference is left out; the child object NoAdMsg stays in the
// scene, so the controller has an unset field and not a broken path.
Json MenuObject(bool withNoAdMessage = true) {
    Json menu = {{"type", "MainMenu"}, {"EarnedCoinsMsg", "/Menu/EarnedMsg"}};
    if (withNoAdMessage) {
        menu["NoAdAvailableMsg"] = "/Menu/NoAdMsg";
    }
    return Json{{"name", "Menu"},
                {"components", Json::array({menu})},
                {"children", Json::array({{{"name", "NoAdMsg"}}, {{"name", "EarnedMsg"}}})}};
}

// Each entry of `flags` becomes a field of the PlayUI component, so {"IsVideoAdCallForFuel": true}
// marks the video as asked for to refill fuel.
Json HudObject(const Json& flags = Json::object()) {
    Json hud = {{"type", "PlayUI"}};
    for (const auto& [key, value] : flags.items()) {
        hud[key] = value;
    }
    return Json{{"name", "Hud"}, {"components", Json::array({hud})}};
}

// The records of one event name (and kind, when given), oldest first.
std::vector<Json> Named(const Json& events, const std::string& event, const std::string& kind = "") {
    std::vector<Json> out;
    for (const Json& e : events) {
        // The kind is looked at only after the event matches, because records such as "init" have
        // none.
        if (e["event"] == event && (kind.empty() || e["kind"] == kind)) {
            out.push_back(e);
        }
    }
    return out;
}

// The request part of a "request" record.
Json RequestPart(const Json& record) {
    // Leaves out what differs from one request to the next, such as the unit, so that one constant
    // can be compared with every request. The record must be a "request", which carries all three
    // keys.
    return Json{{"birthday", record["birthday"]},
                {"child_directed", record["child_directed"]},
                {"extras", record["extras"]}};
}

// Gives each test an engine over a temporary assets directory. MakeWorld builds the engine, Load
// writes a scene file there and loads it, and the manager wakes during that load. The test
// controllers write the calls they get into CallSink(), which calls() reads.
class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink belongs to no engine: MakeWorld does not clear it, so a test that builds a
        // world for each case clears it itself.
        CallSink() = std::make_shared<Calls>();
        MakeWorld();
    }
    void MakeWorld(bool registerControllers = true) {
        // The old engine goes first. Assigning alone would build the new one while the old one
        // still lives, and lookups such as AdsManager::Instance() take no engine to tell them
        // apart.
        engine.reset();
        engine = MakeEngine({.assetsDir = assets.path()});
        // Registration has to come before a scene is loaded, since the scene names components by
        // type. Passing false leaves the choice of controller classes to the test.
        if (registerControllers) {
            engine->registry().Register<MainMenuFixture>();
            engine->registry().Register<PlayUIFixture>();
        }
    }
    void Load(const Json& objects, AdFill fill = AdFill::Fill, const std::string& name = "Scene") {
        WriteScene(assets.path(), name, objects);
        // Set before the load, because the manager asks for its ads while it wakes inside
        // LoadSceneNow.
        engine->adNetwork().SetFill(fill);
        std::string error;
        // A failed ASSERT here leaves only Load; the test itself runs on with the failure
        // recorded.
        ASSERT_TRUE(engine->LoadSceneNow(name, &error)) << error;
    }
    AdNetwork& network() { return engine->adNetwork(); }
    // Instance() makes a manager when none is live, so calling this in a scene without one changes
    // the scene.
    AdsManager& manager() { return *AdsManager::Instance(); }
    const Calls& calls() const { return *CallSink(); }
    GameObject* Notice() const { return engine->world().FindByPath("/AdsManager/Notice"); }
    bool Showing(AdKind kind) { return network().OnScreen() && network().OnScreen()->kind == kind; }
    int Coins() const { return GameManager::Instance()->Currency; }
    const BannerView* Slot(int i) {
        // The index is not checked: the scene must have slots and `i` must be one of them. The
        // result is null while the slot has no view, as after DestroyBanner.
        return (*manager().BannerHandler)[static_cast<std::size_t>(i)].SdkBannerView();
    }

    // Declared before the engine so that it is destroyed after it: the engine never outlives its
    // assets directory.
    TempDir assets;
    std::unique_ptr<Engine> engine;
};

// ---------------------------------------------------------------- consent and waking

TEST_F(AdsManagerTest, RequestsFollowTheStoredConsentAndTheKeyIsWrittenOnlyWhenAbsent) {
    // `stored` is the value under "Gdpr" before the game starts; nullopt means the key is absent,
    // which counts as consent. A present value must equal "ShowRelevant" exactly, so
    // "showrelevant" gives requests without personalisation.
    struct Case {
        const char* label;
        std::optional<std::string> stored;
        bool personalised;
    };
    const Case cases[] = {
        {"absent", std::nullopt, true},
        {"ShowRelevant", "ShowRelevant", true},
        {"another case", "showrelevant", false},
        {"empty", "", false},
        {"another value", "ShowNonRelevant", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MakeWorld();
        if (c.stored) {
            engine->prefs().SetString("Gdpr", *c.stored);
        }
        // Saving now empties the list of pending writes, so whatever Pending() holds after the
        // load was written by the manager.
        engine->prefs().Save();
        Load(Json::array({ManagerObject()}));
        const Json& expected = c.personalised ? kPersonalised : kNonPersonalised;
        const auto requests = Named(network().Events(), "request");
        ASSERT_EQ(requests.size(), 4u) << "two banners, the interstitial and the video";
        for (const Json& r : requests) {
            EXPECT_EQ(RequestPart(r), expected) << r.dump();
        }
        // The manager and a banner slot each build a request of their own; both must follow the
        // same rule as the ones already sent.
        EXPECT_EQ(AdRequestToJson(manager().CreateAdRequest()), expected);
        EXPECT_EQ(AdRequestToJson((*manager().BannerHandler)[1].CreateBannerRequest()), expected);
        // A stored value is left as it was, even one that does not count as consent; only the
        // absent key is filled in.
        EXPECT_EQ(engine->prefs().GetString("Gdpr"), c.stored.value_or("ShowRelevant"));
        EXPECT_EQ(engine->prefs().Pending().count("Gdpr"), c.stored ? 0u : 1u)
            << "written (without a save) only when absent";
    }
}

// Consent changed after waking must reach the next request of each ad type, so the manager may not
// keep the answer it read at the start.
TEST_F(AdsManagerTest, TheConsentIsReadAgainForEveryRequest) {
    Load(Json::array({ManagerObject()}));
    engine->prefs().SetString("Gdpr", "Other");
    // Drops the four requests made while waking, so that only the three below are counted.
    network().TakeEvents();
    manager().InitInterstitial();
    manager().RequestRewardBasedVideo();
    // A slot that still has a view would only be shown. Destroying it first makes ShowBanner
    // create a new view, which sends a request.
    manager().DestroyBanner(0);
    manager().ShowBanner(0);
    const auto requests = Named(network().Events(), "request");
    ASSERT_EQ(requests.size(), 3u);
    for (const Json& r : requests) {
        EXPECT_EQ(RequestPart(r), kNonPersonalised) << r.dump();
    }
}

TEST_F(AdsManagerTest, WakingInitialisesThenLoadsEverySlotHiddenThenTheInterstitialThenTheVideo) {
    Load(Json::array({ManagerObject()}));
    // Turns each record into "event kind unit", leaving out the parts it does not have, so the
    // whole sequence can be compared at once. No frame has run yet: all of this happens inside the
    // scene load.
    std::vector<std::string> order;
    for (const Json& e : network().Events()) {
        order.push_back(e["event"].get<std::string>() +
                        (e.contains("kind") ? " " + e["kind"].get<std::string>() : "") +
                        (e.contains("unit") ? " " + e["unit"].get<std::string>() : ""));
    }
    // Each slot is hidden before the next is created, so no banner can come up when its load ends.
    // The video has no "create" record because the network owns the only one and the manager just
    // takes it.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "init", "create banner unit-banner", "request banner unit-banner",
                         "hide banner unit-banner", "create banner unit-big", "request banner unit-big",
                         "hide banner unit-big", "create interstitial unit-interstitial",
                         "request interstitial unit-interstitial", "request rewarded unit-video"}));
    EXPECT_TRUE(network().Initialized());
    const RewardedVideoAd* video = manager().RewardedVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video, network().RewardedVideo().get()) << "the network's one video";
    // Exactly one handler on each event: a second one on OnAdRewarded would pay a single video
    // twice.
    for (std::size_t n : {video->OnAdLoaded.Count(), video->OnAdFailedToLoad.Count(),
                          video->OnAdOpening.Count(), video->OnAdStarted.Count(), video->OnAdRewarded.Count(),
                          video->OnAdClosed.Count(), video->OnAdLeavingApplication.Count()}) {
        EXPECT_EQ(n, 1u);
    }
    EXPECT_FALSE(manager().MoveOnAfterAd()) << "false until the first interstitial turn has ended";

    // Once the load time has passed the banners hold an ad but are neither shown nor on screen:
    // loading does not undo the hide done while waking.
    StepSeconds(*engine, AdNetwork::kLoadSeconds);
    ASSERT_EQ(network().Banners().size(), 2u);
    for (int i : {0, 1}) {
        ASSERT_NE(Slot(i), nullptr);
        EXPECT_TRUE(Slot(i)->HasAd());
        EXPECT_FALSE(Slot(i)->IsShown());
        EXPECT_FALSE(Slot(i)->IsOnScreen());
    }
    EXPECT_TRUE(manager().Interstitial()->IsLoaded());
    EXPECT_TRUE(manager().RewardedVideo()->IsLoaded());
    EXPECT_FALSE(Notice()->activeSelf());
    EXPECT_TRUE(manager().gameObject().IsPersistent());
}

// A missing or null slot array is logged, while an empty array is a valid list of no slots and
// stays silent.
TEST_F(AdsManagerTest, AnAbsentSlotArrayLogsNoBannerAndAnEmptyOneLogsNothing) {
    struct Case {
        const char* label;
        Json slots;  // "absent" leaves the key out
        bool logged;
        std::size_t views;
    };
    const Case cases[] = {{"absent", "absent", true, 0},
                          {"null", nullptr, true, 0},
                          {"empty", Json::array(), false, 0},
                          {"two slots", TwoSlots(), false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MakeWorld();
        // Starts from an object without the key and writes the case's value in directly, since
        // ManagerObject would drop a null.
        Json object = ManagerObject(nullptr);
        if (c.slots != "absent") {
            object["components"][0]["BannerHandler"] = c.slots;
        }
        Load(Json::array({object}));
        const auto& lines = engine->log().Unread();
        // Counts the exact line, so a message logged twice fails too.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "No Banner"), c.logged ? 1 : 0);
        EXPECT_EQ(network().Banners().size(), c.views);
        EXPECT_NE(manager().Interstitial(), nullptr) << "the rest of waking runs";
    }
}

// ---------------------------------------------------------------- banner slots

TEST(BannerClassTest, SizesAndPositionsComeFromTheSlotsSceneValues) {
    struct PositionCase {
        int value;
        AdPosition position;
    };
    // Values 0 to 6 each name a place; 7 and -1 stand for those outside the range and fall back to
    // the centre.
    const PositionCase positions[] = {
        {0, AdPosition::Top},    {1, AdPosition::TopRight},    {2, AdPosition::TopLeft},
        {3, AdPosition::Bottom}, {4, AdPosition::BottomRight}, {5, AdPosition::BottomLeft},
        {6, AdPosition::Center}, {7, AdPosition::Center},      {-1, AdPosition::Center}};
    for (const auto& c : positions) {
        BannerClass slot;
        slot.Banner_Sample_Position = c.value;
        EXPECT_EQ(slot.BannerPosition(), c.position) << "position value " << c.value;
    }
    struct SizeCase {
        bool useSample;
        int sample, width, height;
        AdSize size;
    };
    // UseBannerSampleSize decides which fields are read. The last two rows fill in both the preset
    // and the custom size, so reading the wrong one gives a different result.
    const SizeCase sizes[] = {
        {true, 0, 0, 0, AdSize::Banner()},
        {true, 1, 0, 0, AdSize::LargeBanner()},
        {true, 2, 0, 0, AdSize::MediumRectangle()},
        {true, 3, 0, 0, AdSize::AdaptiveFullWidth()},
        {true, 2, 728, 90, AdSize::MediumRectangle()},  // the custom size is not read
        {false, 2, 728, 90, AdSize::Custom(728, 90)},   // the preset is not read
    };
    for (const auto& c : sizes) {
        BannerClass slot;
        slot.UseBannerSampleSize = c.useSample;
        slot.Banner_Sample_Sizes = c.sample;
        slot.BannerWidth = c.width;
        slot.BannerHeight = c.height;
        EXPECT_EQ(slot.BannerSize(), c.size) << "sample " << c.useSample << " " << c.sample;
    }
}

// Follows two slots through bad indices, show, hide, destroy and show again. Slot 0 is the
// standard banner and slot 1 the one the "Big" calls act on.
TEST_F(AdsManagerTest, BannerCallsIgnoreIndicesOutsideTheSlotsAndADestroyedSlotGetsANewView) {
    Load(Json::array({ManagerObject()}));
    StepSeconds(*engine, AdNetwork::kLoadSeconds);
    // Any call that reached the network would add a record, so an unchanged count shows that the
    // four calls below did nothing. With two slots, 2 is the first index past the end.
    const std::size_t recorded = network().Events().size();
    manager().ShowBanner(2);
    manager().ShowBanner(-1);
    manager().HideBanner(2);
    manager().DestroyBanner(2);
    EXPECT_EQ(network().Events().size(), recorded) << "nothing happens";
    EXPECT_EQ(network().Banners().size(), 2u);

    manager().HideBigBanner();
    EXPECT_FALSE(Slot(1)->IsShown()) << "hiding before any show leaves the big banner hidden";
    manager().ShowBanner(0);
    EXPECT_TRUE(Slot(0)->IsOnScreen());
    EXPECT_FALSE(Slot(1)->IsOnScreen());
    manager().ShowBigBanner();
    EXPECT_TRUE(Slot(1)->IsOnScreen());
    EXPECT_EQ(Slot(1)->Size(), AdSize::MediumRectangle());
    EXPECT_EQ(Slot(1)->Position(), AdPosition::Center);
    manager().HideBigBanner();
    EXPECT_FALSE(Slot(1)->IsOnScreen());

    // The id is kept, not the pointer: the old view is destroyed, and a new one could be given the
    // same address.
    const int oldView = Slot(0)->Id();
    manager().DestroyBanner(0);
    EXPECT_EQ(Slot(0), nullptr);
    EXPECT_EQ(network().Banners().size(), 1u);
    manager().HideBanner(0);  // no view: nothing to hide
    manager().ShowBanner(0);
    ASSERT_NE(Slot(0), nullptr);
    EXPECT_NE(Slot(0)->Id(), oldView) << "a new view";
    EXPECT_TRUE(Slot(0)->IsShown());
    // The new view is marked shown at once but has no ad yet; it comes on screen only when its
    // load ends, with no second ShowBanner.
    EXPECT_FALSE(Slot(0)->HasAd()) << "loading again";
    StepSeconds(*engine, AdNetwork::kLoadSeconds);
    EXPECT_TRUE(Slot(0)->IsOnScreen());
    // Two views made while waking and one more for slot 0 after it was destroyed.
    EXPECT_EQ(Named(network().Events(), "create", "banner").size(), 3u);

    manager().DestroyAllBanners();
    EXPECT_EQ(Slot(0), nullptr);
    EXPECT_EQ(Slot(1), nullptr);
    EXPECT_TRUE(network().Banners().empty());
    // Destroying twice must be harmless, as the slots then have no views left.
    manager().DestroyAllBanners();
    EXPECT_TRUE(network().Banners().empty());
}

// ---------------------------------------------------------------- the interstitial turn

TEST_F(AdsManagerTest, AReadyInterstitialShowsAfterOneSecondAndReleasesCallersOneRealSecondLater) {
    // Runs the same turn at normal speed and with the game paused. A wait that used game time
    // would never end at scale 0.
    for (double timeScale : {1.0, 0.0}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        MakeWorld();
        Load(Json::array({ManagerObject()}));
        StepSeconds(*engine, AdNetwork::kLoadSeconds);
        // Set only after the loads have finished, so the two runs differ in the turn alone.
        engine->clock().timeScale = timeScale;
        const double gameTime = engine->clock().gameTime;
        const double start = engine->clock().realTime;
        // Taken before the turn, since the manager puts a new interstitial in this one's place as
        // soon as it shows it.
        const int readyId = manager().Interstitial()->Id();
        manager().ShowInterstitial();
        EXPECT_TRUE(Notice()->activeSelf());
        EXPECT_FALSE(manager().MoveOnAfterAd());

        StepSeconds(*engine, 1.0 - kFrame);
        EXPECT_FALSE(Showing(AdKind::Interstitial));
        StepSeconds(*engine, kFrame);
        ASSERT_TRUE(Showing(AdKind::Interstitial));
        const auto shows = Named(network().Events(), "show", "interstitial");
        ASSERT_EQ(shows.size(), 1u);
        EXPECT_EQ(shows[0]["id"], readyId);
        // Compared with a tolerance because the clock is a sum of many frame times, which is not
        // exact.
        EXPECT_NEAR(shows[0]["time"].get<double>(), start + 1.0, 1e-6);
        EXPECT_NE(manager().Interstitial()->Id(), readyId) << "the next one is made at once";
        EXPECT_TRUE(manager().Interstitial()->IsLoading());

        // The second wait starts when the ad is shown, so callers are released two seconds after
        // ShowInterstitial: at start + 1 the ad, at start + 2 the release.
        StepSeconds(*engine, 1.0 - kFrame);
        EXPECT_FALSE(manager().MoveOnAfterAd());
        EXPECT_TRUE(Notice()->activeSelf());
        StepSeconds(*engine, kFrame);
        EXPECT_TRUE(manager().MoveOnAfterAd());
        EXPECT_FALSE(Notice()->activeSelf());
        if (timeScale == 0.0) {
            EXPECT_EQ(engine->clock().gameTime, gameTime) << "all of it in real time";
        }
    }
}

// With nothing to show, the turn must still end, or a caller waiting on MoveOnAfterAd would wait
// for ever. It checks at one, two and three seconds and then gives up.
TEST_F(AdsManagerTest, WithNoInterstitialTheTurnEndsAfterThreeChecksWithAFreshObjectAtEach) {
    Load(Json::array({ManagerObject()}), AdFill::NoFill);
    int current = manager().Interstitial()->Id();
    manager().ShowInterstitial();
    // `current` moves on at the end of each pass, so every check must bring an object different
    // from the one before it.
    for (int check = 1; check <= 3; ++check) {
        SCOPED_TRACE("check " + std::to_string(check));
        StepSeconds(*engine, 1.0 - kFrame);
        EXPECT_EQ(manager().Interstitial()->Id(), current);
        EXPECT_FALSE(manager().MoveOnAfterAd());
        EXPECT_TRUE(Notice()->activeSelf());
        StepSeconds(*engine, kFrame);
        EXPECT_NE(manager().Interstitial()->Id(), current) << "a fresh object, loading again";
        EXPECT_TRUE(manager().Interstitial()->IsLoading());
        current = manager().Interstitial()->Id();
    }
    EXPECT_TRUE(manager().MoveOnAfterAd()) << "about three seconds after the turn began";
    EXPECT_FALSE(Notice()->activeSelf());
    // Five more seconds show that the checks have stopped: a fourth would add another "create"
    // record to the count below.
    StepSeconds(*engine, 5.0);
    EXPECT_EQ(Named(network().Events(), "create", "interstitial").size(), 4u) << "waking, then one per check";
    EXPECT_TRUE(Named(network().Events(), "show").empty());
    EXPECT_FALSE(network().OnScreen().has_value());
}

TEST_F(AdsManagerTest, LoadFailuresAreNeitherReportedNorRetried) {
    // The menu and the gameplay HUD are both in the scene, so a reported failure would have
    // someone to reach and would show in calls().
    Load(Json::array({GameManagerObject(), MenuObject(), HudObject(), ManagerObject()}), AdFill::NoFill);
    StepSeconds(*engine, 5.0);
    // Two banners, the interstitial and the video fail once each; a retry would raise the number
    // of requests above four.
    EXPECT_EQ(Named(network().Events(), "load_failed").size(), 4u);
    EXPECT_EQ(Named(network().Events(), "request").size(), 4u);
    EXPECT_TRUE(calls().empty());
}

// ---------------------------------------------------------------- the rewarded video

TEST_F(AdsManagerTest, AVideoWatchedToItsEndRoutesTheRewardOnceAndIsRequestedAgain) {
    // The HUD's fuel flag says what the video is for, and so which PlayUI method has to be called
    // at its end.
    Load(Json::array({GameManagerObject(), HudObject({{"IsVideoAdCallForFuel", true}}), ManagerObject()}));
    StepSeconds(*engine, AdNetwork::kLoadSeconds);
    engine->clock().timeScale = 0;  // the gameplay panels pause the game
    manager().ShowRewardedVideoAd();
    StepSeconds(*engine, 1.0 - kFrame);
    EXPECT_FALSE(Showing(AdKind::Rewarded));
    StepSeconds(*engine, kFrame);
    ASSERT_TRUE(Showing(AdKind::Rewarded));
    // The video was ready at the first check, so the only request is still the one from waking.
    EXPECT_EQ(Named(network().Events(), "request", "rewarded").size(), 1u);

    StepSeconds(*engine, AdNetwork::kVideoSeconds);
    EXPECT_EQ(calls(), (Calls{"PlayUI.GoforFuelRefillAfterAd"}));
    const Json events = network().Events();
    // The counts alone would not show the order, so the next rewarded request is searched for from
    // the reward onwards.
    const auto reward =
        std::find_if(events.begin(), events.end(), [](const Json& e) { return e["event"] == "reward"; });
    ASSERT_NE(reward, events.end());
    const auto again = std::find_if(reward, events.end(), [](const Json& e) {
        return e["event"] == "request" && e["kind"] == "rewarded";
    });
    EXPECT_NE(again, events.end()) << "requested again after the payout";
    EXPECT_EQ(Named(events, "request", "rewarded").size(), 2u);

    // Long enough for a second routing to show itself and for the newly requested video to load.
    StepSeconds(*engine, 10.0);
    EXPECT_EQ(calls().size(), 1u) << "routed once";
    EXPECT_TRUE(manager().RewardedVideo()->IsLoaded()) << "the next video is ready";
}

// The menu and a flagged HUD are both present, so a payout made by mistake would show in the calls
// or in the coins.
TEST_F(AdsManagerTest, AVideoClosedBeforeItsEndRoutesNothing) {
    Load(Json::array(
        {GameManagerObject(), MenuObject(), HudObject({{"IsVideoAdCallForRescue", true}}), ManagerObject()}));
    StepSeconds(*engine, AdNetwork::kLoadSeconds);
    const int coins = Coins();
    manager().ShowRewardedVideoAd();
    // The video opens after one second, so this stops it about one second in, before its end.
    StepSeconds(*engine, 2.0);
    ASSERT_TRUE(Showing(AdKind::Rewarded));
    // Closes the ad through the overlay's own button, the way a player does, so the handler behind
    // it is tested too.
    Button* close = engine->world().FindByPath("/AdOverlay/Screen/Close")->GetComponent<Button>();
    std::string error;
    ASSERT_TRUE(close->Click(&error)) << error;
    StepSeconds(*engine, 10.0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(Coins(), coins);
    EXPECT_TRUE(Named(network().Events(), "reward").empty());
    EXPECT_EQ(Named(network().Events(), "request", "rewarded").size(), 1u)
        << "a closed video is not requested again";
}

// The manager checks twice, one second apart, before it reports that there is no ad, and asks for
// a new video at each failed check.
TEST_F(AdsManagerTest, WithNoVideoTheNoAdResultIsRoutedAboutTwoSecondsLater) {
    struct Case {
        const char* label;
        bool menu;
        bool menuMessage;
        bool hud;
        Calls expected;
    };
    // When both controllers are there only the menu is told, unlike a payout, which goes to both.
    // The call without a message ends in a space because the sink writes the path of the missing
    // object as nothing.
    const Case cases[] = {
        {"main menu", true, true, false, {"MainMenu.ShowNotificationWithScale /Menu/NoAdMsg"}},
        {"main menu without its message", true, false, false, {"MainMenu.ShowNotificationWithScale "}},
        {"gameplay", false, false, true, {"PlayUI.NoAdAvailable"}},
        {"both: the menu's message", true, true, true, {"MainMenu.ShowNotificationWithScale /Menu/NoAdMsg"}},
        {"neither", false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MakeWorld();
        CallSink()->clear();
        Json objects = Json::array({GameManagerObject(), ManagerObject()});
        if (c.menu) {
            objects.push_back(MenuObject(c.menuMessage));
        }
        if (c.hud) {
            objects.push_back(HudObject({{"IsVideoAdCallForParking", true}}));
        }
        Load(objects, AdFill::NoFill);
        // The waking requests have failed by now, so the checks below are made with no load from
        // waking under way.
        StepSeconds(*engine, AdNetwork::kLoadSeconds);
        const int coins = Coins();
        manager().ShowRewardedVideoAd();
        // One frame before the second check nothing may have been routed, although the first check
        // has already failed.
        StepSeconds(*engine, 2.0 - kFrame);
        EXPECT_TRUE(calls().empty());
        StepSeconds(*engine, kFrame);
        EXPECT_EQ(calls(), c.expected);
        EXPECT_EQ(Coins(), coins);
        EXPECT_EQ(Named(network().Events(), "request", "rewarded").size(), 3u)
            << "waking, then one per check";
        StepSeconds(*engine, 5.0);
        EXPECT_EQ(calls(), c.expected) << "routed once";
    }
}

// The menu pays 500 coins and shows its message, whatever the HUD's flags are. The HUD pays no
// coins and starts one service, even when several flags are set.
TEST_F(AdsManagerTest, APayoutGoesToTheMenusCoinsAndToTheFirstServiceFlaggedInTheHud) {
    struct Case {
        const char* label;
        bool menu;
        bool hud;
        Json flags;
        Calls expected;
        int coins;
    };
    const Json all = {{"IsVideoAdCallForParking", true},
                      {"IsVideoAdCallForFuel", true},
                      {"IsVideoAdCallForRescue", true},
                      {"IsVideoAdCallForDoubleReward", true}};
    // With every flag set parking wins, and rescue comes before the double reward. A HUD with no
    // flag gets no call.
    const Case cases[] = {
        {"main menu", true, false, {}, {"MainMenu.ShowNotificationWithScale /Menu/EarnedMsg"}, 500},
        {"only fuel", false, true, {{"IsVideoAdCallForFuel", true}}, {"PlayUI.GoforFuelRefillAfterAd"}, 0},
        {"only parking",
         false,
         true,
         {{"IsVideoAdCallForParking", true}},
         {"PlayUI.GoforAutoParkingAfterAd"},
         0},
        {"only double",
         false,
         true,
         {{"IsVideoAdCallForDoubleReward", true}},
         {"PlayUI.GoforDoubleReward"},
         0},
        {"no flag", false, true, Json::object(), {}, 0},
        {"every flag: parking first", false, true, all, {"PlayUI.GoforAutoParkingAfterAd"}, 0},
        {"rescue before double",
         false,
         true,
         {{"IsVideoAdCallForRescue", true}, {"IsVideoAdCallForDoubleReward", true}},
         {"PlayUI.GoforRescueAfterAd"},
         0},
        {"menu and hud",
         true,
         true,
         {{"IsVideoAdCallForDoubleReward", true}},
         {"MainMenu.ShowNotificationWithScale /Menu/EarnedMsg", "PlayUI.GoforDoubleReward"},
         500},
        {"neither", false, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MakeWorld();
        CallSink()->clear();
        Json objects = Json::array({GameManagerObject(), ManagerObject()});
        if (c.menu) {
            objects.push_back(MenuObject());
        }
        if (c.hud) {
            objects.push_back(HudObject(c.flags));
        }
        Load(objects);
        engine->Frame(kFrame);  // the game manager starts
        // Read after the game manager's first frame, so that the difference measured below is the
        // payout alone.
        const int coins = Coins();
        // Gives the result directly, without a video, so only the routing is tested here.
        manager().RewardedVideoAdResult(true);
        EXPECT_EQ(calls(), c.expected);
        EXPECT_EQ(Coins(), coins + c.coins);
        const PrefMap saved = engine->prefs().ReadSaved();
        // "Curreny" is the key as the game stores it, so the spelling must stay the same here. It
        // has to be present even in the cases that pay nothing.
        ASSERT_EQ(saved.count("Curreny"), 1u);
        EXPECT_EQ(std::get<int32_t>(saved.at("Curreny")), coins + c.coins) << "coins are stored at once";
    }
}

// The HUD is flagged for fuel in every case, so a controller wrongly taken as alive would be
// called and leave a line in the sink.
TEST_F(AdsManagerTest, AControllerThatIsNotAliveGetsNothing) {
    // Fixture: the test PlayUI, connected when it wakes; Unconnected: a PlayUI class that never connects;
    // Asleep: the test PlayUI on an object switched off in the scene, so it never wakes.
    enum class PlayUIClass { Fixture, Unconnected, Asleep };
    struct Case {
        const char* label;
        PlayUIClass playUI;
        std::function<void(Engine&)> prepare;
    };
    // Destroy only marks the object and FlushDestroyed removes it. The second case leaves out the
    // flush: a HUD that is still in the world but marked must already count as gone.
    const Case cases[] = {
        {"destroyed hud", PlayUIClass::Fixture,
         [](Engine& e) {
             e.world().Destroy(e.world().FindByPath("/Hud"));
             e.world().FlushDestroyed();
         }},
        {"hud being destroyed", PlayUIClass::Fixture,
         [](Engine& e) { e.world().Destroy(e.world().FindByPath("/Hud")); }},
        {"a hud that never connects", PlayUIClass::Unconnected, [](Engine&) {}},
        {"a hud that never woke", PlayUIClass::Asleep, [](Engine&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaves the controllers unregistered, because the cases need different classes for the
        // scene's "PlayUI" type.
        MakeWorld(false);
        CallSink()->clear();
        Json objects = Json::array({GameManagerObject(), ManagerObject(), Json{{"name", "Spare"}}});
        if (c.playUI == PlayUIClass::Unconnected) {
            engine->registry().Register<PlayUIWithoutInstance>();
        } else {
            engine->registry().Register<PlayUIFixture>();
        }
        Json hud = HudObject({{"IsVideoAdCallForFuel", true}});
        if (c.playUI == PlayUIClass::Asleep) {
            hud["active"] = false;
        }
        objects.push_back(hud);
        Load(objects);
        c.prepare(*engine);
        // Both outcomes are tried, as a payout and a missing ad reach the HUD by different
        // methods.
        manager().RewardedVideoAdResult(true);
        manager().RewardedVideoAdResult(false);
        EXPECT_TRUE(calls().empty());
    }
}

// ---------------------------------------------------------------- one per run

TEST_F(AdsManagerTest, ASecondManagerInAReloadedSceneDestroysItselfAndTheFirstKeepsItsSlots) {
    // Loads a scene with a manager, then loads it again. The first manager persists across scenes,
    // so the second load brings a copy beside it.
    Load(Json::array({ManagerObject()}), AdFill::Fill, "Loading");
    StepSeconds(*engine, AdNetwork::kLoadSeconds);
    AdsManager* first = &manager();
    // The ids are noted before the reload; if the copy replaced a view or the interstitial, the id
    // would change.
    const int slot0 = Slot(0)->Id();
    const int slot1 = Slot(1)->Id();
    const int interstitial = first->Interstitial()->Id();
    // Emptied so that any record found after the reload must come from the copy.
    network().TakeEvents();

    ASSERT_TRUE(engine->LoadSceneNow("Loading"));
    const auto managers = engine->world().FindByName("AdsManager");
    // The copy is already gone when LoadSceneNow returns; no frame is needed to clear it away.
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &first->gameObject());
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(Slot(0)->Id(), slot0);
    EXPECT_EQ(Slot(1)->Id(), slot1);
    EXPECT_TRUE(Slot(0)->HasAd());
    EXPECT_EQ(first->Interstitial()->Id(), interstitial);
    EXPECT_TRUE(network().Events().empty()) << "the copy made no ad objects and no requests";

    first->ShowInterstitial();
    // The copy's panel had the same scene path, so the first manager must hold on to its own
    // object and not end up with one that was destroyed.
    EXPECT_TRUE(first->AdMayAppearPanel.Get() != nullptr && first->AdMayAppearPanel->activeSelf())
        << "the first keeps its own notice";
}

TEST_F(AdsManagerTest, InstanceMakesAFreshManagerWhenNoneIsLive) {
    Load(Json::array({Json{{"name", "Thing"}}}));
    // Looked up by name first, since Instance() itself would make the manager this line says is
    // absent.
    EXPECT_TRUE(engine->world().FindByName("AdsManager").empty());
    AdsManager* made = AdsManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "AdsManager");
    EXPECT_TRUE(made->gameObject().IsPersistent());
    EXPECT_EQ(AdsManager::Instance(), made);
    // The automation's reflected "Instance" must give the same object and not make another.
    EXPECT_EQ(engine->registry().Find("AdsManager")->FindStatic("Instance")->get(), made);
    const auto& lines = engine->log().Unread();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "No Banner"), 1);
    // A manager made in code has no scene values: its slots are unset and its unit ids are blank,
    // yet the rest of waking has run.
    EXPECT_FALSE(made->BannerHandler);
    ASSERT_NE(made->Interstitial(), nullptr);
    EXPECT_EQ(made->Interstitial()->UnitId(), "");
    made->ShowBanner(0);
    made->ShowBigBanner();
    made->DestroyAllBanners();
    EXPECT_TRUE(network().Banners().empty()) << "no slots: the banner calls do nothing";

    made->ShowInterstitial();  // no notice panel: the turn still ends
    // Covers both ways a turn can end: two seconds when an ad is shown, three when none is ready.
    StepSeconds(*engine, 3.0);
    EXPECT_TRUE(made->MoveOnAfterAd());

    // "Scene" holds no manager, so the one found afterwards can only have been carried over.
    ASSERT_TRUE(engine->LoadSceneNow("Scene"));
    EXPECT_EQ(AdsManager::Instance(), made) << "kept across scene loads";
    // The handle turns false when its object is destroyed; the raw pointer `made` must not be read
    // after that.
    Handle<AdsManager> old(made);
    engine->world().Destroy(&made->gameObject());
    engine->world().FlushDestroyed();
    EXPECT_FALSE(old);
    AdsManager* again = AdsManager::Instance();
    ASSERT_NE(again, nullptr);
    // Counts managers instead of comparing `again` with `made`, as the new object may lie at the
    // old address.
    EXPECT_EQ(engine->world().FindByName("AdsManager").size(), 1u);
}

// The driver runs operations by text, such as "AdsManager.ShowRewardedVideoAd", so a method that
// loses its registration would still compile but fail there. A new public operation belongs in
// this list.
TEST_F(AdsManagerTest, EveryPublicOperationCanBeRunByName) {
    Load(Json::array({ManagerObject()}));
    const ComponentClass& cls = manager().GetClass();
    for (const char* op :
         {"ShowBanner", "HideBanner", "DestroyBanner", "ShowBigBanner", "HideBigBanner", "DestroyAllBanners",
          "InitInterstitial", "ShowInterstitial", "AfterAd", "MoveOnAfterAd", "RequestRewardBasedVideo",
          "ShowRewardedVideoAd", "RewardedVideoAdResult"}) {
        EXPECT_NE(cls.FindOp(op), nullptr) << op;
    }
    const OpResult before = cls.FindOp("MoveOnAfterAd")->invoke(manager(), Json::array());
    ASSERT_TRUE(before.ok && before.value);
    EXPECT_EQ(*before.value, false);
    // AfterAd ends the turn by hand, which is why MoveOnAfterAd changes from false to true with no
    // step in between.
    EXPECT_TRUE(cls.FindOp("AfterAd")->invoke(manager(), Json::array()).ok);
    EXPECT_EQ(*cls.FindOp("MoveOnAfterAd")->invoke(manager(), Json::array()).value, true);
    EXPECT_TRUE(cls.FindOp("ShowBanner")->invoke(manager(), Json::array({0})).ok);
    EXPECT_TRUE(Slot(0)->IsShown());
    // Arguments are checked by type: the number 0 is taken as an index, the string "0" is refused
    // and not converted.
    EXPECT_FALSE(cls.FindOp("ShowBanner")->invoke(manager(), Json::array({"0"})).ok);
}

TEST(AdsManagerLoadingScene, TheLoadingSceneCarriesTheManagerWithTwoSlotsAndAHiddenNotice) {
    // No assets directory is given, so this loads the Loading scene from the engine's default
    // assets and not one written by a test.
    auto engine = MakeEngine();
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Loading", &error)) << error;
    AdsManager* manager = AdsManager::Instance();
    ASSERT_EQ(engine->world().FindByName("AdsManager").size(), 1u);
    // Instance() would make a manager if the scene had none, but such a manager has no slots, so
    // this also shows that it came from the scene.
    ASSERT_TRUE(manager->BannerHandler);
    ASSERT_EQ(manager->BannerHandler->size(), 2u);
    const BannerClass& standard = (*manager->BannerHandler)[0];
    const BannerClass& big = (*manager->BannerHandler)[1];
    EXPECT_EQ(standard.BannerSize(), AdSize::Banner());
    EXPECT_EQ(standard.BannerPosition(), AdPosition::Bottom);
    EXPECT_EQ(big.BannerSize(), AdSize::MediumRectangle());
    EXPECT_EQ(big.BannerPosition(), AdPosition::Center);
    // The ids are only required to be present and different, so the scene's values can change
    // without touching this test.
    EXPECT_FALSE(standard.Id.empty());
    EXPECT_NE(standard.Id, big.Id);
    EXPECT_FALSE(manager->InterstitialAdId.empty());
    EXPECT_FALSE(manager->RewardedVideoId.empty());
    GameObject* notice = manager->AdMayAppearPanel.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_TRUE(notice->IsPersistent()) << "the notice goes with the manager across scenes";
    ASSERT_NE(notice->GetComponent<Text>(), nullptr);
    EXPECT_EQ(notice->GetComponent<Text>()->text, "An ad may appear");
}

}  // namespace
}  // namespace qs::test
