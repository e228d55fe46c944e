// The autopilot through the driver of the real program: refused with nothing to follow, switched on for
// port 1's first cargo job, it sails the ship from the start to the berth, the job completes and pays,
// and it lets go by itself.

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
    EXPECT_EQ(driver.Send({{"cmd", "autopilot"}, {"on", true}}), Json({{"ok", true}, {"on", true}}));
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
    EXPECT_EQ(driver.Send({{"cmd", "autopilot"}, {"on", false}}), Json({{"ok", true}, {"on", false}}));
    EXPECT_EQ(driver.Quit(), 0);
}

}  // namespace
}  // namespace qs::test
