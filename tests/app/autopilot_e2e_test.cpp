// The autopilot through the driver of the real program: refused with nothing to follow, switched on for
// port 1's first cargo job, it sails the ship from the start to the berth, the job completes and pays,
// and it lets go by itself. Started beside the berth it lines up with it and comes in; held where it
// makes no headway it says that it cannot reach the berth.

#include <gtest/gtest.h>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

Json Get(DriverProcess& driver, const std::string& ref) {
    return Ok(driver, {{"cmd", "get"}, {"ref", ref}});
}

TEST(AutopilotE2eTest, SailsTheFirstJobOfPortOneToItsBerth) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    Step(driver, 0.1);
    Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(driver, 0.5);
    const Json none = driver.Send({{"cmd", "autopilot"}, {"on", true}});
    EXPECT_EQ(none, Json({{"ok", false}, {"error", "no route to follow"}})) << "no job runs yet";
    EXPECT_FALSE(driver.Send({{"cmd", "autopilot"}})["ok"]);

    Ok(driver, {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
    Step(driver, 1.0);
    Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.SelectCargoJob"}, {"args", {0}}});
    Step(driver, 4.0);
    ASSERT_TRUE(Get(driver, "LevelManager.IsInJob")["value"]);
    EXPECT_EQ(driver.Send({{"cmd", "autopilot"}, {"on", true}}),
              Json({{"ok", true}, {"on", true}, {"state", "sailing"}}));
    EXPECT_EQ(Get(driver, "Autopilot.Following")["value"], "/Port1/Job1/GuidePath");

    // Under way toward the docking offer, which stops the ship; docked by hand from there.
    bool offered = false;
    for (int i = 0; i < 60 && !offered; ++i) {
        Step(driver, 5.0);
        offered = !Get(driver, "/Port1/Job1/AutoParking")["object"]["active"].get<bool>();
    }
    ASSERT_TRUE(offered) << "the ship reaches the approach zone";
    EXPECT_TRUE(Get(driver, "Autopilot.IsOn")["value"]);
    EXPECT_TRUE(Get(driver, "PlayUI.AutoParkingPanel")["object"]["visible"]);
    Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.OnParkWithCaptainButtonClick"}});  // dock it myself
    bool paid = false;
    for (int i = 0; i < 40 && !paid; ++i) {
        Step(driver, 2.0);
        paid = Get(driver, "PlayUI.JobCompletePanel")["object"]["active"].get<bool>();
    }
    ASSERT_TRUE(paid) << "the berth completes and the job pays";
    EXPECT_EQ(Get(driver, "GameManager.Currency")["value"], 1100);
    EXPECT_FALSE(Get(driver, "Autopilot.IsOn")["value"]);
    EXPECT_EQ(Get(driver, "Autopilot.State")["value"], "arrived");
    EXPECT_EQ(driver.Send({{"cmd", "autopilot"}, {"on", false}}),
              Json({{"ok", true}, {"on", false}, {"state", "off"}}));
    EXPECT_EQ(driver.Quit(), 0);
}

// Port 1's first cargo job under way, the ship then put at port 2's start pose: beside the pier whose
// other side holds the job's berth, facing out to sea, past the berth along its line.
void BesideTheBerth(DriverProcess& driver) {
    Step(driver, 0.1);
    Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(driver, 0.5);
    Ok(driver, {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
    Step(driver, 1.0);
    Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.SelectCargoJob"}, {"args", {0}}});
    Step(driver, 4.0);
    ASSERT_TRUE(Get(driver, "LevelManager.IsInJob")["value"]);
    Ok(driver, {{"cmd", "place"}, {"ref", "/Port2/ShipStart"}});
    Step(driver, 0.5);
}

TEST(AutopilotE2eTest, StartedBesideTheBerthItLinesUpWithItAndComesIn) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    ASSERT_NO_FATAL_FAILURE(BesideTheBerth(driver));
    EXPECT_EQ(driver.Send({{"cmd", "autopilot"}, {"on", true}}),
              Json({{"ok", true}, {"on", true}, {"state", "lining up"}}));
    bool paid = false;
    std::string state;
    for (int i = 0; i < 170 && !paid && state != "cannot reach the berth"; ++i) {
        Step(driver, 2.0);
        if (Get(driver, "PlayUI.AutoParkingPanel")["object"]["visible"].get<bool>()) {
            Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.OnParkWithCaptainButtonClick"}});  // by hand
        }
        paid = Get(driver, "PlayUI.JobCompletePanel")["object"]["active"].get<bool>();
        state = Get(driver, "Autopilot.State")["value"].get<std::string>();
    }
    ASSERT_TRUE(paid) << "the berth completes and the job pays; the autopilot: " << state << ", "
                      << Get(driver, "Autopilot.Reason")["value"];
    EXPECT_EQ(Get(driver, "GameManager.Currency")["value"], 1100);
    EXPECT_EQ(state, "arrived");
    EXPECT_EQ(driver.Quit(), 0);
}

TEST(AutopilotE2eTest, WhenItCannotReachTheBerthItSaysSoAndLetsGoOfTheHelm) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    ASSERT_NO_FATAL_FAILURE(BesideTheBerth(driver));
    // The player holds the throttle full astern against it: the ship makes no headway.
    Ok(driver, {{"cmd", "input"}, {"throttle", -1.0}, {"steer", 0.0}});
    Ok(driver, {{"cmd", "autopilot"}, {"on", true}});
    Ok(driver, {{"cmd", "log"}});
    std::string state;
    double seconds = 0.0;
    for (; seconds < 240.0 && state != "cannot reach the berth"; seconds += 2.0) {
        Step(driver, 2.0);
        state = Get(driver, "Autopilot.State")["value"].get<std::string>();
    }
    ASSERT_EQ(state, "cannot reach the berth") << "after " << seconds << " s";
    EXPECT_FALSE(Get(driver, "Autopilot.IsOn")["value"]);
    EXPECT_TRUE(Get(driver, "LevelManager.IsInJob")["value"]) << "the job still runs: the player may sail it";
    const std::string reason = Get(driver, "Autopilot.Reason")["value"].get<std::string>();
    EXPECT_NE(reason.find("no headway"), std::string::npos) << reason;
    bool said = false;
    const Json lines = Ok(driver, {{"cmd", "log"}})["lines"];  // held: the loop runs over a part of it
    for (const Json& line : lines) {
        said = said || line.get<std::string>() == "Autopilot: cannot reach the berth /Port1/Job1/End: " +
                                                      reason + "; the helm is the player's again";
    }
    EXPECT_TRUE(said) << "one line in the log says so";
    EXPECT_EQ(Get(driver, "Autopilot.Throttle")["value"], 0.0) << "the helm let go";
    EXPECT_EQ(Get(driver, "Autopilot.Steer")["value"], 0.0);
    EXPECT_EQ(driver.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
