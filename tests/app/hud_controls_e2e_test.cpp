// The gameplay HUD's in-game controls on the real harbour, through the driver of the real program:
// what the HUD does when the scene loads, the tutorial, pause and resume, the HUD buttons, the rate link
// and the way home through the loading scene.

#include <gtest/gtest.h>

#include "support/driver_process.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Drives the HUD of the harbour scene by JSON commands to the driver program and checks panels,
// sounds, links and scene changes through what it reports back. SetUp starts the program on an
// empty data directory and loads the scene, so each test begins with fresh settings and the
// tutorial showing. The helpers all go through Send, which fails the test when a command is
// refused. Events pile up until they are read, so tests read them once to discard old ones before
// the action they want to observe.
class HudControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<DriverProcess>(
            std::vector<std::string>{"--data-dir", data.path().string(), "--quiet"});
        Send({{"cmd", "step"}, {"seconds", 0.1}});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the gameplay scene.
        ASSERT_EQ(Send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}})["scene"],
                  "GamePlay");
    }
    Json Send(const Json& request) {
        Json answer = driver->Send(request);
        // An answer with no "ok" field counts as refused. The failure is not fatal, so the answer
        // is still returned and the test carries on.
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    Json Object(const std::string& ref) { return Send({{"cmd", "get"}, {"ref", ref}})["object"]; }
    Json Value(const std::string& ref) { return Send({{"cmd", "get"}, {"ref", ref}})["value"]; }
    void Tap(const std::string& op) { Send({{"cmd", "tap"}, {"handler", "PlayUI." + op}}); }
    // A step of 0 seconds moves nothing on but still reports the state, which makes it a way to
    // read the clock; the scene's name is read in the same way below.
    double GameTime() { return Send({{"cmd", "step"}, {"seconds", 0}})["game_time"].get<double>(); }

    // Has to stay above driver: it is then destroyed after it, once the driver object no longer
    // needs the directory.
    TempDir data;
    std::unique_ptr<DriverProcess> driver;
};

TEST_F(HudControlsTest, TheSceneComesUpWithTheTutorialTheStoredControlAndTheMapASecondLater) {
    EXPECT_TRUE(Object("PlayUI.TutorialPanel")["active"]) << "never skipped on a fresh store";
    EXPECT_EQ(Value("SoundManager.backgroundLoop.volume"), 0.1) << "the music is lowered for play";
    Send({{"cmd", "step"}, {"seconds", 0.5}});
    // The stored scheme is the steering wheel (0).
    EXPECT_TRUE(Object("PlayUI.Steering")["active"]);
    EXPECT_FALSE(Object("PlayUI.Arrows")["active"]);
    EXPECT_FALSE(Object("PlayUI.RudderSlider")["active"]);
    EXPECT_FALSE(Object("PlayUI.MiniMapObject")["active"]);
    // 0.5 s and 0.6 s make 1.1 s since the scene came up, just past the second after which the map
    // shows; at 0.5 s it was still hidden.
    Send({{"cmd", "step"}, {"seconds", 0.6}});
    EXPECT_TRUE(Object("PlayUI.MiniMapObject")["active"]);
    EXPECT_TRUE(Object("PlayUI.MiniMapImage")["active"]);

    Tap("OnSkipTutorialClick");
    EXPECT_FALSE(Object("PlayUI.TutorialPanel")["active"]);
    const Json prefs = Send({{"cmd", "prefs"}});
    EXPECT_EQ(prefs["pending"]["TutorialSkipped"], 1) << "written, saved with the next save";
    EXPECT_EQ(Send({{"cmd", "call"}, {"op", "GameManager.GetTutorialStatus"}})["value"], 1);
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(HudControlsTest, PauseStopsGameTimeAndMutesAndResumeBringsBothBack) {
    Send({{"cmd", "step"}, {"seconds", 0.5}});
    // Clears the events of the scene's start, so that the first sound read below is the click on
    // pause.
    Send({{"cmd", "events"}});
    Tap("OnPauseButtonClick");
    EXPECT_TRUE(Object("PlayUI.PausePanel")["active"]);
    EXPECT_FALSE(Object("PlayUI.PlayPanel")["active"]);
    const double paused = GameTime();
    Send({{"cmd", "step"}, {"seconds", 2.0}});
    EXPECT_EQ(GameTime(), paused) << "game time stands still while paused";
    const Json events = Send({{"cmd", "events"}});
    // Fatal, because the lines below index the first sound.
    ASSERT_FALSE(events["sounds"].empty());
    EXPECT_EQ(events["sounds"][0]["clip"], "click");
    EXPECT_EQ(events["sounds"][0]["volume"], 0.0) << "the pause mutes the game in the frame of its click";
    bool interstitial = false;
    for (const Json& a : events["ads"]) {
        // Looks for the request and not for the showing, so the test does not depend on an ad
        // being displayed.
        interstitial = interstitial || (a["event"] == "request" && a["kind"] == "interstitial");
    }
    EXPECT_TRUE(interstitial) << "every pause takes an interstitial turn";

    Tap("OnResumeButtonClick");
    EXPECT_TRUE(Object("PlayUI.PlayPanel")["active"]);
    EXPECT_FALSE(Object("PlayUI.PausePanel")["active"]);
    Send({{"cmd", "step"}, {"seconds", 1.0}});
    // Measured from the paused time: the 2 s stepped during the pause must not be made up for,
    // only the 1 s after resuming counts.
    EXPECT_NEAR(GameTime() - paused, 1.0, 1e-6);
    Tap("OnShipHornButtonClick");
    Send({{"cmd", "step"}, {"seconds", 0.1}});
    const Json after = Send({{"cmd", "events"}});
    bool horn = false;
    for (const Json& s : after["sounds"]) {
        // The full volume matters as much as the clip, since it shows that resuming has lifted the
        // mute.
        horn = horn || (s["clip"] == "horn" && s["volume"] == 1.0);
    }
    EXPECT_TRUE(horn) << after.dump();
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(HudControlsTest, HeadlightsToggleTheRateLinkOpensAndHomeGoesThroughLoading) {
    Send({{"cmd", "step"}, {"seconds", 0.5}});
    Tap("OnHeadlightsOnOff");
    EXPECT_TRUE(Object("PlayUI.HeadlightButtonGlow")["active"]);
    EXPECT_TRUE(Object("Gameplay.Headlights")["active"]);
    // The same handler switches both ways, so the second tap has to turn off the glow, the lights
    // and the flag together.
    Tap("OnHeadlightsOnOff");
    EXPECT_FALSE(Object("PlayUI.HeadlightButtonGlow")["active"]);
    EXPECT_FALSE(Object("Gameplay.Headlights")["active"]);
    EXPECT_EQ(Value("PlayUI.IsHeadlightsOn"), false);

    Tap("OnChangeCameraButtonClick");
    // One tap leads from the first camera to the second, the one with the cockpit image.
    EXPECT_EQ(Object("PlayUI.CameraNumberText")["text"], "2");
    EXPECT_TRUE(Object("PlayUI.CockpitImage")["active"]);

    Tap("OnPauseButtonClick");
    Tap("RateUs");
    Send({{"cmd", "events"}});
    Tap("OnHomeButtonClick");
    // Long enough for the change to the loading scene to take effect, and short enough to catch
    // that scene before it leads on.
    Send({{"cmd", "step"}, {"seconds", 0.05}});
    EXPECT_EQ(Send({{"cmd", "step"}, {"seconds", 0}})["scene"], "Loading");
    // A fresh store: the intro shows first, then the loading routine leads to the menu.
    Send({{"cmd", "step"}, {"seconds", 1.5}});
    Send({{"cmd", "tap"}, {"handler", "LoadingGame.SkipIntro"}});
    Send({{"cmd", "step"}, {"seconds", 6.0}});
    EXPECT_EQ(Send({{"cmd", "step"}, {"seconds", 0}})["scene"], "MainMenu") << "through the loading routine";
    // The counterpart of the 0.1 that the gameplay scene sets.
    EXPECT_EQ(Value("SoundManager.backgroundLoop.volume"), 0.4) << "the music is back up for the menu";
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(HudControlsTest, TheRateLinkNamesTheStoreIdentifier) {
    Send({{"cmd", "step"}, {"seconds", 0.5}});
    // Leaves the tap on the rate button as the only source of links, so that exactly one is
    // expected.
    Send({{"cmd", "events"}});
    Tap("OnPauseButtonClick");
    Tap("RateUs");
    const Json links = Send({{"cmd", "events"}})["links"];
    ASSERT_EQ(links.size(), 1u) << links.dump();
    EXPECT_EQ(links[0], "market://details?id=com.quayside.harbour");
    EXPECT_EQ(driver->Quit(), 0);
}

}  // namespace
}  // namespace qs::test
