// The driver's playing commands: play, input and place, their answers and their refusals.

#include <gtest/gtest.h>

#include "support/driver_process.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// An answer with no "ok" member counts as accepted, because the default is true, so a reply that
// merely lacks the flag cannot pass for a refusal. The text in `mentions` may stand anywhere in
// the error.
bool Refused(const Json& answer, const std::string& mentions) {
    return answer.value("ok", true) == false &&
           answer.value("error", std::string()).find(mentions) != std::string::npos;
}

// One process serves the whole test, so each refusal must leave it fit for the next request, and
// the valid play that follows runs on whatever state the refused ones left.
TEST(DriverGameplayTest, BadRequestsAreRefusedClearlyAndTheRunGoesOn) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    struct Case {
        Json request;
        const char* mentions;
    };
    // These run before any step or play. The numbers sit just outside their ranges: ports -1 and
    // 8, levels 0 and 16, a throttle of 1.5 and a steer of -2. Most of the errors must name the
    // offending field in quotes.
    const Case before[] = {
        {{{"cmd", "place"}, {"ref", "/GameManager"}}, "no player ship"},
        {{{"cmd", "play"}, {"mode", "race"}}, "\"mode\""},
        {{{"cmd", "play"}, {"ship", 5}}, "\"ship\""},
        {{{"cmd", "play"}, {"ship", "Ship1"}}, "\"ship\""},
        {{{"cmd", "play"}, {"port", -1}}, "\"port\""},
        {{{"cmd", "play"}, {"port", 8}}, "\"port\""},
        {{{"cmd", "play"}, {"level", 0}}, "\"level\""},
        {{{"cmd", "play"}, {"level", 16}}, "\"level\""},
        {{{"cmd", "input"}}, "throttle"},
        {{{"cmd", "input"}, {"throttle", 1.5}}, "\"throttle\""},
        {{{"cmd", "input"}, {"steer", "left"}}, "\"steer\""},
        {{{"cmd", "input"}, {"steer", -2}}, "\"steer\""},
    };
    for (const Case& c : before) {
        const Json answer = driver.Send(c.request);
        EXPECT_TRUE(Refused(answer, c.mentions)) << c.request.dump() << " -> " << answer.dump();
    }
    EXPECT_EQ(driver.Send({{"cmd", "get"}, {"ref", "GameManager.IsParkingMode"}})["value"], false)
        << "a refused play changes nothing";

    // Before any step: play runs the start-up first, with no time passing.
    const Json played = driver.Send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 2}, {"port", 3}});
    ASSERT_EQ(played["scene"], "GamePlay") << played.dump();
    // A step of zero seconds reads the clocks without moving them, which shows that play itself
    // used no real time.
    const Json clocks = driver.Send({{"cmd", "step"}, {"seconds", 0}});
    EXPECT_EQ(clocks["real_time"], 0.0);
    // Ships are counted from 0 in the request but named from 1, so ship 2 is "Ship3". The port is
    // kept as the index given.
    EXPECT_EQ(driver.Send({{"cmd", "get"}, {"ref", "GameManager.SelectedShip.Name"}})["value"], "Ship3");
    EXPECT_EQ(driver.Send({{"cmd", "get"}, {"ref", "GameManager.SelectedPortIndex"}})["value"], 3);
    driver.Send({{"cmd", "step"}, {"seconds", 0.2}});
    const Json ship = driver.Send({{"cmd", "get"}, {"ref", "Gameplay.Instance"}})["object"];
    // Port 3 picks entry 3 of Levels, whose start position the ship must be near.
    const Json start =
        driver.Send({{"cmd", "get"}, {"ref", "LevelManager.Levels[3].ShipPositionOnGameStart"}})["object"];
    EXPECT_EQ(ship["path"], "/PlayerShips/Ship3");
    // The ship has had 0.2 s to move, hence the half-unit tolerance. The middle component is not
    // compared.
    EXPECT_NEAR(ship["position"][0].get<double>(), start["position"][0].get<double>(), 0.5);
    EXPECT_NEAR(ship["position"][2].get<double>(), start["position"][2].get<double>(), 0.5);

    // Input keeps what is not given; place puts the ship at rest where it is told.
    EXPECT_EQ(driver.Send({{"cmd", "input"}, {"throttle", 0.5}})["steer"], 0.0);
    // Only the steer is sent, so the throttle of 0.5 must come from the request before.
    const Json held = driver.Send({{"cmd", "input"}, {"steer", -0.25}});
    EXPECT_EQ(held["throttle"], 0.5);
    EXPECT_EQ(held["steer"], -0.25);
    EXPECT_TRUE(Refused(driver.Send({{"cmd", "place"}, {"ref", "/Nowhere"}}), "no object at /Nowhere"));
    EXPECT_TRUE(Refused(driver.Send({{"cmd", "place"}}), "\"ref\""));
    const Json placed = driver.Send({{"cmd", "place"}, {"ref", "/Port5/ShipStart"}});
    ASSERT_TRUE(placed["ok"]) << placed.dump();
    // No step runs between place and this read, so the tolerance can be far tighter than the one
    // after play.
    const Json pose = driver.Send({{"cmd", "get"}, {"ref", "/Port5/ShipStart"}})["object"];
    EXPECT_NEAR(placed["object"]["position"][0].get<double>(), pose["position"][0].get<double>(), 0.01);
    EXPECT_NEAR(placed["object"]["yaw"].get<double>(), pose["yaw"].get<double>(), 0.01);
    EXPECT_EQ(driver.Quit(), 0);
}

// Levels are numbered from 1 in the request while the lists count from 0: level 4 is "Level4",
// entry 3 of ParkingLevels and entry 3 of the start positions.
TEST(DriverGameplayTest, ParkingModeStartsTheShipAtTheChosenLevel) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    // Here a step has already run when play arrives, unlike the harbour case above, where play
    // comes first.
    driver.Send({{"cmd", "step"}, {"seconds", 0.1}});
    ASSERT_EQ(driver.Send({{"cmd", "play"}, {"mode", "parking"}, {"ship", 0}, {"level", 4}})["scene"],
              "GamePlay");
    EXPECT_EQ(driver.Send({{"cmd", "get"}, {"ref", "GameManager.SelectedLevel.Name"}})["value"], "Level4");
    EXPECT_TRUE(driver.Send({{"cmd", "get"}, {"ref", "LevelManager.ParkingLevels[3]"}})["object"]["active"]);
    // The neighbouring entry must be inactive, which catches an index that is off by one.
    EXPECT_FALSE(driver.Send({{"cmd", "get"}, {"ref", "LevelManager.ParkingLevels[2]"}})["object"]["active"]);
    // Read straight after play with no step between, so the ship must already be active and in
    // position when play answers.
    const Json ship = driver.Send({{"cmd", "get"}, {"ref", "/PlayerShips/Ship1"}})["object"];
    const Json start =
        driver.Send({{"cmd", "get"}, {"ref", "LevelManager.LevelStartPositionInParkingMode[3]"}})["object"];
    EXPECT_TRUE(ship["active"]);
    EXPECT_NEAR(ship["position"][0].get<double>(), start["position"][0].get<double>(), 0.5);
    EXPECT_EQ(driver.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
