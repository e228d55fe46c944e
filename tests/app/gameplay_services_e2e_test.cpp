// The HUD's services and the parking levels on the real gameplay scene, through the driver of the real
// program: a refuel at a fuel station and of an empty tank, a rescue after the hull gave out, the rescue
// out of reach behind the refill offer, a video button pressed twice, an automatic docking bought with
// coins and one with a video, and a parking level won and one lost.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Starts the driver program for each test on its own temporary data directory and works it with
// JSON commands, then reads widgets, values and saved keys back to see what changed. A test loads
// the gameplay scene with Play, sets the balance with AddCoins and puts the ship on a trigger with
// a place command. Time moves on only as far as the test steps it, so a check right after a tap
// sees the immediate effect. Expected balances build on the 100 coins of a fresh store. Reading
// the events also uses them up, so they are read once just before a video whose reward is to be
// checked.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<DriverProcess>(
            std::vector<std::string>{"--data-dir", data.path().string(), "--quiet"});
        Step(*driver, 0.1);
    }
    DriverProcess& d() { return *driver; }
    Json Play(const Json& request) {
        Json r = request;
        // The command name goes into a copy, so callers pass only the mode, the ship and the port
        // or level.
        r["cmd"] = "play";
        const Json answer = Ok(d(), r);
        EXPECT_EQ(answer["scene"], "GamePlay");
        return answer;
    }
    bool Active(const std::string& ref) { return View(d(), ref)["active"].get<bool>(); }
    bool Shown(const std::string& ref) { return View(d(), ref)["visible"].get<bool>(); }
    int Coins() { return Value(d(), "GameManager.Currency").get<int>(); }
    // The argument is a change, not a new balance: the refuel test passes -100 to get from 200 to
    // 100.
    void AddCoins(int coins) {
        Ok(d(), {{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", {coins}}});
    }
    Json Saved() { return Ok(d(), {{"cmd", "prefs"}})["saved"]; }
    // Uses Send and not Ok because a refusal is a valid result here: the parking tests expect ok
    // to be false while a result panel stops time, and true once the next level or the replay has
    // begun.
    Json PhysicsSteps(int n) { return d().Send({{"cmd", "step"}, {"physics_steps", n}}); }
    // Whether a rewarded video was watched to its end since the last look.
    bool VideoPaidOut() {
        const Json events = Ok(d(), {{"cmd", "events"}});  // held: the loop runs over a part of it
        for (const Json& a : events["ads"]) {
            if (a["event"] == "reward") {
                return true;
            }
        }
        return false;
    }
    // Port 1's first cargo job chosen at its job point and under way.
    void StartTheFirstJob() {
        Step(d(), 0.5);
        Ok(d(), {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
        Step(d(), 1.0);
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // in that test may just follow from this one.
        ASSERT_TRUE(Active("PlayUI.CargoJobSelectionPanel"));
        Tap(d(), "PlayUI.SelectCargoJob", {0});
        Step(d(), 4.0);
        ASSERT_TRUE(Value(d(), "LevelManager.IsInJob").get<bool>());
    }

    // Declared before driver because members are destroyed in reverse order: the directory has to
    // outlast the driver object that works in it.
    TempDir data;
    std::unique_ptr<DriverProcess> driver;
};

TEST_F(ServicesTest, ARefuelAtAFuelStationForCoinsAndOfAnEmptyTankForAVideo) {
    Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    // 100 coins at the start and 300 more make 400; the refill costs 200, which leaves the 200
    // checked below.
    AddCoins(300);
    Step(d(), 3.0);
    EXPECT_LT(View(d(), "PlayUI.FuelFillBar")["fill"].get<double>(), 1.0) << "the drain has begun";

    // At the fuel dock, with fuel in the tank: the offer can be paid or closed.
    Ok(d(), {{"cmd", "place"}, {"ref", "/Port1/FuelStation"}});
    Step(d(), 0.1);
    ASSERT_TRUE(Active("PlayUI.FuelRefillPanel"));
    EXPECT_TRUE(Shown("PlayUI.CloseButtonOnFuelPanel"));
    EXPECT_TRUE(View(d(), "PlayUI.FuelRefillWithCoinsButton")["interactable"].get<bool>());
    Tap(d(), "PlayUI.FillFuelWithCoins");
    EXPECT_EQ(Coins(), 200);
    EXPECT_FALSE(Active("PlayUI.FuelRefillPanel"));
    EXPECT_EQ(View(d(), "PlayUI.FuelFillBar")["fill"], 1.0);
    // Ship entry 0 is saved under Ship1: the list counts from 0, the keys from 1.
    EXPECT_EQ(Saved()["Ship1Fuel"], 1.0);
    EXPECT_EQ(Saved()["Curreny"], 200);
    Step(d(), 1.0);
    EXPECT_TRUE(Ok(d(), {{"cmd", "call"}, {"op", "ShipPhysics.IsEngineRunning"}})["value"].get<bool>());

    // A tank left nearly empty: the next scene drains it within a few ticks, and the offer cannot be
    // closed. Coins are short of a refill, so a video pays for it.
    Ok(d(), {{"cmd", "call"}, {"op", "GameManager.UpdateFuelAmount"}, {"args", {0.0102}}});
    // 200 less 100 leaves 100, below the price of 200, so the coin button must come up disabled.
    AddCoins(-100);
    Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(d(), 2.5);
    ASSERT_TRUE(Active("PlayUI.FuelRefillPanel"));
    EXPECT_FALSE(Shown("PlayUI.CloseButtonOnFuelPanel"));
    EXPECT_FALSE(View(d(), "PlayUI.FuelRefillWithCoinsButton")["interactable"].get<bool>());
    // Sent without Ok, since the tap on the disabled button has to be refused.
    EXPECT_FALSE(d().Send({{"cmd", "tap"}, {"handler", "PlayUI.FillFuelWithCoins"}})["ok"].get<bool>());
    // Discards what has happened so far, so that VideoPaidOut can only find a reward of the video
    // started next.
    Ok(d(), {{"cmd", "events"}});
    Tap(d(), "PlayUI.FillFuelWithVideoAd");
    Step(d(), 1.5);
    EXPECT_TRUE(Shown("/AdOverlay/Screen")) << "the video is on screen";
    Step(d(), 5.0);
    EXPECT_TRUE(VideoPaidOut());
    EXPECT_FALSE(Active("PlayUI.FuelRefillPanel"));
    EXPECT_EQ(View(d(), "PlayUI.FuelFillBar")["fill"], 1.0);
    EXPECT_EQ(Coins(), 100) << "the video paid";
    EXPECT_EQ(d().Quit(), 0);
}

TEST_F(ServicesTest, ARescueAfterTheHullGaveOutTowsTheShipToPortRepaired) {
    Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    // A hull at its last: the next hard contact wears it out.
    Ok(d(), {{"cmd", "call"}, {"op", "GameManager.UpdateHealthAmount"}, {"args", {0.01}}});
    // 100 and 500 make 600; the rescue costs 500 and leaves the 100 checked below.
    AddCoins(500);
    // Loaded a second time, after the hull and the coins are set, so that play begins with the
    // worn hull.
    Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(d(), 0.5);
    // Full astern from the start pose, into the shore behind it.
    Ok(d(), {{"cmd", "input"}, {"throttle", -1.0}, {"steer", 0.0}});
    // Looks every half second, at most 60 times, and stops at the notice, so no further time
    // passes between the engine's failure and the checks on it.
    for (int i = 0; i < 60 && !Active("PlayUI.SosNotification"); ++i) {
        Step(d(), 0.5);
    }
    ASSERT_TRUE(Active("PlayUI.SosNotification")) << "no hard contact in 30 s astern";
    EXPECT_TRUE(Value(d(), "Gameplay.IsEngineFailed").get<bool>());
    EXPECT_FALSE(Ok(d(), {{"cmd", "call"}, {"op", "ShipPhysics.IsEngineRunning"}})["value"].get<bool>());
    EXPECT_FALSE(Active("PlayUI.ShallowWaterWarningNotification"));
    Ok(d(), {{"cmd", "input"}, {"throttle", 0.0}});

    Tap(d(), "PlayUI.ShowShipRescuePanel");
    ASSERT_TRUE(Active("PlayUI.SosPanel"));
    // Closing the panel must not use up the rescue: it is opened again and paid for only then.
    Tap(d(), "PlayUI.CloseSosPanel");
    EXPECT_FALSE(Active("PlayUI.SosPanel"));
    Tap(d(), "PlayUI.ShowShipRescuePanel");
    Tap(d(), "PlayUI.RescueWithCoins");
    EXPECT_EQ(Coins(), 100);
    EXPECT_FALSE(Active("PlayUI.SosPanel"));
    EXPECT_FALSE(Active("PlayUI.SosNotification"));
    EXPECT_EQ(View(d(), "PlayUI.DamageFillBar")["fill"], 1.0);
    EXPECT_EQ(Saved()["Ship1Health"], 1.0);
    const Json ship = View(d(), "Gameplay.Instance");
    const Json start = View(d(), "/Port1/ShipStart");
    // Compares x and z only, the horizontal plane; the height is left out.
    for (int axis : {0, 2}) {
        EXPECT_NEAR(ship["position"][axis].get<double>(), start["position"][axis].get<double>(), 0.5);
    }
    // The payment, the repair and the tow are checked with no time passing after the tap; the
    // engine is given 2.1 s before it has to run again.
    Step(d(), 2.1);
    EXPECT_FALSE(Value(d(), "Gameplay.IsEngineFailed").get<bool>());
    EXPECT_TRUE(Ok(d(), {{"cmd", "call"}, {"op", "ShipPhysics.IsEngineRunning"}})["value"].get<bool>());
    EXPECT_EQ(d().Quit(), 0);
}

// The engine has failed and the rescue offer is open when the ship, drifting, comes into a fuel dock:
// the refill offer is then the one offer up. The rescue offer closes, the SOS notice that opens it goes
// and cannot be pressed, and the refill's coins button, with too few coins, cannot be pressed either.
// Closing the refill brings the SOS notice back, and through it the rescue.
TEST_F(ServicesTest, BehindTheRefillOfferTheSosNoticeAndTheRescueCannotBeReached) {
    Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Ok(d(), {{"cmd", "call"}, {"op", "GameManager.UpdateHealthAmount"}, {"args", {0.01}}});
    Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(d(), 0.5);
    Ok(d(), {{"cmd", "input"}, {"throttle", -1.0}, {"steer", 0.0}});
    for (int i = 0; i < 60 && !Active("PlayUI.SosNotification"); ++i) {
        Step(d(), 0.5);
    }
    ASSERT_TRUE(Active("PlayUI.SosNotification")) << "no hard contact in 30 s astern";
    Ok(d(), {{"cmd", "input"}, {"throttle", 0.0}});
    Tap(d(), "PlayUI.ShowShipRescuePanel");
    ASSERT_TRUE(Active("PlayUI.SosPanel"));

    Ok(d(), {{"cmd", "place"}, {"ref", "/Port1/FuelStation"}});
    Step(d(), 0.1);
    ASSERT_TRUE(Active("PlayUI.FuelRefillPanel"));
    EXPECT_FALSE(Active("PlayUI.SosPanel")) << "the rescue offer steps back";
    EXPECT_FALSE(Shown("PlayUI.SosNotification"));
    for (const char* button : {"PlayUI.ShowShipRescuePanel", "PlayUI.RescueWithCoins",
                               "PlayUI.RescueWithVideoAd", "PlayUI.FillFuelWithCoins"}) {
        const Json tap = d().Send({{"cmd", "tap"}, {"handler", button}});
        EXPECT_FALSE(tap["ok"].get<bool>()) << button << ": " << tap.dump();
    }
    EXPECT_FALSE(View(d(), "PlayUI.FuelRefillWithCoinsButton")["interactable"].get<bool>()) << "100 coins";
    EXPECT_EQ(Coins(), 100);
    EXPECT_NEAR(View(d(), "PlayUI.DamageFillBar")["fill"].get<double>(), 0.01, 1e-6) << "no rescue";

    Tap(d(), "PlayUI.CloseFuelRefillPanel");
    EXPECT_FALSE(Active("PlayUI.FuelRefillPanel"));
    EXPECT_TRUE(Shown("PlayUI.SosNotification")) << "the call for help is back";
    EXPECT_TRUE(Value(d(), "Gameplay.IsEngineFailed").get<bool>()) << "fuel does not mend the hull";
    Tap(d(), "PlayUI.ShowShipRescuePanel");
    EXPECT_TRUE(Active("PlayUI.SosPanel"));
    EXPECT_EQ(d().Quit(), 0);
}

// A video button pressed again while its video is starting: the one video plays to its end and pays
// once, no second one starts, and nothing is cut short; in the HUD (the refill) and in the menu (the
// coins). Afterwards the button asks for a video again.
TEST_F(ServicesTest, ASecondPressOfAVideoButtonWhileItsVideoStartsPlaysOneVideoToItsEnd) {
    struct Case {
        const char* where;
        const char* button;
        std::function<void()> open;     // to the button
        std::function<void()> paidOff;  // what the one video bought
    };
    const std::vector<Case> cases = {
        {"the refill", "PlayUI.FillFuelWithVideoAd",
         [&] {
             Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
             Ok(d(), {{"cmd", "call"}, {"op", "GameManager.UpdateFuelAmount"}, {"args", {0.5}}});
             Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
             Step(d(), 0.5);
             Ok(d(), {{"cmd", "place"}, {"ref", "/Port1/FuelStation"}});
             Step(d(), 0.1);
             ASSERT_TRUE(Active("PlayUI.FuelRefillPanel"));
         },
         [&] {
             EXPECT_FALSE(Active("PlayUI.FuelRefillPanel"));
             EXPECT_GT(View(d(), "PlayUI.FuelFillBar")["fill"].get<double>(), 0.99) << "filled from half";
         }},
        {"the menu's coins", "MainMenu.OnWatchAdClick",
         [&] {
             Step(d(), 1.5);
             Tap(d(), "LoadingGame.SkipIntro");
             ASSERT_TRUE(StepUntilScene(d(), "MainMenu", 10.0));
             Step(d(), 0.5);
         },
         [&] { EXPECT_EQ(Coins(), 100 + 500) << "one video's coins"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir fresh;
        driver = std::make_unique<DriverProcess>(
            std::vector<std::string>{"--data-dir", fresh.path().string(), "--quiet"});
        Step(d(), 0.1);
        ASSERT_NO_FATAL_FAILURE(c.open());
        Ok(d(), {{"cmd", "events"}});
        Tap(d(), c.button);
        Step(d(), 0.5);
        driver->Send({{"cmd", "tap"}, {"handler", c.button}});  // refused or let go: either way, one video
        Step(d(), 0.6);
        EXPECT_TRUE(Shown("/AdOverlay/Screen")) << "the video is on screen a second after the first press";
        Step(d(), 5.0 + 3.0);
        int shows = 0;
        int rewards = 0;
        std::vector<bool> closes;
        const Json events = Ok(d(), {{"cmd", "events"}});
        for (const Json& a : events["ads"]) {
            shows += a["event"] == "show" && a["kind"] == "rewarded" ? 1 : 0;
            rewards += a["event"] == "reward" ? 1 : 0;
            if (a["event"] == "close" && a["kind"] == "rewarded") {
                closes.push_back(a["watched"].get<bool>());
            }
        }
        EXPECT_EQ(shows, 1) << events["ads"].dump();
        EXPECT_EQ(closes, std::vector<bool>{true}) << "watched to its end, not cut short";
        EXPECT_EQ(rewards, 1);
        c.paidOff();
        EXPECT_FALSE(Shown("/AdOverlay/Screen"));
        EXPECT_EQ(d().Quit(), 0);
        driver.reset();
    }
}

// One way to pay for the docking. The button is the handler's name without the "PlayUI." in front,
// which the test adds.
struct DockingCase {
    const char* name;
    const char* button;
    int coins;       // before the offer
    int coinsAfter;  // after the docking and the job's reward of 1000
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const DockingCase& c, std::ostream* out) {
    *out << c.name;
}

// ServicesTest is a plain fixture, so the parameter comes in through WithParamInterface; TEST_P
// needs both.
class AutoDockingTest : public ServicesTest, public ::testing::WithParamInterface<DockingCase> {};

TEST_P(AutoDockingTest, TheApproachZoneOffersADockingThatBringsTheShipInAndPays) {
    const DockingCase& c = GetParam();
    Play({{"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    // Brings the fresh store's 100 up to the case's balance: 500 are added for the coin case, 0
    // for the video case.
    AddCoins(c.coins - 100);
    StartTheFirstJob();
    Ok(d(), {{"cmd", "place"}, {"ref", "/Port1/Job1/AutoParking"}});
    Step(d(), 0.1);
    ASSERT_TRUE(Active("PlayUI.AutoParkingPanel"));
    EXPECT_FALSE(Active("/Port1/Job1/AutoParking")) << "the zone fires once";
    // The docking costs 500, so the button works with 600 coins and is disabled with 100.
    EXPECT_EQ(View(d(), "PlayUI.AutoDockWithCoins")["interactable"].get<bool>(), c.coins >= 500);
    Step(d(), 1.0);
    EXPECT_NEAR(Ok(d(), {{"cmd", "call"}, {"op", "ShipPhysics.ForwardSpeed"}})["value"].get<double>(), 0.0,
                0.01)
        << "held at the offer";
    Ok(d(), {{"cmd", "events"}});
    Tap(d(), std::string("PlayUI.") + c.button);
    // Only the video needs time to pass here. With coins, the offer must be gone directly after
    // the tap.
    if (std::string(c.button) == "OnAutoParkWithVideoAdButtonClick") {
        Step(d(), 1.5);
        EXPECT_TRUE(Shown("/AdOverlay/Screen"));
        EXPECT_TRUE(Active("PlayUI.AutoParkingPanel")) << "the offer waits for the video";
        Step(d(), 5.0);
        EXPECT_TRUE(VideoPaidOut());
    }
    EXPECT_FALSE(Active("PlayUI.AutoParkingPanel"));
    EXPECT_FALSE(Value(d(), "LevelManager.IsInJob").get<bool>()) << "the docking sequence has begun";
    Step(d(), 3.0);
    EXPECT_TRUE(Active("PlayUI.JobCompletePanel"));
    EXPECT_EQ(Coins(), c.coinsAfter);
    const Json ship = View(d(), "Gameplay.Instance");
    const Json end = View(d(), "/Port1/Job1/End");
    for (int axis : {0, 2}) {
        EXPECT_NEAR(ship["position"][axis].get<double>(), end["position"][axis].get<double>(), 0.5);
    }
    EXPECT_EQ(Saved()["Ship1Job1IsCompleted"], 1);
    // Under this key a 1 means that the job is open, unlike the parking levels' keys, where an
    // opened level is stored as 0.
    EXPECT_EQ(Saved()["Ship1Job2IsLocked"], 1);
    EXPECT_EQ(d().Quit(), 0);
}

// Both cases end at 1100 coins, one from 600 - 500 + 1000 and the other from 100 + 1000. The
// lambda makes the case name the end of the test's name, so names may hold only letters, digits
// and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Ways, AutoDockingTest,
    ::testing::Values(DockingCase{"BoughtWithCoins", "OnAutoParkWithCoinsButtonClick", 600, 600 - 500 + 1000},
                      DockingCase{"ForAVideo", "OnAutoParkWithVideoAdButtonClick", 100, 100 + 1000}),
    [](const ::testing::TestParamInfo<DockingCase>& p) { return std::string(p.param.name); });

TEST_F(ServicesTest, AParkingLevelWonByHoldingTheBerthPaysOpensTheNextAndStopsTime) {
    // The level is given by its number, counted from 1, while the ship is an index counted from 0.
    Play({{"mode", "parking"}, {"ship", 0}, {"level", 1}});
    Step(d(), 0.5);
    Ok(d(), {{"cmd", "place"}, {"ref", "/ParkingArea/ParkingLevel1/Berth"}});
    // Counted in physics steps and not in seconds so that the boundary is exact: after 210 the
    // berth is 0.9 full and the level still open, and one more step wins it.
    Ok(d(), {{"cmd", "step"}, {"physics_steps", 210}});
    EXPECT_FALSE(Active("PlayUI.ParkingLevelCompletePanel"));
    EXPECT_NEAR(View(d(), "Gameplay.ParkingImage")["fill"].get<double>(), 0.9, 1e-5);
    Ok(d(), {{"cmd", "step"}, {"physics_steps", 1}});  // the 211th step in the berth
    EXPECT_TRUE(Active("PlayUI.ParkingLevelCompletePanel"));
    EXPECT_EQ(View(d(), "PlayUI.CoinsRewardTextOnParkingLevelComplete")["text"], "200");
    // The 100 of the fresh store and the reward of 200.
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(Saved()["Level2IsLocked"], 0);
    // Index 1 is level 2. The list in memory has to agree with the saved key above.
    EXPECT_EQ(Value(d(), "GameManager.ParkingLevelsDataList[1].IsLocked"), false);
    EXPECT_TRUE(Shown("Gameplay.ParkingImage")) << "the berth shows full";
    EXPECT_EQ(View(d(), "Gameplay.ParkingImage")["fill"], 1.0);
    EXPECT_FALSE(PhysicsSteps(1)["ok"].get<bool>()) << "time stands still";
    // Seconds can still be stepped while physics steps are refused. The balance is read again
    // afterwards to show that the reward is paid once.
    Step(d(), 4.0);  // the interstitial turn, in real time
    EXPECT_EQ(Coins(), 300);

    // On to the level just opened.
    Tap(d(), "PlayUI.OnParkingNextLevelClick");
    Step(d(), 0.1);
    EXPECT_EQ(Value(d(), "GameManager.SelectedLevel.Id"), 2);
    EXPECT_TRUE(Active("/ParkingArea/ParkingLevel2"));
    EXPECT_FALSE(Active("PlayUI.ParkingLevelCompletePanel"));
    const Json ship = View(d(), "Gameplay.Instance");
    const Json start = View(d(), "/ParkingArea/ParkingStarts/ParkingStart2");
    for (int axis : {0, 2}) {
        EXPECT_NEAR(ship["position"][axis].get<double>(), start["position"][axis].get<double>(), 0.5);
    }
    // Physics steps are accepted again, so going on to the next level has started time anew.
    EXPECT_TRUE(PhysicsSteps(5)["ok"].get<bool>());
    EXPECT_EQ(d().Quit(), 0);
}

TEST_F(ServicesTest, AParkingLevelLostOnAHurdleAndPlayedAgain) {
    Play({{"mode", "parking"}, {"ship", 0}, {"level", 6}});
    Step(d(), 0.5);
    // Full ahead from the start: the ship runs onto the breakwater across its way.
    Ok(d(), {{"cmd", "input"}, {"throttle", 1.0}, {"steer", 0.0}});
    for (int i = 0; i < 60 && !Active("PlayUI.ParkingLevelFailPanel"); ++i) {
        Step(d(), 0.5);
    }
    ASSERT_TRUE(Active("PlayUI.ParkingLevelFailPanel")) << "no hurdle in 30 s";
    EXPECT_EQ(Coins(), 100);
    EXPECT_FALSE(Saved().contains("Level7IsLocked"));
    EXPECT_FALSE(PhysicsSteps(1)["ok"].get<bool>()) << "time stands still";
    Ok(d(), {{"cmd", "input"}, {"throttle", 0.0}, {"steer", 0.0}});

    Tap(d(), "PlayUI.OnParkingLevelReplayClick");
    Step(d(), 0.1);
    EXPECT_FALSE(Active("PlayUI.ParkingLevelFailPanel"));
    EXPECT_EQ(Value(d(), "GameManager.SelectedLevel.Id"), 6);
    EXPECT_FALSE(Value(d(), "GameManager.IsGameEnded").get<bool>());
    EXPECT_TRUE(PhysicsSteps(5)["ok"].get<bool>());
    const Json ship = View(d(), "Gameplay.Instance");
    const Json start = View(d(), "/ParkingArea/ParkingStarts/ParkingStart6");
    for (int axis : {0, 2}) {
        EXPECT_NEAR(ship["position"][axis].get<double>(), start["position"][axis].get<double>(), 0.5);
    }
    EXPECT_EQ(d().Quit(), 0);
}

}  // namespace
}  // namespace qs::test
