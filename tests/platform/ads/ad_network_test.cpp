// The stand-in ad network: loads in real time, fill and no fill, test ads on the overlay with their
// notifications, banner views, event records and the network's life per engine.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Timed checks come in pairs built on this step: the first stops one frame short of a deadline and
// expects no change, the second adds kFrame and expects the change. That pins an event to a single
// frame rather than to "some time later".
constexpr double kFrame = 1.0 / 60.0;

// The records of one event name (and kind, when given), oldest first.
std::vector<Json> Named(const Json& events, const std::string& event, const std::string& kind = "") {
    // The matches are copied, so a result stays usable after the network's own records have been
    // taken or added to.
    std::vector<Json> out;
    for (const Json& e : events) {
        // With an empty kind the record's kind is not looked up at all, so the event name alone
        // decides.
        if (e["event"] == event && (kind.empty() || e["kind"] == kind)) {
            out.push_back(e);
        }
    }
    return out;
}

// Every notification of the rewarded video, as "Name" or "Name:detail", in delivery order.
void Listen(RewardedVideoAd& video, const Object& listener, std::vector<std::string>* heard) {
    video.OnAdLoaded.Connect(listener,
                             [heard](RewardedVideoAd&, const AdEventArgs&) { heard->push_back("Loaded"); });
    video.OnAdFailedToLoad.Connect(listener, [heard](RewardedVideoAd&, const AdError& e) {
        heard->push_back("FailedToLoad:" + e.message);
    });
    video.OnAdOpening.Connect(listener,
                              [heard](RewardedVideoAd&, const AdEventArgs&) { heard->push_back("Opening"); });
    video.OnAdStarted.Connect(listener,
                              [heard](RewardedVideoAd&, const AdEventArgs&) { heard->push_back("Started"); });
    video.OnAdRewarded.Connect(listener, [heard](RewardedVideoAd&, const RewardItem& r) {
        // The cast drops any fraction and keeps the text short: a reward of 1 coin reads
        // "Rewarded:coins:1".
        heard->push_back("Rewarded:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
    });
    video.OnAdClosed.Connect(listener,
                             [heard](RewardedVideoAd&, const AdEventArgs&) { heard->push_back("Closed"); });
    video.OnAdLeavingApplication.Connect(
        listener, [heard](RewardedVideoAd&, const AdEventArgs&) { heard->push_back("LeftApplication"); });
}

class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeEngine({.assetsDir = assets.path()});
        // The scene file has to exist before the load below, which finds it by name in the assets
        // folder.
        WriteScene(assets.path(), "Empty", Json::array({Json{{"name", "Thing"}}}));
        ASSERT_TRUE(engine->LoadSceneNow("Empty"));
        // This first call makes the network and its overlay, so the tests can look up the screen
        // straight away. The pointer is borrowed and is valid as long as the engine.
        network = &engine->adNetwork();
    }
    // The lookup also finds the screen while it is inactive, which is how the tests can read
    // activeSelf() as false when no ad shows.
    GameObject* Screen() const { return engine->world().FindByPath("/AdOverlay/Screen"); }
    // Gives null when the object is absent, so a test can assert on the button instead of
    // crashing.
    Button* CloseButton() const {
        GameObject* o = engine->world().FindByPath("/AdOverlay/Screen/Close");
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // A loaded interstitial, or a loaded video, ready to show.
    std::unique_ptr<InterstitialAd> LoadedInterstitial(const std::string& unit = "unit-i") {
        auto ad = network->CreateInterstitial(unit);
        ad->LoadAd({});
        StepSeconds(*engine, AdNetwork::kLoadSeconds);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    RewardedVideoAd& LoadedVideo(const std::string& unit = "unit-v") {
        // The shared pointer returned here is a temporary, so the reference relies on the network
        // keeping its own share of the video. Repeated calls load this one video again, whereas
        // each call of LoadedInterstitial makes a new ad.
        RewardedVideoAd& video = *network->RewardedVideo();
        video.LoadAd({}, unit);
        StepSeconds(*engine, AdNetwork::kLoadSeconds);
        EXPECT_TRUE(video.IsLoaded());
        return video;
    }

    TempDir assets;
    // Members are destroyed in reverse order: the listener drops its connections first, then the
    // engine goes, and the assets folder it was given goes last.
    std::unique_ptr<Engine> engine;
    Object listener;  // owns the test's connections to the video's notifications
    AdNetwork* network = nullptr;
};

// One ad object of each kind behind the same load call.
struct Loadable {
    std::unique_ptr<AdObject> owned;  // banner views and interstitials belong to the caller
    AdObject* object = nullptr;       // what is loaded
    // Hides the difference in signatures: the video takes its unit with each load, the other two
    // kinds take it when they are created.
    std::function<void(const AdRequest&)> load;
};

// The load function and `object` both hold a raw pointer taken before ownership moves into
// `owned`. Moving a unique_ptr does not move the ad itself, so the pointer stays right when the
// struct is returned, but the load function must not be called once the struct has been destroyed.
Loadable MakeLoadable(AdNetwork& network, AdKind kind) {
    Loadable l;
    switch (kind) {
        case AdKind::Banner: {
            auto view = network.CreateBanner("unit-b", AdSize::Banner(), AdPosition::Bottom);
            BannerView* raw = view.get();
            l.load = [raw](const AdRequest& r) { raw->LoadAd(r); };
            l.object = raw;
            l.owned = std::move(view);
            break;
        }
        case AdKind::Interstitial: {
            auto ad = network.CreateInterstitial("unit-i");
            InterstitialAd* raw = ad.get();
            l.load = [raw](const AdRequest& r) { raw->LoadAd(r); };
            l.object = raw;
            l.owned = std::move(ad);
            break;
        }
        case AdKind::Rewarded: {
            // `owned` stays empty for this kind: the network holds the video, so it outlives the
            // Loadable and is the same object in every round of a loop.
            RewardedVideoAd* raw = network.RewardedVideo().get();
            l.load = [raw](const AdRequest& r) { raw->LoadAd(r, "unit-v"); };
            l.object = raw;
            break;
        }
    }
    return l;
}

constexpr AdKind kAllKinds[] = {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded};

TEST_F(AdNetworkTest, LoadsCompleteHalfASecondOfRealTimeLaterDuringAFrameEvenWhileTheGameIsPaused) {
    // Game time stands still for the whole test, as the last check confirms, so a load counted in
    // game time would not complete.
    engine->clock().timeScale = 0;
    for (AdKind kind : kAllKinds) {
        SCOPED_TRACE(AdKindName(kind));
        network->TakeEvents();
        Loadable l = MakeLoadable(*network, kind);
        // The clock runs on from round to round, so the expected time is relative: the first load
        // is asked for at 0 and done at 0.5, the second asked for at 0.5 and done at 1.0.
        const double asked = engine->clock().realTime;
        l.load({});
        EXPECT_TRUE(l.object->IsLoading());
        EXPECT_FALSE(l.object->IsLoaded()) << "never inside the load call";
        // A frame of zero length gives the network a chance to run without bringing the deadline
        // nearer, which separates "on the next frame" from "after the load time".
        engine->Frame(0.0);
        EXPECT_FALSE(l.object->IsLoaded()) << "a frame without time passing";
        // Half a second less one frame is about 0.483 s, the last moment at which the ad must
        // still be loading.
        StepSeconds(*engine, AdNetwork::kLoadSeconds - kFrame);
        EXPECT_FALSE(l.object->IsLoaded());
        StepSeconds(*engine, kFrame);
        EXPECT_TRUE(l.object->IsLoaded());
        EXPECT_FALSE(l.object->IsLoading());
        const auto loaded = Named(network->Events(), "loaded", AdKindName(kind));
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_NEAR(loaded[0]["time"].get<double>(), asked + AdNetwork::kLoadSeconds, 1e-6);
        EXPECT_EQ(loaded[0]["id"], l.object->Id());
    }
    EXPECT_EQ(engine->clock().gameTime, 0.0);
}

TEST_F(AdNetworkTest, NoFillFailsEveryLoadWithANotificationAndNothingIsEverLoaded) {
    network->SetFill(AdFill::NoFill);
    std::vector<std::string> heard;
    // The listener is on the video alone, so the banner's and the interstitial's failures do not
    // reach it and exactly one message is expected after all three rounds.
    Listen(*network->RewardedVideo(), listener, &heard);
    for (AdKind kind : kAllKinds) {
        SCOPED_TRACE(AdKindName(kind));
        Loadable l = MakeLoadable(*network, kind);
        l.load({});
        // Four times the load time, so a second attempt or a late success would show up in the
        // records.
        StepSeconds(*engine, 2.0);
        EXPECT_FALSE(l.object->IsLoaded());
        EXPECT_FALSE(l.object->IsLoading());
        const auto failed = Named(network->Events(), "load_failed", AdKindName(kind));
        // Records pile up over the rounds here. The filter by kind keeps this count at one, while
        // the check for "loaded" below has no kind and so covers the earlier rounds too.
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0]["error"], "no fill");
        EXPECT_TRUE(Named(network->Events(), "loaded").empty());
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"FailedToLoad:no fill"}));
    EXPECT_FALSE(network->RewardedVideo()->Show());
    EXPECT_FALSE(network->OnScreen().has_value());
}

TEST_F(AdNetworkTest, TheVideosLoadNotificationsArriveDuringAFrame) {
    std::vector<std::string> heard;
    Listen(*network->RewardedVideo(), listener, &heard);
    network->RewardedVideo()->LoadAd({}, "unit-v");
    StepSeconds(*engine, AdNetwork::kLoadSeconds - kFrame);
    EXPECT_TRUE(heard.empty());
    StepSeconds(*engine, kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"Loaded"}));
    // The video has no unit of its own from creation; it reports the one given with its load.
    EXPECT_EQ(network->RewardedVideo()->UnitId(), "unit-v");
}

TEST_F(AdNetworkTest, RequestRecordsCarryTheUnitTheKindTheBirthdayTheChildDirectedMarkAndTheExtras) {
    struct Case {
        const char* label;
        AdRequest request;
        Json expected;  // birthday, child_directed, extras
    };
    // An undeclared field is recorded as null rather than left out, which keeps "not declared"
    // apart from a declared false. Dates are padded with zeros, so year 1985, month 1, day 1
    // becomes "1985-01-01".
    const Case cases[] = {
        {"nothing declared", AdRequest{},
         Json{{"birthday", nullptr}, {"child_directed", nullptr}, {"extras", Json::object()}}},
        {"everything declared", AdRequest{AdDate{1985, 1, 1}, false, {{"max_ad_content_rating", "MA"}}},
         Json{{"birthday", "1985-01-01"},
              {"child_directed", false},
              {"extras", {{"max_ad_content_rating", "MA"}}}}},
        {"child-directed with two extras", AdRequest{std::nullopt, true, {{"npa", "1"}, {"tag", "x"}}},
         Json{{"birthday", nullptr}, {"child_directed", true}, {"extras", {{"npa", "1"}, {"tag", "x"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (AdKind kind : kAllKinds) {
            // The request count below has no kind filter, so the records of the previous round,
            // including the destruction of its ad object, have to be cleared first.
            network->TakeEvents();
            Loadable l = MakeLoadable(*network, kind);
            l.load(c.request);
            // No frame has run since the load call: the request is recorded inside the call
            // itself, unlike its outcome.
            const auto requests = Named(network->Events(), "request");
            ASSERT_EQ(requests.size(), 1u);
            const Json& r = requests[0];
            EXPECT_EQ(r["kind"], AdKindName(kind));
            EXPECT_EQ(r["unit"], l.object->UnitId());
            EXPECT_EQ(r["id"], l.object->Id());
            EXPECT_EQ(r["birthday"], c.expected["birthday"]);
            EXPECT_EQ(r["child_directed"], c.expected["child_directed"]);
            EXPECT_EQ(r["extras"], c.expected["extras"]);
        }
    }
}

TEST_F(AdNetworkTest, AReloadDropsTheLoadInFlightAndALoadForAReleasedObjectCompletesNowhere) {
    auto ad = network->CreateInterstitial("unit-i");
    ad->LoadAd({});
    // The first load is due at 0.5 s. Asking again at 0.3 s moves the due time to 0.8 s.
    StepSeconds(*engine, 0.3);
    ad->LoadAd({});
    // Brings the clock to about 0.517 s, just past the moment when the dropped load would have
    // completed.
    StepSeconds(*engine, AdNetwork::kLoadSeconds - 0.3 + kFrame);
    EXPECT_FALSE(ad->IsLoaded()) << "the first load was dropped";
    StepSeconds(*engine, 0.3);
    EXPECT_TRUE(ad->IsLoaded());
    const auto loaded = Named(network->Events(), "loaded");
    // A single record at 0.8 s shows that the first load left no trace, neither at its own time
    // nor together with the second.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NEAR(loaded[0]["time"].get<double>(), 0.8, 1e-6);

    auto gone = network->CreateInterstitial("unit-gone");
    // The id has to be read while the object still exists; the checks below look for it in the
    // records after the release.
    const int goneId = gone->Id();
    gone->LoadAd({});
    // Released with its load still in flight. The second that follows is twice the load time, so a
    // completion that outlived the object would be recorded by then.
    gone.reset();
    StepSeconds(*engine, 1.0);
    for (const Json& e : Named(network->Events(), "loaded")) {
        EXPECT_NE(e["id"], goneId);
    }
    const auto destroyed = Named(network->Events(), "destroy", "interstitial");
    // The first interstitial is still held by `ad`, so the one destruction on record belongs to
    // the released object.
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0]["id"], goneId);
}

TEST_F(AdNetworkTest, InitialisingCompletesDuringTheNextFrame) {
    int completed = 0;
    network->Initialize([&] { ++completed; });
    // The state changes inside the call while the callback waits for a frame, so code that runs
    // straight after Initialize sees true before its callback has been called.
    EXPECT_TRUE(network->Initialized());
    EXPECT_EQ(completed, 0);
    engine->Frame(kFrame);
    EXPECT_EQ(completed, 1);
    StepSeconds(*engine, 1.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Named(network->Events(), "init").size(), 1u);
}

TEST_F(AdNetworkTest, AVideoWatchedToItsEndPaysAndThenClosesAndTheOverlayShowsOnlyMeanwhile) {
    RewardedVideoAd& video = LoadedVideo();
    std::vector<std::string> heard;
    // Connected after the video has loaded, so the list starts with what showing it causes and
    // holds no "Loaded".
    Listen(video, listener, &heard);
    // With game time stopped, the video's length, its reward and its closing all have to be driven
    // by real time.
    engine->clock().timeScale = 0;
    ASSERT_FALSE(Screen()->activeSelf());
    const double shownAt = engine->clock().realTime;
    ASSERT_TRUE(video.Show());
    EXPECT_FALSE(video.IsLoaded()) << "a shown video is used up";
    EXPECT_FALSE(video.Show());
    EXPECT_TRUE(Screen()->activeSelf());
    EXPECT_NE(Screen()->GetComponent<Text>()->text.find("rewarded video"), std::string::npos);
    EXPECT_TRUE(heard.empty()) << "notifications wait for a frame";
    engine->Frame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"Opening", "Started"}));
    // One frame has already run since Show, so two are taken off to stop one frame before the end:
    // 1 + (N - 2) = N - 1 frames.
    StepSeconds(*engine, AdNetwork::kVideoSeconds - 2 * kFrame);
    EXPECT_TRUE(Screen()->activeSelf());
    EXPECT_EQ(heard.size(), 2u);
    StepSeconds(*engine, kFrame);
    // The order is part of the contract: the reward arrives before the close, both in the frame
    // that ends the video, so a game can settle the payment before it reacts to the ad being gone.
    EXPECT_EQ(heard, (std::vector<std::string>{"Opening", "Started", "Rewarded:coins:1", "Closed"}));
    EXPECT_FALSE(Screen()->activeSelf());
    EXPECT_FALSE(network->OnScreen().has_value());

    const auto reward = Named(network->Events(), "reward");
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_EQ(reward[0]["amount"], AdNetwork::kRewardAmount);
    EXPECT_EQ(reward[0]["type"], "coins");
    const auto close = Named(network->Events(), "close");
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0]["watched"], true);
    EXPECT_NEAR(close[0]["time"].get<double>(), shownAt + AdNetwork::kVideoSeconds, 1e-6);
}

TEST_F(AdNetworkTest, AVideoClosedBeforeItsEndThroughTheOverlaysButtonPaysNothing) {
    RewardedVideoAd& video = LoadedVideo();
    std::vector<std::string> heard;
    Listen(video, listener, &heard);
    ASSERT_NE(CloseButton(), nullptr);
    EXPECT_FALSE(CloseButton()->Click()) << "the close control is off screen while no ad shows";
    ASSERT_TRUE(video.Show());
    StepSeconds(*engine, 2.0);
    std::string error;
    ASSERT_TRUE(CloseButton()->Click(&error)) << error;
    // Checked without running a frame: the click takes the overlay down at once, while the
    // "Closed" notification still has to wait for the next frame.
    EXPECT_FALSE(Screen()->activeSelf());
    // Runs well past the moment when the video would have ended, so an end still pending after the
    // early close would pay out here.
    StepSeconds(*engine, AdNetwork::kVideoSeconds);
    EXPECT_EQ(heard, (std::vector<std::string>{"Opening", "Started", "Closed"}));
    EXPECT_TRUE(Named(network->Events(), "reward").empty());
    const auto close = Named(network->Events(), "close");
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0]["watched"], false);
}

TEST_F(AdNetworkTest, AnInterstitialShowsOnlyWhenLoadedAndLeavesByItselfOrAtOnceByItsCloseControl) {
    auto notLoaded = network->CreateInterstitial("unit-i");
    EXPECT_FALSE(notLoaded->Show());
    EXPECT_FALSE(Screen()->activeSelf());
    // A refused Show leaves no record, so "show" records count ads that really went on screen.
    EXPECT_TRUE(Named(network->Events(), "show").empty());

    struct Case {
        const char* label;
        bool closeAtOnce;
        bool watched;
        // Read for the ad that is left to run; the one closed at once does not wait.
        double leavesAfter;
    };
    const Case cases[] = {{"left to run", false, true, AdNetwork::kInterstitialSeconds},
                          {"closed at once", true, false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Showing uses an ad up, so each round loads a new one. Its creation and load records, and
        // those of the round before, are then cleared so that one close is expected.
        auto ad = LoadedInterstitial();
        network->TakeEvents();
        ASSERT_TRUE(ad->Show());
        EXPECT_FALSE(ad->IsLoaded());
        EXPECT_TRUE(Screen()->activeSelf());
        EXPECT_NE(Screen()->GetComponent<Text>()->text.find("interstitial"), std::string::npos);
        if (c.closeAtOnce) {
            EXPECT_TRUE(network->CloseShownAd());
        } else {
            // Stops one frame before the interstitial's full time; the next frame has to take it
            // off screen.
            StepSeconds(*engine, c.leavesAfter - kFrame);
            EXPECT_TRUE(Screen()->activeSelf());
            StepSeconds(*engine, kFrame);
        }
        EXPECT_FALSE(Screen()->activeSelf());
        const auto close = Named(network->Events(), "close", "interstitial");
        ASSERT_EQ(close.size(), 1u);
        EXPECT_EQ(close[0]["watched"], c.watched);
        EXPECT_FALSE(network->CloseShownAd()) << "nothing left to close";
    }
}

TEST_F(AdNetworkTest, ShowingASecondAdClosesTheFirstUnwatched) {
    auto interstitial = LoadedInterstitial();
    // Waiting for the video lets another half second pass, so the interstitial also has to stay
    // loaded until it is shown.
    RewardedVideoAd& video = LoadedVideo();
    ASSERT_TRUE(interstitial->Show());
    // Clears everything up to and including the interstitial's own "show". The two records left
    // are what the single call to video.Show() caused.
    network->TakeEvents();
    ASSERT_TRUE(video.Show());
    const Json events = network->Events();
    ASSERT_EQ(events.size(), 2u);
    // The close has to be recorded before the new show, so a reader of the records sees one ad on
    // screen at a time. No time passes between the two Show calls, hence unwatched.
    EXPECT_EQ(events[0]["event"], "close");
    EXPECT_EQ(events[0]["kind"], "interstitial");
    EXPECT_EQ(events[0]["watched"], false);
    EXPECT_EQ(events[1]["event"], "show");
    EXPECT_EQ(events[1]["kind"], "rewarded");
    ASSERT_TRUE(network->OnScreen().has_value());
    EXPECT_EQ(network->OnScreen()->kind, AdKind::Rewarded);
}

TEST_F(AdNetworkTest, FollowingTheAdRaisesLeftApplicationAndTheAdStays) {
    RewardedVideoAd& video = LoadedVideo();
    std::vector<std::string> heard;
    Listen(video, listener, &heard);
    EXPECT_FALSE(network->LeaveApplication()) << "nothing on screen";
    ASSERT_TRUE(video.Show());
    Button* learnMore = engine->world().FindByPath("/AdOverlay/Screen/LearnMore")->GetComponent<Button>();
    ASSERT_TRUE(learnMore->Click());
    // The first frame since Show, so it delivers all three notifications together, in the order in
    // which their causes happened.
    engine->Frame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"Opening", "Started", "LeftApplication"}));
    EXPECT_TRUE(Screen()->activeSelf());
    EXPECT_EQ(Named(network->Events(), "leave_application").size(), 1u);
}

TEST_F(AdNetworkTest, BannerViewsAreQueryableFromCreationToDestruction) {
    auto view = network->CreateBanner("unit-b", AdSize::LargeBanner(), AdPosition::TopLeft);
    ASSERT_EQ(network->Banners().size(), 1u);
    // The list holds the very object the caller owns, so a view can be found there without an ad
    // and before any load.
    EXPECT_EQ(network->Banners()[0], view.get());
    EXPECT_TRUE(view->IsShown()) << "a new view is set to show";
    EXPECT_FALSE(view->IsOnScreen()) << "but has no ad yet";
    view->LoadAd({});
    StepSeconds(*engine, AdNetwork::kLoadSeconds);
    EXPECT_TRUE(view->HasAd());
    EXPECT_TRUE(view->IsOnScreen());
    // Hiding keeps the loaded ad: Show brings the view back on screen without another load.
    view->Hide();
    EXPECT_FALSE(view->IsOnScreen());
    view->Show();
    EXPECT_TRUE(view->IsOnScreen());
    EXPECT_EQ(view->Position(), AdPosition::TopLeft);
    EXPECT_EQ(view->Size(), AdSize::LargeBanner());

    // Destroy ends the view for the network while the C++ object stays with the caller, so its
    // methods can still be called and have to do nothing.
    view->Destroy();
    EXPECT_TRUE(view->IsDestroyed());
    EXPECT_FALSE(view->IsOnScreen());
    EXPECT_TRUE(network->Banners().empty());
    view->Show();
    EXPECT_FALSE(view->IsShown()) << "a destroyed view does nothing";

    std::vector<std::string> sequence;
    for (const Json& e : network->Events()) {
        if (e["kind"] == "banner") {
            sequence.push_back(e["event"].get<std::string>());
        }
    }
    // There is one "show", from the call after Hide. Neither the initial shown state nor the call
    // on the destroyed view adds a record.
    EXPECT_EQ(sequence, (std::vector<std::string>{"create", "request", "loaded", "hide", "show", "destroy"}));
    const Json create = Named(network->Events(), "create", "banner")[0];
    EXPECT_EQ(create["size"], Json::array({320, 100}));
    EXPECT_EQ(create["position"], "top_left");
    EXPECT_EQ(create["adaptive"], false);
}

TEST_F(AdNetworkTest, BannerSizesResolveAgainstTheScreen) {
    struct Case {
        const char* label;
        int screenWidth, screenHeight;
        AdSize asked;
        AdSize made;
    };
    // The adaptive rows agree with 15 percent of the shorter side, held between 50 and 90: 360
    // gives 54 in both orientations, 240 gives 36 and is raised to 50, 800 gives 120 and is cut to
    // 90. The width is the full screen width.
    const Case cases[] = {
        {"preset", 640, 360, AdSize::MediumRectangle(), AdSize{300, 250, false}},
        {"custom", 640, 360, AdSize::Custom(200, 70), AdSize{200, 70, false}},
        {"adaptive landscape phone", 640, 360, AdSize::AdaptiveFullWidth(), AdSize{640, 54, true}},
        {"adaptive portrait phone", 360, 640, AdSize::AdaptiveFullWidth(), AdSize{360, 54, true}},
        {"adaptive small screen", 320, 240, AdSize::AdaptiveFullWidth(), AdSize{320, 50, true}},
        {"adaptive tablet", 1280, 800, AdSize::AdaptiveFullWidth(), AdSize{1280, 90, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set before the view is made, because the view's size is expected to be resolved on
        // creation.
        network->SetScreenSize(c.screenWidth, c.screenHeight);
        EXPECT_EQ(network->Resolve(c.asked), c.made);
        auto view = network->CreateBanner("unit-b", c.asked, AdPosition::Bottom);
        EXPECT_EQ(view->Size(), c.made);
    }
    // The refusal keeps the previous screen, here the 1280 of the last row.
    network->SetScreenSize(0, 500);
    EXPECT_EQ(network->ScreenWidth(), 1280) << "a screen without width is refused";
}

TEST_F(AdNetworkTest, ABannerWithoutAreaFailsToLoad) {
    // Creation accepts the zero width; the size is rejected through the load, with its own error
    // text in place of "no fill".
    auto view = network->CreateBanner("unit-b", AdSize::Custom(0, 50), AdPosition::Bottom);
    view->LoadAd({});
    StepSeconds(*engine, 1.0);
    EXPECT_FALSE(view->HasAd());
    const auto failed = Named(network->Events(), "load_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["error"], "invalid size");
}

TEST_F(AdNetworkTest, TakingTheRecordsEmptiesThem) {
    // Held to the end of the test: releasing it would add a "destroy" record to a list that is
    // expected to be empty.
    auto ad = network->CreateInterstitial("unit-i");
    const Json taken = network->TakeEvents();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]["event"], "create");
    EXPECT_TRUE(network->Events().empty());
    EXPECT_TRUE(network->TakeEvents().empty());
}

TEST_F(AdNetworkTest, TheOverlayIsOnePersistentObjectWhoseButtonsRunItsOperations) {
    EXPECT_EQ(&engine->adNetwork(), network) << "one network per engine";
    ASSERT_TRUE(engine->LoadSceneNow("Empty"));
    // FindAdNetwork does not make a network, so one lost in the scene load would show as null here
    // rather than be quietly replaced.
    EXPECT_EQ(engine->FindAdNetwork(), network) << "the overlay survives scene loads";
    EXPECT_EQ(engine->world().FindByName("AdOverlay").size(), 1u);
    ASSERT_NE(CloseButton(), nullptr);
    // Checks what the button is wired to, the class name, the operation name and no arguments,
    // without pressing it.
    EXPECT_TRUE(CloseButton()->Runs("AdOverlay", "Close", Json::array()));
    EXPECT_NE(engine->registry().Find("AdOverlay"), nullptr);

    auto* overlay = engine->world().FindByPath("/AdOverlay")->GetComponent<AdOverlay>();
    auto ad = LoadedInterstitial();
    ASSERT_TRUE(ad->Show());
    EXPECT_TRUE(overlay->IsShowing());
    // Looks the operation up by name and invokes it through the class description, so renaming it
    // would break this lookup as well as the button's wiring.
    const OpInfo* close = overlay->GetClass().FindOp("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->invoke(*overlay, Json::array()).ok);
    EXPECT_FALSE(overlay->IsShowing());
}

TEST(AdNetworkLife, EachEngineHasItsOwnNetworkAndAdObjectsOutlivingItTurnInert) {
    TempDir assets;
    // Both are declared outside the block below so that they outlive the first engine and its
    // network.
    std::unique_ptr<InterstitialAd> survivor;
    std::shared_ptr<RewardedVideoAd> video;
    {
        auto first = MakeEngine({.assetsDir = assets.path()});
        EXPECT_EQ(first->FindAdNetwork(), nullptr) << "made on first use only";
        AdNetwork& network = first->adNetwork();
        // Changed from the default so that the second engine can show that it starts with its own
        // settings.
        network.SetFill(AdFill::NoFill);
        survivor = network.CreateInterstitial("unit-i");
        video = network.RewardedVideo();
    }
    // The network behind these objects has gone. Loads and shows have to end without effect rather
    // than reach for it.
    survivor->LoadAd({});
    EXPECT_FALSE(survivor->IsLoading());
    EXPECT_FALSE(survivor->Show());
    video->LoadAd({}, "unit-v");
    EXPECT_FALSE(video->IsLoading());
    EXPECT_FALSE(video->Show());

    auto second = MakeEngine({.assetsDir = assets.path()});
    AdNetwork& fresh = second->adNetwork();
    EXPECT_EQ(fresh.Fill(), AdFill::Fill) << "settings do not carry over";
    EXPECT_EQ(Named(fresh.Events(), "create").size(), 0u);
    // The old video is still held here, so its address cannot have been reused and different
    // pointers really mean different objects.
    EXPECT_NE(fresh.RewardedVideo(), video);
    // Destruction normally adds a "destroy" record. With its own network gone, the object must not
    // add one to the network that exists now.
    survivor.reset();
    EXPECT_TRUE(Named(fresh.Events(), "destroy").empty()) << "the old object reports nowhere";
}

}  // namespace
}  // namespace qs::test
