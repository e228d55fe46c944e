// The whole menu loop through the real program's driver and the menus' own controls, from a fresh data
// directory: the first launch with its intro, the menu, the links, ship 1 sailed from port 1 into the
// gameplay scene; home again through the pause menu's home control and the loading scene with its
// interstitial turn; the daily reward claimed; then a relaunch that finds it all kept.

#include <gtest/gtest.h>

#include <fstream>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

std::string StoreIdentifier() {
    std::ifstream in(GameAssetsDir() / "settings.json");
    return Json::parse(in)["store_id"].get<std::string>();
}

std::string Setting(const std::string& key) {
    std::ifstream in(GameAssetsDir() / "settings.json");
    return Json::parse(in)[key].get<std::string>();
}

TEST(MenuLoopTest, FirstLaunchIntroMenuToGameplayHomeDailyRewardAndEverythingKept) {
    TempDir data;
    const std::vector<std::string> args = {"--data-dir", data.path().string(), "--quiet"};
    {
        // First launch: nothing for a second, then the intro, which holds the loading until dismissed.
        DriverProcess driver(args);
        Step(driver, 0.5);
        EXPECT_FALSE(View(driver, "LoadingGame.IntroPanel")["visible"]);
        Step(driver, 0.7);
        EXPECT_TRUE(View(driver, "LoadingGame.IntroPanel")["visible"]);
        Step(driver, 5.0);
        EXPECT_EQ(Step(driver, 0.0)["scene"], "Loading") << "the intro waits for its continue control";
        EXPECT_FALSE(View(driver, "LoadingGame.Logo")["visible"]);
        EXPECT_EQ(Tap(driver, "LoadingGame.SkipIntro")["path"], "/LoadingCanvas/IntroPanel/ContinueButton");
        EXPECT_FALSE(View(driver, "LoadingGame.IntroPanel")["visible"]);
        ASSERT_TRUE(StepUntilScene(driver, "MainMenu", 10.0));
        Step(driver, 0.25);

        // The menu: the first launch's coins, ship 1 on display, the calendar offering day 1.
        EXPECT_EQ(View(driver, "MainMenu.TotalCoins")["text"], "100");
        EXPECT_TRUE(View(driver, "MainMenu.MainMenuPanel")["visible"]);
        EXPECT_EQ(View(driver, "MainMenu.SpeedText")["text"], "30");
        EXPECT_EQ(View(driver, "MainMenu.LengthText")["text"], "360");
        EXPECT_EQ(View(driver, "MainMenu.WeightText")["text"], "45");
        EXPECT_EQ(View(driver, "CameraLookAtTarget.Target")["path"], "/Showroom/Ship1/View");
        EXPECT_TRUE(View(driver, "DailyRewardsInterface.canvas")["visible"]);
        EXPECT_EQ(View(driver, "DailyRewardsInterface.textTimeDue")["text"], "You Can Claim Your Reward!");

        // The links, from the main panel's own controls.
        Ok(driver, {{"cmd", "events"}});
        Tap(driver, "MainMenu.RateUs");
        Tap(driver, "MainMenu.OnPrivacyClick");
        Tap(driver, "MainMenu.OnMoreGamesClick");
        Step(driver, 0.05);
        EXPECT_EQ(Ok(driver, {{"cmd", "events"}})["links"],
                  Json::array({"market://details?id=" + StoreIdentifier(), Setting("privacy_url"),
                               Setting("more_games_url")}));

        // Buy nothing: ship 1 from port 1 through the menu's buttons.
        Tap(driver, "MainMenu.OnPlayClick");
        EXPECT_TRUE(View(driver, "MainMenu.ShipSelectionPanel")["visible"]);
        const Json locked = driver.Send({{"cmd", "tap"}, {"handler", "MainMenu.OnShipSelectionPlayClick"}});
        EXPECT_TRUE(locked["ok"]) << "ship 1 is owned: its play control is shown";
        EXPECT_TRUE(View(driver, "MainMenu.ModeSelectionPanel")["visible"]);
        Tap(driver, "MainMenu.OnModeSelectionClick", {1});
        EXPECT_TRUE(View(driver, "MainMenu.PortSelectionPanel")["visible"]);
        EXPECT_EQ(Tap(driver, "MainMenu.OnPortSelectionButtonClick", {0})["path"],
                  "/Canvas/PortSelectionPanel/Port1");
        EXPECT_TRUE(View(driver, "MainMenu.LoadingPanel")["visible"]);
        ASSERT_TRUE(StepUntilScene(driver, "GamePlay", 15.0));

        // What the menu left behind is what the gameplay scene set up with.
        EXPECT_EQ(Value(driver, "GameManager.SelectedShip.Name"), "Ship1");
        EXPECT_EQ(Value(driver, "GameManager.IsParkingMode"), false);
        EXPECT_EQ(Value(driver, "GameManager.SelectedPortIndex"), 0);
        Step(driver, 0.5);
        EXPECT_EQ(View(driver, "Gameplay.Instance")["path"], "/PlayerShips/Ship1");
        const Json menuGone = driver.Send({{"cmd", "get"}, {"ref", "MainMenu.Instance"}});
        EXPECT_TRUE(menuGone["ok"]);
        EXPECT_TRUE(menuGone["object"].is_null()) << "the menu went with its scene";
        EXPECT_FALSE(View(driver, "DailyRewardsInterface.canvas")["visible"])
            << "the calendar travels across scenes, its panel shows only in the menu";

        // Home through the pause menu: the loading scene again, this time with an interstitial turn.
        Ok(driver, {{"cmd", "events"}});
        Tap(driver, "PlayUI.OnPauseButtonClick");
        Tap(driver, "PlayUI.OnHomeButtonClick");
        Step(driver, 0.05);
        EXPECT_EQ(Step(driver, 0.0)["scene"], "Loading");
        ASSERT_TRUE(StepUntilScene(driver, "MainMenu", 10.0));
        bool interstitialShown = false;
        const Json ads =
            Ok(driver, {{"cmd", "events"}})["ads"];  // kept: a loop over a temporary's part dangles
        for (const Json& a : ads) {
            interstitialShown = interstitialShown || (a["event"] == "show" && a["kind"] == "interstitial");
        }
        EXPECT_TRUE(interstitialShown) << "every later pass through the loading scene tries an interstitial";
        Step(driver, 0.25);
        EXPECT_EQ(View(driver, "MainMenu.TotalCoins")["text"], "100");
        EXPECT_TRUE(View(driver, "DailyRewardsInterface.canvas")["visible"])
            << "back with the menu, day 1 waiting";

        // The daily reward: claim day 1 of the calendar.
        Ok(driver, {{"cmd", "tap"}, {"handler", "DailyRewardsInterface.OnClaimClick"}});
        const int dayOne = Value(driver, "DailyRewards.rewards[0].reward").get<int>();
        EXPECT_EQ(Value(driver, "GameManager.Currency"), 100 + dayOne);
        Step(driver, 0.05);
        EXPECT_EQ(View(driver, "MainMenu.TotalCoins")["text"], std::to_string(100 + dayOne));
        EXPECT_TRUE(View(driver, "DailyRewardsInterface.panelReward")["visible"]);
        Tap(driver, "DailyRewardsInterface.OnCloseRewardClick");
        EXPECT_FALSE(View(driver, "DailyRewardsInterface.canvas")["visible"]);
        EXPECT_EQ(driver.Quit(), 0);
    }
    {
        // The relaunch goes straight through the loading scene, no intro, and finds everything kept.
        DriverProcess driver(args);
        ASSERT_TRUE(StepUntilScene(driver, "MainMenu", 4.0));
        Step(driver, 0.25);
        const Json saved = Ok(driver, {{"cmd", "prefs"}})["saved"];
        const int dayOne = Value(driver, "DailyRewards.rewards[0].reward").get<int>();
        EXPECT_EQ(saved["Intro"], 1);
        EXPECT_EQ(saved["Curreny"], 100 + dayOne);
        EXPECT_EQ(saved["SelectedTruck"], 0);
        EXPECT_EQ(saved["LastReward"], 1);
        EXPECT_EQ(saved["GameStartCount"], 2);
        EXPECT_EQ(View(driver, "MainMenu.TotalCoins")["text"], std::to_string(100 + dayOne));
        EXPECT_FALSE(View(driver, "DailyRewardsInterface.canvas")["visible"]) << "nothing to claim today";
        EXPECT_EQ(Value(driver, "GameManager.SelectedShip.Name"), "Ship1");
        EXPECT_EQ(driver.Quit(), 0);
    }
}

}  // namespace
}  // namespace qs::test
