// What a player reaches through the menus and the HUD of the real program, driven by its driver: a
// parking level chosen in the menu, won and left through its home button with the next level open in
// the menu; the control scheme and the sound setting chosen in the settings and the tutorial skipped,
// all kept across a relaunch; pause and resume with the sound off; the sound switched off kept through
// home and the next launch; the menu's interstitial gone before the gameplay scene comes; the
// shallow-water warning along the shore; and the notice that no video is to be had.

#include <gtest/gtest.h>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

bool Active(DriverProcess& d, const std::string& ref) {
    return View(d, ref)["active"].get<bool>();
}

// A first launch up to the main menu: the intro dismissed, the loading done.
void ToTheMenu(DriverProcess& d) {
    Step(d, 1.5);
    Tap(d, "LoadingGame.SkipIntro");
    ASSERT_TRUE(StepUntilScene(d, "MainMenu", 10.0));
    Step(d, 0.25);
}

// The volume each sound of `clip` started with since the last look.
std::vector<double> Volumes(DriverProcess& d, const std::string& clip) {
    const Json events = Ok(d, {{"cmd", "events"}});
    std::vector<double> out;
    for (const Json& s : events["sounds"]) {
        if (s["clip"] == clip) {
            out.push_back(s["volume"].get<double>());
        }
    }
    return out;
}

TEST(PlayerPathsTest, AParkingLevelChosenInTheMenuIsWonAndItsHomeButtonLeadsBackToTheNextLevelOpen) {
    TempDir data;
    DriverProcess d({"--data-dir", data.path().string(), "--quiet"});
    ToTheMenu(d);
    Tap(d, "MainMenu.OnPlayClick");
    Tap(d, "MainMenu.OnShipSelectionPlayClick");
    Tap(d, "MainMenu.OnModeSelectionClick", {0});
    ASSERT_TRUE(View(d, "MainMenu.LevelSelectionPanel")["visible"]);
    const Json locked =
        d.Send({{"cmd", "tap"}, {"handler", "MainMenu.OnParkingLevelButtonClick"}, {"args", {2}}});
    EXPECT_FALSE(locked["ok"].get<bool>()) << "level 2 is locked on a first launch: " << locked.dump();
    Tap(d, "MainMenu.OnParkingLevelButtonClick", {1});
    Tap(d, "MainMenu.OnLevelSelectionPlayButtonClick");
    ASSERT_TRUE(StepUntilScene(d, "GamePlay", 15.0));
    Step(d, 0.5);
    EXPECT_TRUE(Value(d, "GameManager.IsParkingMode").get<bool>());
    EXPECT_TRUE(Active(d, "/ParkingArea/ParkingLevel1"));
    EXPECT_FALSE(Active(d, "/ParkingArea/ParkingLevel2"));
    const Json ship = View(d, "Gameplay.Instance");
    const Json start = View(d, "/ParkingArea/ParkingStarts/ParkingStart1");
    for (int axis : {0, 2}) {
        EXPECT_NEAR(ship["position"][axis].get<double>(), start["position"][axis].get<double>(), 0.5);
    }

    // Held in the berth to the win, then home through the result panel's own button.
    Ok(d, {{"cmd", "place"}, {"ref", "/ParkingArea/ParkingLevel1/Berth"}});
    Ok(d, {{"cmd", "step"}, {"physics_steps", 211}});
    ASSERT_TRUE(Active(d, "PlayUI.ParkingLevelCompletePanel"));
    EXPECT_EQ(Value(d, "GameManager.Currency"), 300);
    Step(d, 4.0);  // the interstitial turn
    const Json home = Tap(d, "PlayUI.OnHomeButtonClick");
    EXPECT_NE(home["path"].get<std::string>().find("ParkingLevelCompletePanel"), std::string::npos)
        << home.dump();
    ASSERT_TRUE(StepUntilScene(d, "MainMenu", 15.0));
    Step(d, 0.25);
    Tap(d, "MainMenu.OnPlayClick");
    Tap(d, "MainMenu.OnShipSelectionPlayClick");
    Tap(d, "MainMenu.OnModeSelectionClick", {0});
    EXPECT_FALSE(View(d, "/Canvas/LevelSelectionPanel/Level2/Lock")["visible"])
        << "the level won opened the next";
    EXPECT_TRUE(View(d, "/Canvas/LevelSelectionPanel/Level2/Glow")["visible"]) << "and the menu offers it";
    EXPECT_TRUE(View(d, "/Canvas/LevelSelectionPanel/Level3/Lock")["visible"]);
    EXPECT_TRUE(View(d, "/Canvas/LevelSelectionPanel/Level1/Done")["visible"]) << "the level won is marked";
    EXPECT_FALSE(View(d, "/Canvas/LevelSelectionPanel/Level2/Done")["visible"]) << "the one opened is not";
    EXPECT_EQ(Ok(d, {{"cmd", "prefs"}})["saved"].value("Level1IsCompleted", 0), 1) << "and it is kept";
    EXPECT_EQ(Value(d, "GameManager.SelectedLevel.Id"), 2);
    EXPECT_EQ(d.Quit(), 0);
}

TEST(PlayerPathsTest, TheSettingsAndTheSkippedTutorialHoldAcrossARelaunchAndPauseKeepsASilentGameSilent) {
    TempDir data;
    const std::vector<std::string> args = {"--data-dir", data.path().string(), "--quiet"};
    {
        DriverProcess d(args);
        ToTheMenu(d);
        Tap(d, "MainMenu.OnSettingsButtonClick");
        Tap(d, "MainMenu.OnChangeControlClick", {2});  // the rudder slider
        Tap(d, "MainMenu.OnSoundOnOffClick");          // the sound off
        Tap(d, "MainMenu.OnCloseSettingsButtonClick");
        Tap(d, "MainMenu.OnPlayClick");
        Tap(d, "MainMenu.OnShipSelectionPlayClick");
        Tap(d, "MainMenu.OnModeSelectionClick", {1});
        Tap(d, "MainMenu.OnPortSelectionButtonClick", {0});
        ASSERT_TRUE(StepUntilScene(d, "GamePlay", 15.0));
        Step(d, 0.5);
        EXPECT_TRUE(View(d, "PlayUI.RudderSlider")["visible"]);
        EXPECT_FALSE(View(d, "PlayUI.Steering")["visible"]);
        EXPECT_FALSE(View(d, "PlayUI.Arrows")["visible"]);
        EXPECT_TRUE(View(d, "PlayUI.TutorialPanel")["visible"]);
        Tap(d, "PlayUI.OnSkipTutorialClick");
        EXPECT_FALSE(View(d, "PlayUI.TutorialPanel")["visible"]);

        // With the sound off, neither the pause nor the resume lets a sound be heard.
        Ok(d, {{"cmd", "events"}});
        Tap(d, "PlayUI.OnPauseButtonClick");
        Step(d, 0.1);
        Tap(d, "PlayUI.OnResumeButtonClick");
        Tap(d, "PlayUI.OnShipHornButtonClick");
        Step(d, 0.1);
        EXPECT_EQ(Volumes(d, "horn"), std::vector<double>{0.0});
        EXPECT_EQ(d.Quit(), 0);
    }
    DriverProcess d(args);
    Step(d, 0.1);
    ASSERT_EQ(Ok(d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}})["scene"], "GamePlay");
    Step(d, 0.5);
    EXPECT_FALSE(View(d, "PlayUI.TutorialPanel")["visible"]) << "skipped for good";
    EXPECT_TRUE(View(d, "PlayUI.RudderSlider")["visible"]) << "the stored scheme";
    EXPECT_FALSE(View(d, "PlayUI.Steering")["visible"]);
    Ok(d, {{"cmd", "events"}});
    Tap(d, "PlayUI.OnShipHornButtonClick");
    Step(d, 0.1);
    EXPECT_EQ(Volumes(d, "horn"), std::vector<double>{0.0}) << "the sound setting kept";
    EXPECT_EQ(d.Quit(), 0);
}

// The sound switched off in the settings stays off: home from the pause menu, back through the loading
// scene to the menu, and the next launch up to the menu, every click is silent, and the sound manager's
// mute agrees with the game manager's setting all the way.
TEST(PlayerPathsTest, TheSoundSwitchedOffStaysOffThroughHomeAndTheNextLaunch) {
    TempDir data;
    const std::vector<std::string> args = {"--data-dir", data.path().string(), "--quiet"};
    const auto bothOff = [](DriverProcess& d, const char* where) {
        EXPECT_EQ(Value(d, "GameManager.IsSoundOn"), false) << where;
        EXPECT_EQ(Value(d, "SoundManager.IsSoundOn"), false) << where;
    };
    {
        DriverProcess d(args);
        ToTheMenu(d);
        Tap(d, "MainMenu.OnSettingsButtonClick");
        Tap(d, "MainMenu.OnSoundOnOffClick");
        Tap(d, "MainMenu.OnCloseSettingsButtonClick");
        bothOff(d, "in the menu");
        Tap(d, "MainMenu.OnPlayClick");
        Tap(d, "MainMenu.OnShipSelectionPlayClick");
        Tap(d, "MainMenu.OnModeSelectionClick", {1});
        Tap(d, "MainMenu.OnPortSelectionButtonClick", {0});
        ASSERT_TRUE(StepUntilScene(d, "GamePlay", 15.0));
        Step(d, 0.5);
        Tap(d, "PlayUI.OnPauseButtonClick");
        Step(d, 0.1);
        Ok(d, {{"cmd", "events"}});
        Tap(d, "PlayUI.OnHomeButtonClick");
        ASSERT_TRUE(StepUntilScene(d, "MainMenu", 15.0));
        Step(d, 0.25);
        bothOff(d, "back in the menu");
        Tap(d, "MainMenu.OnSettingsButtonClick");
        Step(d, 0.05);
        const std::vector<double> clicks = Volumes(d, "click");
        EXPECT_EQ(clicks, (std::vector<double>{0.0, 0.0})) << "the home control's click and the menu's";
        EXPECT_EQ(d.Quit(), 0);
    }
    DriverProcess d(args);
    ASSERT_TRUE(StepUntilScene(d, "MainMenu", 10.0));
    Step(d, 0.25);
    bothOff(d, "after the next launch");
    Ok(d, {{"cmd", "events"}});
    Tap(d, "MainMenu.OnSettingsButtonClick");
    Step(d, 0.05);
    EXPECT_EQ(Volumes(d, "click"), std::vector<double>{0.0}) << "the stored setting, kept";
    EXPECT_EQ(d.Quit(), 0);
}

// The menu's interstitial turn on the way to the harbour: the ad goes up, and the gameplay scene comes
// only after it has left the screen, a second later, never under it.
TEST(PlayerPathsTest, TheMenusInterstitialHasLeftTheScreenBeforeTheGameplaySceneComes) {
    TempDir data;
    DriverProcess d({"--data-dir", data.path().string(), "--quiet"});
    ToTheMenu(d);
    Tap(d, "MainMenu.OnPlayClick");
    Tap(d, "MainMenu.OnShipSelectionPlayClick");
    Tap(d, "MainMenu.OnModeSelectionClick", {1});
    Tap(d, "MainMenu.OnPortSelectionButtonClick", {0});
    const auto adShown = [&] { return View(d, "/AdOverlay/Screen")["visible"].get<bool>(); };
    bool adSeen = false;
    double adGoneAt = -1.0;
    double sceneAt = -1.0;
    for (int frame = 0; frame < 60 * 15 && sceneAt < 0.0; ++frame) {
        const Json step = Step(d, 1.0 / 60.0);
        const bool ad = adShown();
        if (step["scene"] == "GamePlay") {
            sceneAt = step["game_time"].get<double>();
            EXPECT_FALSE(ad) << "the gameplay scene came under the menu's interstitial";
        } else if (ad) {
            adSeen = true;
        } else if (adSeen && adGoneAt < 0.0) {
            adGoneAt = step["game_time"].get<double>();
        }
    }
    ASSERT_TRUE(adSeen) << "the menu's ad turn showed an interstitial";
    ASSERT_GE(sceneAt, 0.0) << "no gameplay scene in 15 s";
    ASSERT_GE(adGoneAt, 0.0) << "the interstitial was still up when the scene came";
    EXPECT_NEAR(sceneAt - adGoneAt, 1.0, 0.05) << "a second after the ad has gone";
    EXPECT_EQ(d.Quit(), 0);
}

TEST(PlayerPathsTest, TheShallowsAlongTheShoreWarnWhileTheShipIsOverThem) {
    TempDir data;
    DriverProcess d({"--data-dir", data.path().string(), "--quiet"});
    Step(d, 0.1);
    Ok(d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(d, 0.5);
    const auto warned = [&] {
        return View(d, "PlayUI.ShallowWaterWarningNotification")["visible"].get<bool>();
    };
    EXPECT_FALSE(warned());
    // Port 1's start lies off the shore: astern toward it, into the shallows in front of it.
    Ok(d, {{"cmd", "input"}, {"throttle", -1.0}, {"steer", 0.0}});
    bool over = false;
    for (int i = 0; i < 120 && !over; ++i) {
        Step(d, 0.25);
        over = warned();
    }
    ASSERT_TRUE(over) << "no shallows in 30 s astern toward the shore";
    // Full ahead, back out to open water.
    Ok(d, {{"cmd", "input"}, {"throttle", 1.0}});
    bool cleared = false;
    for (int i = 0; i < 120 && !cleared; ++i) {
        Step(d, 0.25);
        cleared = !warned();
    }
    EXPECT_TRUE(cleared) << "the warning goes once the ship has left the shallows";
    EXPECT_FALSE(Value(d, "Gameplay.IsEngineFailed").get<bool>());
    EXPECT_EQ(d.Quit(), 0);
}

TEST(PlayerPathsTest, WithNoVideoToBeHadTheNoticeShowsForThreeSecondsAndTheOfferStaysOpen) {
    TempDir data;
    DriverProcess d({"--data-dir", data.path().string(), "--quiet", "--ads", "nofill"});
    Step(d, 0.1);
    Ok(d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(d, 0.5);
    Ok(d, {{"cmd", "place"}, {"ref", "/Port1/FuelStation"}});
    Step(d, 0.1);
    ASSERT_TRUE(View(d, "PlayUI.FuelRefillPanel")["visible"]);
    const double fuel = View(d, "PlayUI.FuelFillBar")["fill"].get<double>();
    Tap(d, "PlayUI.FillFuelWithVideoAd");
    // The ad manager looks for a video for a few seconds before it gives up.
    bool notice = false;
    for (int i = 0; i < 100 && !notice; ++i) {
        Step(d, 0.05);
        notice = View(d, "PlayUI.NoAdAvailablePanel")["visible"].get<bool>();
    }
    ASSERT_TRUE(notice) << "no video: the notice comes";
    EXPECT_TRUE(View(d, "PlayUI.FuelRefillPanel")["visible"]) << "the offer stays open";
    Step(d, 2.9);
    EXPECT_TRUE(View(d, "PlayUI.NoAdAvailablePanel")["visible"]);
    Step(d, 0.1);
    EXPECT_FALSE(View(d, "PlayUI.NoAdAvailablePanel")["visible"]) << "gone 3 s after it came";
    EXPECT_TRUE(View(d, "PlayUI.FuelRefillPanel")["visible"]);
    EXPECT_EQ(View(d, "PlayUI.FuelFillBar")["fill"].get<double>(), fuel) << "nothing filled";
    EXPECT_EQ(Value(d, "GameManager.Currency"), 100) << "nothing paid";
    EXPECT_EQ(d.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
