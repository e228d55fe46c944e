// The loading scene: the one-time intro, the timed loading routine in real time, the ad turn by pass
// (banner only on the first pass after launch, an interstitial attempt first on later ones), the audio
// restored for the menu and the change to "MainMenu".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "front-end/loading_game.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/ads/ad_network.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// One simulated frame at 60 per second. The timing checks allow two of these, about 0.033 s,
// because a wait can only end on a frame boundary.
constexpr double kFrame = 1.0 / 60.0;

// Chooses which managers are written into the scene file. One test below fills it by position as
// {false, false, false}, so the field order counts: game, sound, ads.
struct LoadingSceneOptions {
    bool withGameManager = true;
    bool withSoundManager = true;
    bool withAdsManager = true;
};

// The loading scene's objects: the managers asked for, and the controller with its logo, caption and
// intro panel (whose continue button runs SkipIntro).
Json LoadingObjects(const LoadingSceneOptions& o = {}) {
    Json objects = Json::array();
    if (o.withGameManager) {
        objects.push_back(
            {{"name", "GameManager"}, {"components", Json::array({{{"type", "GameManager"}}})}});
    }
    // The music plays from a child object that backgroundLoop names by absolute path, so renaming
    // either object means changing the path too. It starts at volume 0.1, and the sound test later
    // reads LoadingGame::kMenuMusicVolume from this same source.
    if (o.withSoundManager) {
        objects.push_back({{"name", "SoundManager"},
                           {"components", Json::array({{{"type", "AudioSource"}},
                                                       {{"type", "SoundManager"},
                                                        {"backgroundLoop", "/SoundManager/Music"}}})},
                           {"children", Json::array({{{"name", "Music"},
                                                      {"components", Json::array({{{"type", "AudioSource"},
                                                                                   {"clip", "music"},
                                                                                   {"volume", 0.1},
                                                                                   {"loop", true}}})}}})}});
    }
    if (o.withAdsManager) {
        objects.push_back(
            {{"name", "AdsManager"},
             {"components", Json::array({{{"type", "AdsManager"},
                                          {"InterstitialAdId", "unit/interstitial"},
                                          {"BannerHandler",
                                           Json::array({{{"Name", "Bottom"}, {"Id", "unit/banner"}}})}}})}});
    }
    // The button finds its handler by object path, component type and operation name, all plain
    // strings. A renamed object or operation therefore shows up only at run time, when the click
    // is made.
    const Json continueButton = {
        {"name", "Continue"},
        {"components", Json::array({{{"type", "Button"},
                                     {"onClick", Json::array({{{"target", "/Loading"},
                                                               {"component", "LoadingGame"},
                                                               {"op", "SkipIntro"}}})}}})}};
    // Logo, caption and intro are all written inactive, so a test that finds one active knows the
    // controller switched it on.
    objects.push_back({{"name", "Loading"},
                       {"components", Json::array({{{"type", "LoadingGame"},
                                                    {"Logo", "/Loading/Logo"},
                                                    {"LoadingText", "/Loading/Caption"},
                                                    {"IntroPanel", "/Loading/Intro"}}})},
                       {"children", Json::array({{{"name", "Logo"}, {"active", false}},
                                                 {{"name", "Caption"}, {"active", false}},
                                                 {{"name", "Intro"},
                                                  {"active", false},
                                                  {"children", Json::array({continueButton})}}})}});
    return objects;
}

// Picks the events that match both the event name and the ad kind, in the order they were logged.
// The result holds copies, and it is empty when nothing matches, so callers can compare its size
// directly.
std::vector<Json> Named(const Json& events, const std::string& event, const std::string& kind) {
    std::vector<Json> out;
    for (const Json& e : events) {
        if (e["event"] == event && e["kind"] == kind) {
            out.push_back(e);
        }
    }
    return out;
}

// Each test calls MakeGame first and Load second. The gap between them is where stored values, the
// clock or the ad fill can be set before the scene's objects wake.
class LoadingGameTest : public ::testing::Test {
protected:
    // A fresh engine; `intro` is the stored "Intro" (none when negative). Not yet loaded.
    void MakeGame(int intro = -1, int soundSetting = 1) {
        // Destroys the previous engine before the next is built. With the assignment alone, the
        // new engine would be created while the old one was still alive, which matters to tests
        // that call MakeGame in a loop.
        engine.reset();
        engine = MakeEngine({.assetsDir = assets.path()});
        // A negative value leaves the key out of the store altogether, which is the state of a
        // first run. Zero would store the key with the value 0.
        if (intro >= 0) {
            engine->prefs().SetInt(LoadingGame::kIntroKey, intro);
        }
        engine->prefs().SetInt(GameUtils::SOUND_STATUS, soundSetting);
        // The routine ends by changing to this scene, so it must exist on disk. It holds no
        // objects, so managers found after the change have come over from the loading scene.
        WriteScene(assets.path(), "MainMenu", Json::array());
    }
    // Writes the scene anew from the options and loads it at once, without running a frame. The
    // assertion ends only this helper when it fails, not the test that called it.
    void Load(const LoadingSceneOptions& o = {}) {
        WriteScene(assets.path(), "Loading", LoadingObjects(o));
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Loading", &error)) << error;
    }
    // Runs frames until the scene changes or `seconds` have passed; the real seconds it took.
    double RunUntilMenu(double seconds) {
        // Measures the unscaled clock, so the loop still reaches its limit while timeScale is 0.
        // On a timeout it returns roughly `seconds`, which is why callers also check the scene
        // name or compare the time with the expected 3 s.
        const double start = engine->clock().realTime;
        while (engine->SceneName() != "MainMenu" && engine->clock().realTime - start < seconds) {
            engine->Frame(kFrame);
        }
        return engine->clock().realTime - start;
    }
    GameObject* Object(const std::string& path) const { return engine->world().FindByPath(path); }
    // Reads the object's own flag and gives false for a missing object too, so after the scene
    // change every path under /Loading counts as inactive.
    bool Active(const std::string& path) const {
        return Object(path) != nullptr && Object(path)->activeSelf();
    }

    // Declared before the engine and so destroyed after it: the asset directory outlasts the
    // engine that was made with its path.
    TempDir assets;
    std::unique_ptr<Engine> engine;
};

// The scale is set to 0 before loading and no frame runs before the check, so the reset has to
// happen while the scene loads.
TEST_F(LoadingGameTest, WakingSetsTheTimeScaleBackToOne) {
    MakeGame(1);
    engine->clock().timeScale = 0.0;
    Load();
    EXPECT_EQ(engine->clock().timeScale, 1.0);
}

TEST_F(LoadingGameTest, FirstRunShowsTheIntroAfterOneSecondAndWaitsForItsContinueControl) {
    MakeGame();
    Load();
    // The two steps fall on either side of the one second mark: 0.95 s is just before it, 0.95 +
    // 0.1 = 1.05 s just after.
    StepSeconds(*engine, 0.95);
    EXPECT_FALSE(Active("/Loading/Intro")) << "nothing for the first second";
    StepSeconds(*engine, 0.1);
    EXPECT_TRUE(Active("/Loading/Intro"));

    // Far longer than the 3 s routine, so a routine that had started without the press would
    // already have reached the menu.
    StepSeconds(*engine, 20.0);
    EXPECT_EQ(engine->SceneName(), "Loading") << "the loading routine waits for the continue control";
    EXPECT_FALSE(Active("/Loading/Logo"));
    EXPECT_EQ(engine->prefs().GetInt(LoadingGame::kIntroKey, 0), 0);

    std::string error;
    // Goes through the button and not straight to SkipIntro, so the onClick wiring in the scene
    // data is tested as well.
    ASSERT_TRUE(Object("/Loading/Intro/Continue")->GetComponent<Button>()->Click(&error)) << error;
    EXPECT_FALSE(Active("/Loading/Intro"));
    EXPECT_EQ(engine->prefs().GetInt(LoadingGame::kIntroKey), 1);
    // The clock is read anew here, so the 21 s already spent on the intro are not part of the
    // measured time.
    const double took = RunUntilMenu(10.0);
    EXPECT_NEAR(took, 3.0, 2 * kFrame) << "the routine takes 3 s from the press to the menu";
}

TEST_F(LoadingGameTest, SkipIntroWritesTheMarkerWithoutSavingIt) {
    MakeGame();
    Load();
    engine->Frame(kFrame);
    // MakeGame has already written the sound setting. Saving now clears the pending changes, so
    // the pending state checked below can only come from SkipIntro.
    engine->prefs().Save();
    Object("/Loading")->GetComponent<LoadingGame>()->SkipIntro();
    EXPECT_EQ(engine->prefs().GetInt(LoadingGame::kIntroKey), 1);
    EXPECT_TRUE(engine->prefs().HasPendingChanges()) << "the marker waits for the store's next save";
    // GetInt sees the value in memory while ReadSaved shows what was last saved, so the marker is
    // 1 in the one and absent from the other.
    EXPECT_EQ(engine->prefs().ReadSaved().count(LoadingGame::kIntroKey), 0u);
}

// The steps add up to 0.95, 1.05, 2.85 and 3.05 s, one pair around the logo at 1 s and one around
// the menu at 3 s.
TEST_F(LoadingGameTest, LaterRunsSkipTheIntroAndShowLogoAfterOneSecondThenTheMenuAtThree) {
    MakeGame(1);
    Load();
    StepSeconds(*engine, 0.95);
    EXPECT_FALSE(Active("/Loading/Logo"));
    EXPECT_FALSE(Active("/Loading/Caption"));
    StepSeconds(*engine, 0.1);
    EXPECT_TRUE(Active("/Loading/Logo"));
    EXPECT_TRUE(Active("/Loading/Caption"));
    EXPECT_FALSE(Active("/Loading/Intro")) << "the intro never shows once dismissed";
    StepSeconds(*engine, 1.8);
    EXPECT_EQ(engine->SceneName(), "Loading");
    StepSeconds(*engine, 0.2);
    EXPECT_EQ(engine->SceneName(), "MainMenu");
}

// The scale is set to 0 only after loading, because waking puts it back to 1. A wait in scaled
// time would never end here, and the run would stop at its 10 s limit.
TEST_F(LoadingGameTest, TheRoutineWaitsInRealTimeWhileTheGameIsPaused) {
    MakeGame(1);
    Load();
    engine->Frame(kFrame);
    engine->clock().timeScale = 0.0;
    EXPECT_NEAR(RunUntilMenu(10.0), 3.0, 2 * kFrame);
    EXPECT_EQ(engine->SceneName(), "MainMenu");
}

// The test does not touch IsGameFirstLoop before the run, so the routine sees it as a fresh launch
// leaves it and has to clear it itself.
TEST_F(LoadingGameTest, FirstPassAfterLaunchShowsOnlyTheBannerAndClearsTheFirstLoopFlag) {
    MakeGame(1);
    Load();
    RunUntilMenu(10.0);
    ASSERT_EQ(engine->SceneName(), "MainMenu");
    const Json& events = engine->adNetwork().Events();
    EXPECT_EQ(Named(events, "show", "banner").size(), 1u);
    EXPECT_TRUE(Named(events, "show", "interstitial").empty());
    // The menu scene is empty, so an instance found here has outlived the scene it was loaded
    // with.
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_FALSE(GameManager::Instance()->IsGameFirstLoop);
}

TEST_F(LoadingGameTest, EveryLaterPassAttemptsAnInterstitialThenShowsTheBannerThenTheMenu) {
    struct Case {
        AdFill fill;
        bool interstitialShown;
        const char* what;
    };
    for (const Case c : {Case{AdFill::NoFill, false, "no interstitial ever loads"},
                         Case{AdFill::Fill, true, "an interstitial ready"}}) {
        SCOPED_TRACE(c.what);
        // A new engine for each case also means a new event log, so the counts below start from
        // zero.
        MakeGame(1);
        // Set before the scene loads, so that it already holds for the first ad the manager
        // requests.
        engine->adNetwork().SetFill(c.fill);
        Load();
        engine->Frame(kFrame);
        GameManager::Instance()->IsGameFirstLoop = false;  // a return from the gameplay scene
        const double took = RunUntilMenu(30.0);
        ASSERT_EQ(engine->SceneName(), "MainMenu") << "the ad turn never holds the scene";
        // A first pass takes 3 s, so more than 3.5 s shows that the interstitial's turn added a
        // wait, even in the case where no ad loads.
        EXPECT_GT(took, 3.5) << "the turn waited for the ad manager";

        const Json& events = engine->adNetwork().Events();
        const auto interstitials = Named(events, "show", "interstitial");
        const auto banners = Named(events, "show", "banner");
        EXPECT_EQ(interstitials.size(), c.interstitialShown ? 1u : 0u);
        ASSERT_EQ(banners.size(), 1u);
        if (c.interstitialShown) {
            // The banner follows the interstitial's turn.
            std::size_t interstitialAt = 0, bannerAt = 0;
            // Notes the log position of each kind. The size checks above have found one show event
            // of each, so neither index is overwritten by a later one.
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (events[i]["event"] == "show") {
                    (events[i]["kind"] == "banner" ? bannerAt : interstitialAt) = i;
                }
            }
            EXPECT_LT(interstitialAt, bannerAt);
        }
        EXPECT_FALSE(GameManager::Instance()->IsGameFirstLoop);
    }
}

// The expected time stays 3 s in every case, including the one with the ad turn, because the
// banner of a first pass adds no wait.
TEST_F(LoadingGameTest, MissingManagersSkipOnlyTheirStepsAndTheMenuStillLoadsAtThreeSeconds) {
    struct Case {
        LoadingSceneOptions scene;
        const char* what;
    };
    for (const Case& c : {Case{{.withGameManager = false}, "no game manager"},
                          Case{{.withAdsManager = false}, "no ad manager"},
                          Case{{.withSoundManager = false}, "no sound manager"},
                          Case{{false, false, false}, "no managers at all"}}) {
        SCOPED_TRACE(c.what);
        MakeGame(1);
        Load(c.scene);
        EXPECT_NEAR(RunUntilMenu(10.0), 3.0, 2 * kFrame);
        EXPECT_EQ(engine->SceneName(), "MainMenu");
        // The ad turn needs both managers: with either one missing, no banner is expected. A
        // missing sound manager makes no difference to it.
        const bool adTurn = c.scene.withGameManager && c.scene.withAdsManager;
        if (!c.scene.withAdsManager) {
            EXPECT_EQ(engine->world().FindObjectOfType<AdsManager>(), nullptr) << "no ad manager is made";
        }
        // The network may not exist when nothing has asked for it. That is accepted only in the
        // cases where no ad turn is due.
        if (AdNetwork* network = engine->FindAdNetwork()) {
            EXPECT_EQ(Named(network->Events(), "show", "banner").size(), adTurn ? 1u : 0u);
        } else {
            EXPECT_FALSE(adTurn);
        }
    }
}

// The sound comes back as the player's setting has it: a game switched silent stays silent in the menu,
// and the sound manager's mute agrees with the game manager's setting.
TEST_F(LoadingGameTest, TheMenuGetsTheSoundAsTheSettingHasItAndTheMusicAtPointFour) {
    for (const int soundSetting : {0, 1}) {
        SCOPED_TRACE(soundSetting);
        // The setting is stored before loading because the game manager applies it when it starts.
        // The listener volume is checked after one frame and again in the menu.
        MakeGame(1, soundSetting);
        Load();
        engine->Frame(kFrame);
        // Kept across the scene change and read again in the menu, which works because the sound
        // manager outlives the loading scene.
        SoundManager* sound = SoundManager::instance();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(engine->audio().ListenerVolume(), soundSetting == 0 ? 0.0f : 1.0f)
            << "the game manager's start";
        RunUntilMenu(10.0);
        ASSERT_EQ(engine->SceneName(), "MainMenu");
        EXPECT_EQ(engine->audio().ListenerVolume(), soundSetting == 0 ? 0.0f : 1.0f);
        EXPECT_EQ(sound->IsSoundOn, soundSetting != 0);
        ASSERT_NE(sound->backgroundLoop.Get(), nullptr);
        EXPECT_FLOAT_EQ(sound->backgroundLoop->volume, LoadingGame::kMenuMusicVolume);
        EXPECT_EQ(engine->prefs().GetInt(GameUtils::SOUND_STATUS), soundSetting)
            << "the setting is left alone";
        EXPECT_EQ(GameManager::Instance()->IsSoundOn, soundSetting != 0);
    }
}

TEST_F(LoadingGameTest, TheRoutineStartsOncePerLoadEvenWhenContinueIsPressedTwice) {
    MakeGame();
    Load();
    // By 1.1 s the intro is up. The first press starts the routine, and the second comes 0.5 s
    // later while it is still running. A second routine would give itself away with a second
    // banner.
    StepSeconds(*engine, 1.1);
    auto* loading = Object("/Loading")->GetComponent<LoadingGame>();
    loading->SkipIntro();
    StepSeconds(*engine, 0.5);
    loading->SkipIntro();
    RunUntilMenu(10.0);
    ASSERT_EQ(engine->SceneName(), "MainMenu");
    EXPECT_EQ(Named(engine->adNetwork().Events(), "show", "banner").size(), 1u) << "one ad turn";
}

}  // namespace
}  // namespace qs::test
