// The HUD's in-game controls: what it does as the scene wakes and starts, the steering control chosen
// from the stored scheme, the tutorial, pause and resume with the sound on and off, the way home, the
// headlights and the notices.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "front-end/sound_manager.h"
#include "gameplay/harbour_fixture.h"

namespace qs::test {
namespace {

// Drives the HUD as a player would, by tapping buttons and letting game time pass, then reads the
// result from scene objects, the clock, the audio listener and the preference store. The game
// manager, preferences and engine carry over from one Enter to the next within a test, so a test
// can leave state behind on purpose and must put back what would disturb its next case. Several
// tests skip the scene's first frame to separate what waking does from what that frame does.
class ControlsTest : public HarbourTest {
protected:
    float Listener() { return engine->audio().ListenerVolume(); }
};

TEST_F(ControlsTest, TheHudWakesToPlayWhateverThePreviousSceneLeft) {
    Enter({.ship = 0});
    Tap("/Hud/Play/PauseButton");
    gm().IsGameEnded = true;
    AdsManager::Instance()->ShowBigBanner();
    // Stops before the first frame, so the checks up to the next Frame call see what waking alone
    // resets: the pause, the ended game and the banner left above.
    Enter({.ship = 0}, /*runFirstFrame=*/false);
    EXPECT_EQ(engine->clock().timeScale, 1.0);
    EXPECT_FALSE(gm().IsGameEnded);
    EXPECT_FALSE(BigBannerShown());
    EXPECT_FLOAT_EQ(SoundManager::instance()->backgroundLoop->volume, 0.1f);
    EXPECT_TRUE(On("/Hud/Play"));
    EXPECT_FALSE(On("/Hud/Pause"));
    // A frame of zero length does the first frame's work without using up game time, so the
    // mini-map's delay is measured from here: off at 0.9 s, on at 1.0 s.
    engine->Frame(0.0);
    Run(0.9);
    EXPECT_FALSE(On("/Hud/Play/MiniMap"));
    Run(0.1);
    EXPECT_TRUE(On("/Hud/Play/MiniMap"));
    EXPECT_TRUE(On("/Hud/Play/MiniMap/Image"));
}

TEST_F(ControlsTest, TheTutorialShowsUntilItIsSkippedOnceAndNeverAfter) {
    Enter({.ship = 0});
    EXPECT_TRUE(On("/Hud/Tutorial")) << "never skipped";
    // A second entry with another ship shows that merely having seen the tutorial does not count
    // as skipping it.
    Enter({.ship = 1});
    EXPECT_TRUE(On("/Hud/Tutorial")) << "still never skipped";
    Tap("/Hud/Tutorial/Skip");
    EXPECT_FALSE(On("/Hud/Tutorial"));
    EXPECT_EQ(prefs().GetInt("TutorialSkipped", 0), 1);
    EXPECT_EQ(prefs().Pending().count("TutorialSkipped"), 1u) << "written, saved with the next save";
    for (const bool parking : {false, true}) {
        Enter({.ship = 0, .parking = parking});
        EXPECT_FALSE(On("/Hud/Tutorial"));
    }
}

// The stored scheme picks the control on screen and where the ship's steering comes from.
TEST_F(ControlsTest, TheStoredControlSchemeChoosesTheControlShownAndTheSteeringSource) {
    struct Case {
        std::string name;
        std::optional<int> stored;  // none: a fresh store
        bool wheel, arrows, slider;
        // The two sources hold values of opposite sign, so the resulting steer tells which one was
        // read.
        float steer;  // what the ship steers by: the axis holds 0.6, the slider's provider -0.4
    };
    const std::vector<Case> cases = {
        {"nothing stored: the steering wheel", std::nullopt, true, false, false, 0.6f},
        {"0: the steering wheel", 0, true, false, false, 0.6f},
        {"1: the arrow buttons", 1, false, true, false, 0.6f},
        {"2: the rudder slider", 2, false, false, true, -0.4f},
        // Any other value keeps the scheme in force at start-up, the arrows.
        {"7: the arrow buttons", 7, false, true, false, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored, so that an empty optional means an absent key
        // wherever the case stands in the list.
        prefs().DeleteKey("PlayerControl");
        if (c.stored) {
            prefs().SetInt("PlayerControl", *c.stored);
        }
        gm().Start();  // a launch: the settings read afresh
        Enter({.ship = 0});
        EXPECT_EQ(On("/Hud/Play/Steering"), c.wheel);
        EXPECT_EQ(On("/Hud/Play/Arrows"), c.arrows);
        EXPECT_EQ(On("/Hud/Play/Rudder"), c.slider);
        auto& physics = Get<ShipPhysics>(ShipPath(0));
        physics.autoInput = true;
        engine->input().SetAxis("Horizontal", 0.6f);
        // The first member is the throttle and the second the steer, so only the steer is set
        // here.
        engine->input().SetProvider("rudder", ShipControl{0.0f, -0.4f});
        Run(kFrame);
        EXPECT_FLOAT_EQ(physics.steer, c.steer);
        // The input outlives the scene, so both sources go back to neutral before the next case.
        engine->input().SetAxis("Horizontal", 0.0f);
        engine->input().SetProvider("rudder", ShipControl{});
    }
}

TEST_F(ControlsTest, WithNoSchemeSetTheControlsKeepTheirSceneStateAndTheSteeringStaysPut) {
    // The flags must be cleared before the first frame, which is where the scheme's control is put
    // on screen.
    Enter({.ship = 0}, /*runFirstFrame=*/false);
    gm().IsSteeringControl = false;
    gm().IsArrowsControl = false;
    gm().IsSliderControl = false;
    engine->Frame(0.0);
    // Wheel and rudder on together is a mix that none of the schemes produces, which shows the
    // scene's own state was left alone.
    EXPECT_TRUE(On("/Hud/Play/Steering"));
    EXPECT_FALSE(On("/Hud/Play/Arrows"));
    EXPECT_TRUE(On("/Hud/Play/Rudder"));
    auto& physics = Get<ShipPhysics>(ShipPath(0));
    physics.autoInput = true;
    // 0.25 is neither the axis value nor the provider's, so finding it unchanged after the frame
    // means neither source was applied.
    physics.steer = 0.25f;
    engine->input().SetAxis("Horizontal", 0.6f);
    engine->input().SetProvider("rudder", ShipControl{0.5f, -0.4f});
    Run(kFrame);
    EXPECT_FLOAT_EQ(physics.steer, 0.25f);
    EXPECT_FLOAT_EQ(physics.throttle, 0.5f) << "the throttle comes from the providers in every scheme";
}

TEST_F(ControlsTest, PauseMutesOnlyWithTheSoundOnAndResumeBringsItBack) {
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        gm().UpdateSoundSettings(soundOn ? 1 : 0);
        Enter({.ship = 0});
        Run(1.0);
        ASSERT_FLOAT_EQ(Listener(), soundOn ? 1.0f : 0.0f);
        Tap("/Hud/Play/PauseButton");
        EXPECT_TRUE(On("/Hud/Pause"));
        EXPECT_FALSE(On("/Hud/Play"));
        EXPECT_FLOAT_EQ(Listener(), 0.0f);
        EXPECT_EQ(engine->clock().timeScale, 0.0);
        EXPECT_TRUE(BigBannerShown());
        EXPECT_TRUE(Find("/AdsManager/AdMayAppearPanel").activeSelf()) << "an interstitial turn";
        // Compared exactly below: with a time scale of zero, two seconds of frames must add
        // nothing at all.
        const double gameTime = engine->clock().gameTime;
        Run(2.0);
        EXPECT_EQ(engine->clock().gameTime, gameTime);

        Tap("/Hud/Pause/Resume");
        EXPECT_FALSE(On("/Hud/Pause"));
        EXPECT_TRUE(On("/Hud/Play"));
        EXPECT_FLOAT_EQ(Listener(), soundOn ? 1.0f : 0.0f) << "the sound setting off keeps the game silent";
        EXPECT_EQ(engine->clock().timeScale, 1.0);
        EXPECT_FALSE(BigBannerShown());
        Run(kFrame);
        // Expected with the sound off too: the setting silences the listener and does not stop the
        // click from being played.
        EXPECT_TRUE(Played("click"));
    }
    // The last pass leaves the sound off, so the setting is put back.
    gm().UpdateSoundSettings(1);
}

TEST_F(ControlsTest, HomeUnmutesAndLeavesForTheLoadingScene) {
    Enter({.ship = 0});
    Tap("/Hud/Play/PauseButton");
    ASSERT_FLOAT_EQ(Listener(), 0.0f);
    Tap("/Hud/Pause/Home");
    EXPECT_FLOAT_EQ(Listener(), 1.0f);
    EXPECT_FALSE(BigBannerShown());
    // Only the request for the next scene is checked; no frame runs after the tap to carry it out.
    EXPECT_TRUE(engine->SceneLoadPending());
}

TEST_F(ControlsTest, TheHeadlightsButtonTogglesTheLightsAndItsGlowTogether) {
    Enter({.ship = 0});
    // The first tap must switch the lights on, so they start off; the second pair shows that the
    // flag and the glow stay in step over repeated taps.
    for (const bool on : {true, false, true, false}) {
        Tap("/Hud/Play/Lights");
        EXPECT_EQ(Get<ShipControls>("/Hud/Play").IsHeadlightsOn, on);
        EXPECT_EQ(On("/Hud/Play/Lights/Glow"), on);
    }
}

TEST_F(ControlsTest, TheNoVideoNoticeGoesAfterThreeSecondsOfPlay) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        Enter({.ship = 0});
        // Raised before the pause, so both passes start the same notice in running play and differ
        // only in whether game time goes on.
        ui().NoAdAvailable();
        if (paused) {
            Tap("/Hud/Play/PauseButton");
        }
        EXPECT_TRUE(On("/Hud/NoAd"));
        Run(2.9);
        // The notice waits in game time: paused, it stays until the game goes on.
        EXPECT_TRUE(On("/Hud/NoAd"));
        Run(0.1);
        EXPECT_EQ(On("/Hud/NoAd"), paused);
    }
}

}  // namespace
}  // namespace qs::test
