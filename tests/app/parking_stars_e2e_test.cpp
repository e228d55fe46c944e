// A parking level's rating as a player meets it in the real program, driven by its driver: the berth's
// mark filling as the ship holds it under the physics steps, the stars and times on the result panel,
// the level's stars and best time kept in the saved game (raised by a better win, never lowered by a
// worse one), the result panel's own replay button pressed by touch, and the level picker showing each
// level's number, its stars and a tick once won, the lock on the others.

#include <gtest/gtest.h>

#include <string>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr const char* kBerth = "/ParkingArea/ParkingLevel1/Berth";
constexpr const char* kWon = "/Canvas/PlayUI/ParkingLevelCompletePanel";

bool Visible(DriverProcess& d, const std::string& ref) {
    return View(d, ref)["visible"].get<bool>();
}

// A finger on the centre of the widget at `path`.
void TouchWidget(DriverProcess& d, const std::string& path) {
    const Json rect = View(d, path)["rect"];
    ASSERT_TRUE(rect.is_array()) << path << " is not on screen";
    const Json hit = Ok(d, {{"cmd", "touch"},
                            {"x", rect[0].get<double>() + rect[2].get<double>() / 2},
                            {"y", rect[1].get<double>() + rect[3].get<double>() / 2}})["hit"];
    EXPECT_EQ(hit, path) << "the touch reaches the button";
}

// How many of the result panel's (or a level card's) three stars show gold.
int GoldStars(DriverProcess& d, const std::string& row) {
    int gold = 0;
    for (int i = 1; i <= 3; ++i) {
        gold += Visible(d, row + "/Star" + std::to_string(i) + "/Earned") ? 1 : 0;
    }
    return gold;
}

// After `wait` seconds at the start, the ship placed in the berth and held there under the physics
// steps until it completes; the win's stars.
int WinAfter(DriverProcess& d, double wait) {
    if (wait > 0.0) {
        Step(d, wait);
    }
    Ok(d, {{"cmd", "place"}, {"ref", kBerth}});
    Ok(d, {{"cmd", "step"}, {"physics_steps", 211}});
    EXPECT_TRUE(Visible(d, kWon)) << "held 211 steps, the berth completes";
    return Value(d, "ParkingWonPanel.Stars").get<int>();
}

// The result panel's replay button, pressed as a player presses it once the interstitial turn is over.
void Replay(DriverProcess& d) {
    Step(d, 4.0);
    TouchWidget(d, std::string(kWon) + "/ReplayButton");
    Step(d, 0.5);
    ASSERT_FALSE(Visible(d, kWon)) << "the level starts again";
    ASSERT_FALSE(Value(d, "GameManager.IsGameEnded").get<bool>());
}

TEST(ParkingStarsTest, AWinIsRatedOnItsPanelAndKeptAndAWorseRunNeverLowersTheStarsOrTheBestTime) {
    TempDir data;
    DriverProcess d({"--data-dir", data.path().string(), "--quiet"});
    Ok(d, {{"cmd", "play"}, {"mode", "parking"}, {"ship", 0}, {"level", 1}});
    Step(d, 0.2);
    d.Send({{"cmd", "tap"}, {"handler", "PlayUI.OnSkipTutorialClick"}});
    // The level's own title and advice as it starts.
    EXPECT_TRUE(Visible(d, "/Canvas/PlayUI/LevelIntro"));
    EXPECT_EQ(View(d, "/Canvas/PlayUI/LevelIntro/Title")["text"], "Level 1: First berth");
    EXPECT_FALSE(View(d, "/Canvas/PlayUI/LevelIntro/Message")["text"].get<std::string>().empty());
    const double three = Value(d, "ParkingLevelInfo.ThreeStarSeconds").get<double>();
    const double two = Value(d, "ParkingLevelInfo.TwoStarSeconds").get<double>();
    ASSERT_LT(three, two);

    // A slow first win: two stars. Half way through the stay the berth's mark is half full, the
    // indicator not yet showing any fill.
    Step(d, three + 1.0);
    EXPECT_FALSE(Visible(d, "/Canvas/PlayUI/LevelIntro")) << "the advice has gone by now";
    Ok(d, {{"cmd", "place"}, {"ref", kBerth}});
    Ok(d, {{"cmd", "step"}, {"physics_steps", 100}});
    EXPECT_NEAR(View(d, kBerth)["fill"].get<double>(), 100.0 / 211.0, 0.01);
    EXPECT_EQ(View(d, "Gameplay.ParkingImage")["fill"].get<double>(), 0.0);
    Ok(d, {{"cmd", "step"}, {"physics_steps", 111}});
    ASSERT_TRUE(Visible(d, kWon));
    EXPECT_EQ(Value(d, "ParkingWonPanel.Stars"), 2);
    EXPECT_EQ(GoldStars(d, std::string(kWon) + "/Stars"), 2);
    const double first = Value(d, "ParkingWonPanel.RunSeconds").get<double>();
    EXPECT_GT(first, three);
    EXPECT_LT(first, two);
    EXPECT_EQ(View(d, std::string(kWon) + "/TimeText")["text"].get<std::string>().rfind("Time ", 0), 0u);
    EXPECT_EQ(View(d, std::string(kWon) + "/BestTimeText")["text"], "Best time: this one");
    Json saved = Ok(d, {{"cmd", "prefs"}})["saved"];
    EXPECT_EQ(saved.value("Level1Stars", -1), 2) << "kept with the win's other keys";
    EXPECT_NEAR(saved.value("Level1BestTime", -1.0), first, 1e-3);
    EXPECT_EQ(saved.value("Level2IsLocked", -1), 0);

    // A quick win: three stars and a new best time.
    Replay(d);
    EXPECT_EQ(WinAfter(d, 0.0), 3);
    EXPECT_EQ(GoldStars(d, std::string(kWon) + "/Stars"), 3);
    const double quick = Value(d, "ParkingWonPanel.RunSeconds").get<double>();
    EXPECT_LT(quick, first);
    EXPECT_EQ(View(d, std::string(kWon) + "/BestTimeText")["text"], "New best time!");
    saved = Ok(d, {{"cmd", "prefs"}})["saved"];
    EXPECT_EQ(saved.value("Level1Stars", -1), 3);
    EXPECT_NEAR(saved.value("Level1BestTime", -1.0), quick, 1e-3);

    // A slow win after it: one star, and the level keeps its three and its best time.
    Replay(d);
    EXPECT_EQ(WinAfter(d, two + 1.0), 1);
    EXPECT_EQ(GoldStars(d, std::string(kWon) + "/Stars"), 1);
    const std::string best = View(d, std::string(kWon) + "/BestTimeText")["text"];
    EXPECT_EQ(best.rfind("Best ", 0), 0u) << best;
    EXPECT_NE(best.find(" s"), std::string::npos) << best;
    saved = Ok(d, {{"cmd", "prefs"}})["saved"];
    EXPECT_EQ(saved.value("Level1Stars", -1), 3) << "a worse run never lowers the stars";
    EXPECT_NEAR(saved.value("Level1BestTime", -1.0), quick, 1e-3) << "nor the best time";
    EXPECT_FALSE(saved.contains("Level2Stars")) << "a level not won has no stars";
    EXPECT_FALSE(saved.contains("Level2BestTime")) << "and no best time";

    // Home, and the level picker: level 1 with its three stars and its tick, level 2 open with its
    // number and no stars, level 3 locked.
    Step(d, 4.0);
    TouchWidget(d, std::string(kWon) + "/HomeButton");
    ASSERT_TRUE(StepUntilScene(d, "Loading", 10.0));
    Step(d, 1.0);
    d.Send({{"cmd", "tap"}, {"handler", "LoadingGame.SkipIntro"}});  // this save has not seen it yet
    ASSERT_TRUE(StepUntilScene(d, "MainMenu", 20.0));
    Step(d, 1.0);
    d.Send({{"cmd", "tap"}, {"handler", "DailyRewardsInterface.OnCloseRewardClick"}});
    Tap(d, "MainMenu.OnPlayClick");
    Tap(d, "MainMenu.OnShipSelectionPlayClick");
    Tap(d, "MainMenu.OnModeSelectionClick", {0});
    const std::string cards = "/Canvas/LevelSelectionPanel/Level";
    EXPECT_TRUE(Visible(d, cards + "1/Stars"));
    EXPECT_EQ(GoldStars(d, cards + "1/Stars"), 3);
    EXPECT_TRUE(Visible(d, cards + "1/Done"));
    EXPECT_EQ(View(d, cards + "1/SelectText")["text"], "LEVEL 1");
    EXPECT_FALSE(Visible(d, cards + "2/Stars")) << "not won yet";
    EXPECT_FALSE(Visible(d, cards + "2/Done"));
    EXPECT_FALSE(Visible(d, cards + "2/Lock"));
    EXPECT_EQ(View(d, cards + "2/SelectText")["text"], "LEVEL 2");
    EXPECT_TRUE(Visible(d, cards + "3/Lock"));
    EXPECT_EQ(View(d, cards + "3/Lock/Number")["text"], "3");
    EXPECT_FALSE(Visible(d, cards + "3/Stars"));
    EXPECT_EQ(d.Quit(), 0);
}

// Hull lost on the way costs stars, whatever the time: a quick win with a scraped hull earns fewer.
TEST(ParkingStarsTest, HullLostOnTheWayCostsStarsEvenOnAQuickWin) {
    TempDir data;
    DriverProcess d({"--data-dir", data.path().string(), "--quiet"});
    Ok(d, {{"cmd", "play"}, {"mode", "parking"}, {"ship", 0}, {"level", 1}});
    Step(d, 0.2);
    d.Send({{"cmd", "tap"}, {"handler", "PlayUI.OnSkipTutorialClick"}});
    const double twoHull = Value(d, "ParkingLevelInfo.TwoStarHullLoss").get<double>();
    // The hull worn on the way (as hard contacts wear it), then straight into the berth.
    const double before = Value(d, "GameManager.SelectedShip.Health").get<double>();
    Ok(d, {{"cmd", "set"}, {"ref", "GameManager.SelectedShip.Health"}, {"value", before - twoHull - 0.02}});
    EXPECT_EQ(WinAfter(d, 0.0), 1) << "more hull lost than two stars allow";
    EXPECT_EQ(Ok(d, {{"cmd", "prefs"}})["saved"].value("Level1Stars", -1), 1);
    EXPECT_EQ(d.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
