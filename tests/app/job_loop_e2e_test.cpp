// A cargo job and a passenger job on the real harbour, docked by hand, through the driver of the real
// program: the job point, the list, the choice, the fades and placement, the countdown, the berth and
// the reward, and what is stored afterwards; the doubled reward, paid once.

#include <gtest/gtest.h>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

Json Get(DriverProcess& driver, const std::string& ref) {
    return Ok(driver, {{"cmd", "get"}, {"ref", ref}});
}

struct JobCase {
    const char* name;
    int ship;               // entry of the ship list
    const char* selectOp;   // the row button's operation
    const char* panel;      // the selection panel shown at the job point
    const char* rows;       // its rows
    double setUpSeconds;    // from half a second after the choice until the job runs and its timer started
    const char* startPose;  // where the ship is placed for the first job of port 1
    const char* shipName;
};

void PrintTo(const JobCase& c, std::ostream* out) {
    *out << c.name;
}

class JobLoopTest : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobLoopTest, FirstJobOfPortOneIsSailedDockedAndPaid) {
    const JobCase& c = GetParam();
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    Step(driver, 0.1);
    ASSERT_EQ(Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", c.ship}, {"port", 0}})["scene"],
              "GamePlay");
    Step(driver, 0.5);
    EXPECT_EQ(Get(driver, "Gameplay.Instance")["object"]["path"], std::string("/PlayerShips/") + c.shipName);

    // Sail ahead into the port's job point: the list opens and the ship stops there.
    Ok(driver, {{"cmd", "input"}, {"throttle", 1.0}, {"steer", 0.0}});
    Step(driver, 25);
    EXPECT_TRUE(Get(driver, std::string("PlayUI.") + c.panel)["object"]["active"]);
    EXPECT_EQ(Get(driver, std::string("PlayUI.") + c.rows + "[0].JobStatusText")["object"]["text"], "Select");
    EXPECT_EQ(Get(driver, std::string("PlayUI.") + c.rows + "[1].JobStatusText")["object"]["text"], "Locked");
    EXPECT_EQ(Get(driver, std::string("PlayUI.") + c.rows + "[0].PlaceText")["object"]["text"], "Carloforte");
    EXPECT_NEAR(Ok(driver, {{"cmd", "call"}, {"op", "ShipPhysics.ForwardSpeed"}})["value"].get<double>(), 0.0,
                0.05);
    const Json locked =
        driver.Send({{"cmd", "tap"}, {"handler", std::string("PlayUI.") + c.selectOp}, {"args", {1}}});
    EXPECT_TRUE(locked["error"].get<std::string>().find("not interactable") != std::string::npos)
        << locked.dump();
    Ok(driver, {{"cmd", "tap"}, {"handler", std::string("PlayUI.") + c.selectOp}, {"args", {0}}});
    Ok(driver, {{"cmd", "input"}, {"throttle", 0.0}});

    // The set-up: faded out, placed at the job's start, the timer running.
    Step(driver, 0.5);
    EXPECT_TRUE(Get(driver, "LevelManager.FadeInOutCanvas")["object"]["active"]);
    EXPECT_FALSE(Get(driver, "LevelManager.IsInJob")["value"]);
    Step(driver, c.setUpSeconds);
    EXPECT_TRUE(Get(driver, "LevelManager.IsInJob")["value"]);
    const Json ship = Get(driver, "Gameplay.Instance")["object"];
    const Json start = Get(driver, c.startPose)["object"];
    for (int axis : {0, 2}) {
        EXPECT_NEAR(ship["position"][axis].get<double>(), start["position"][axis].get<double>(), 2.0);
    }
    Step(driver, 1.7);
    EXPECT_EQ(Get(driver, "PlayUI.TimeLeft")["object"]["text"], "05:49") << "350 s job, its first tick";

    // Dock by hand: into the berth, held there until it completes.
    Ok(driver, {{"cmd", "place"}, {"ref", "LevelData.Instance.JobEndPosition"}});
    Ok(driver, {{"cmd", "step"}, {"physics_steps", 210}});
    EXPECT_FALSE(Get(driver, "PlayUI.JobCompletePanel")["object"]["active"]);
    EXPECT_TRUE(Get(driver, "LevelManager.IsInJob")["value"]);
    EXPECT_NEAR(Get(driver, "Gameplay.ParkingImage")["object"]["fill"].get<double>(), 0.9, 1e-5);
    Ok(driver, {{"cmd", "step"}, {"physics_steps", 1}});  // the 211th step in the berth, the first counted
    EXPECT_FALSE(Get(driver, "LevelManager.IsInJob")["value"]) << "the docking sequence has begun";
    EXPECT_EQ(Get(driver, "Gameplay.ParkingImage")["object"]["fill"], 1.0) << "the berth shows full";
    EXPECT_TRUE(Get(driver, "Gameplay.ParkingImage")["object"]["visible"]);
    Step(driver, 4.0);
    EXPECT_TRUE(Get(driver, "PlayUI.JobCompletePanel")["object"]["active"]);
    EXPECT_EQ(Get(driver, "PlayUI.CoinsRewardTextOnJobComplete")["object"]["text"], "1000");
    EXPECT_EQ(Get(driver, "GameManager.Currency")["value"], 1100);

    const Json prefs = Ok(driver, {{"cmd", "prefs"}})["saved"];
    const std::string s = c.shipName;
    EXPECT_EQ(prefs["Curreny"], 1100);
    EXPECT_EQ(prefs[s + "Job1IsCompleted"], 1);
    EXPECT_EQ(prefs[s + "Job2IsLocked"], 1) << "the next job of the port is open for this ship";
    EXPECT_FALSE(prefs.contains("Ship3Job2IsLocked")) << "and for no other";
    const Json ads = Ok(driver, {{"cmd", "events"}})["ads"];
    bool interstitialShown = false;
    for (const Json& a : ads) {
        interstitialShown = interstitialShown || (a["event"] == "show" && a["kind"] == "interstitial");
    }
    EXPECT_TRUE(interstitialShown) << "the result panel takes an interstitial turn";
    EXPECT_EQ(driver.Quit(), 0);
}

TEST(JobLoopRerunTest, AJobSailedAgainInTheSameVisitHasItsBerthAndLineBack) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    Step(driver, 0.1);
    Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(driver, 0.5);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Ok(driver, {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
        Step(driver, 1.0);
        ASSERT_TRUE(Get(driver, "PlayUI.CargoJobSelectionPanel")["object"]["active"]);
        Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.SelectCargoJob"}, {"args", {0}}});
        Step(driver, 4.0);
        EXPECT_TRUE(Get(driver, "LevelData.Instance.JobEndPosition")["object"]["active"]);
        EXPECT_TRUE(Get(driver, "LevelData.Instance.MapLine")["object"]["active"]);
        Ok(driver, {{"cmd", "place"}, {"ref", "LevelData.Instance.JobEndPosition"}});
        Ok(driver, {{"cmd", "step"}, {"physics_steps", 215}});
        Step(driver, 4.0);
        EXPECT_EQ(Get(driver, "GameManager.Currency")["value"], 100 + 1000 * run);
        Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.OnJobCompleteCloseClick"}});
        Step(driver, 2.0);
    }
    EXPECT_EQ(driver.Quit(), 0);
}

// The doubled reward through the job-complete panel's own button: one watched video pays the reward once
// more and the panel shows the double it paid; the button is gone then, so no second video pays a third
// time; the next job completed offers the double again.
TEST(JobLoopRerunTest, TheDoubledRewardPaysOnceAndThePanelShowsWhatWasPaid) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    Step(driver, 0.1);
    Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(driver, 0.5);
    const std::string button = "/Canvas/PlayUI/JobCompletePanel/DoubleRewardButton";
    const auto coins = [&] { return Get(driver, "GameManager.Currency")["value"].get<int>(); };
    const auto shown = [&] { return Get(driver, "PlayUI.CoinsRewardTextOnJobComplete")["object"]["text"]; };
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("job " + std::to_string(run));
        Ok(driver, {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
        Step(driver, 1.0);
        Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.SelectCargoJob"}, {"args", {0}}});
        Step(driver, 4.0);
        const int before = coins();
        Ok(driver, {{"cmd", "place"}, {"ref", "LevelData.Instance.JobEndPosition"}});
        Ok(driver, {{"cmd", "step"}, {"physics_steps", 215}});
        Step(driver, 8.0);  // the docking sequence, then the panel's interstitial turn
        ASSERT_TRUE(Get(driver, "PlayUI.JobCompletePanel")["object"]["visible"]);
        ASSERT_EQ(coins(), before + 1000);
        EXPECT_TRUE(Get(driver, button)["object"]["visible"]) << "every completed job offers the double";

        EXPECT_EQ(Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.OnDoubleRewardButtonClick"}})["path"],
                  button);
        Step(driver, 1.0 + 5.0 + 0.5);  // the video shown after a second, watched to its end
        EXPECT_EQ(coins(), before + 2000);
        EXPECT_EQ(shown(), "2000");
        // A second press, if the panel still takes one, pays nothing more than the panel shows.
        const Json again = driver.Send({{"cmd", "tap"}, {"handler", "PlayUI.OnDoubleRewardButtonClick"}});
        Step(driver, 1.0 + 5.0 + 0.5);
        EXPECT_FALSE(again["ok"].get<bool>()) << "the double is paid: its button is gone " << again.dump();
        EXPECT_EQ(coins(), before + 2000) << "paid double, not triple";
        EXPECT_EQ(shown(), "2000");
        EXPECT_EQ(Ok(driver, {{"cmd", "prefs"}})["saved"]["Curreny"], before + 2000);
        Ok(driver, {{"cmd", "tap"}, {"handler", "PlayUI.OnJobCompleteCloseClick"}});
        Step(driver, 2.0);
    }
    EXPECT_EQ(driver.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JobLoopTest,
    ::testing::Values(JobCase{"Cargo", 0, "SelectCargoJob", "CargoJobSelectionPanel", "CargoJobTextDatas",
                              3.0, "/Port1/Job1/Start", "Ship1"},
                      JobCase{"Passenger", 1, "SelectPassengerJob", "PassengersJobSelectionPanel",
                              "PassengerJobTextDatas", 12.0, "/Port1/Job1/Start", "Ship2"}),
    [](const ::testing::TestParamInfo<JobCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qs::test
