// The gameplay HUD's panels on the real harbour, through the driver of the real program: every field
// the driver reads on PlayUI still answers, each panel's close and back control is found by its PlayUI
// handler and closes its panel, and the request flags are set and read as one purpose.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Gives each test its own driver process, already sailing in harbour play with entry 0 of the
// ships and port 0. The tests talk to the HUD by sending commands and reading the JSON replies, so
// they hold no pointers into the running game.
class HudPanelsE2eTest : public ::testing::Test {
protected:
    // Runs before each test body. A failed ASSERT here keeps the body from running, so a test
    // never reads the HUD of a scene that did not load.
    void SetUp() override {
        driver = std::make_unique<DriverProcess>(
            std::vector<std::string>{"--data-dir", data.path().string(), "--quiet"});
        Step(d(), 0.1);
        ASSERT_EQ(Ok(d(), {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}})["scene"],
                  "GamePlay");
        Step(d(), 0.5);
    }
    // Valid only once SetUp has created the process; before that the pointer is empty.
    DriverProcess& d() { return *driver; }
    // Reads the object's "active" entry, so the field has to name an object; a plain value such as
    // FuelAmount does not fit here.
    bool Active(const std::string& field) { return View(d(), "PlayUI." + field)["active"].get<bool>(); }
    // The reply is dropped, so a caller checks the effect by reading fields afterwards. Without
    // args an empty array is sent; a braced {"Port1"} becomes an array of one string.
    void Call(const std::string& op, const Json& args = Json::array()) {
        Ok(d(), {{"cmd", "call"}, {"op", op}, {"args", args}});
    }

    // Declared before the driver, so it is destroyed after it: the process object goes first,
    // while its data directory object still exists.
    TempDir data;
    std::unique_ptr<DriverProcess> driver;
};

// Objects are checked first, then exact paths, then start values, and writing comes last, because
// the set of PlayUI.time would spoil the check that it starts at 0.
TEST_F(HudPanelsE2eTest, EveryFieldOfTheHudAnswersAsTheObjectOrValueItNames) {
    // The panels, notices and widgets: objects of the HUD's own tree.
    const std::vector<std::string> objects = {"CargoJobSelectionPanel",
                                              "PassengersJobSelectionPanel",
                                              "PlayPanel",
                                              "PausePanel",
                                              "JobFailPanel",
                                              "JobCompletePanel",
                                              "JobTimeUpPanel",
                                              "ParkingLevelFailPanel",
                                              "ParkingLevelCompletePanel",
                                              "NoAdAvailablePanel",
                                              "TutorialPanel",
                                              "AutoParkingPanel",
                                              "CargoJobsRect",
                                              "PassengerJobsRect",
                                              "FuelRefillPanel",
                                              "ShallowWaterWarningNotification",
                                              "SosNotification",
                                              "CargoJobNotification",
                                              "PassengerJobNotification",
                                              "SosPanel",
                                              "MiniMapImage",
                                              "MiniMapObject",
                                              "TimeObject",
                                              "FuelFillBar",
                                              "DamageFillBar",
                                              "TimeLeft",
                                              "AutoDockWithCoins",
                                              "RescueWithCoinsButton",
                                              "FuelRefillWithCoinsButton",
                                              "CloseButtonOnFuelPanel",
                                              "Steering",
                                              "Arrows",
                                              "RudderSlider",
                                              "HandAnimated",
                                              "CockpitImage",
                                              "HeadlightButtonGlow",
                                              "CameraNumberText",
                                              "CoinsRewardTextOnJobComplete",
                                              "CoinsRewardTextOnParkingLevelComplete",
                                              "NextLevelButton"};
    for (const std::string& field : objects) {
        const Json object = View(d(), "PlayUI." + field);
        // Fatal, because the next line looks up a path in the reply; the dump shows what came back
        // instead of an object.
        ASSERT_TRUE(object.is_object()) << field << ": " << object.dump();
        // rfind with position 0 can match only at the very start, so the result is 0 exactly when
        // the path begins with the HUD's root and npos otherwise.
        EXPECT_EQ(object["path"].get<std::string>().rfind("/Canvas/PlayUI/", 0), 0u) << field;
    }
    // The prefix check above would accept a field bound to the wrong HUD object; these exact paths
    // would not.
    EXPECT_EQ(View(d(), "PlayUI.FuelRefillPanel")["path"], "/Canvas/PlayUI/FuelRefillPanel");
    EXPECT_EQ(View(d(), "PlayUI.FuelFillBar")["path"], "/Canvas/PlayUI/PlayPanel/FuelBar/FuelFillBar");
    // Indices count from 0 and the row names from 1, so entry 6 is Row7 and entry 0 below is Row1.
    EXPECT_EQ(View(d(), "PlayUI.CargoJobTextDatas[6]")["path"],
              "/Canvas/PlayUI/CargoJobSelectionPanel/CargoJobsRect/Row7");
    EXPECT_EQ(View(d(), "PlayUI.PassengerJobTextDatas[0].PlaceText")["path"],
              "/Canvas/PlayUI/PassengersJobSelectionPanel/PassengerJobsRect/Row1/PlaceText");
    // The values, as the scene has them after its start.
    EXPECT_EQ(Value(d(), "PlayUI.FuelAmount"), 1.0);
    EXPECT_EQ(Value(d(), "PlayUI.HealthAmount"), 1.0);
    // No job chosen yet reads as JSON null, not as 0 or an empty string.
    EXPECT_EQ(Value(d(), "PlayUI.SelectedCargoJob"), nullptr);
    for (const char* field : {"IsHeadlightsOn", "IsVideoAdCallForParking", "IsVideoAdCallForFuel",
                              "IsVideoAdCallForRescue", "IsVideoAdCallForDoubleReward"}) {
        EXPECT_EQ(Value(d(), std::string("PlayUI.") + field), false) << field;
    }
    for (const char* field : {"Min", "Sec", "time", "NextLevelIndex"}) {
        EXPECT_EQ(Value(d(), std::string("PlayUI.") + field), 0) << field;
    }
    EXPECT_EQ(Ok(d(), {{"cmd", "set"}, {"ref", "PlayUI.time"}, {"value", 42}})["value"], 42);
    // Goes through Send because an error is the expected reply: a field that names an object
    // cannot be pointed at another one by a set.
    EXPECT_EQ(d().Send({{"cmd", "set"}, {"ref", "PlayUI.FuelRefillPanel"}, {"value", "/Canvas"}})["error"],
              "PlayUI.FuelRefillPanel is not a plain value field");
    EXPECT_EQ(d().Quit(), 0);
}

// All cases run in one process, so each starts from the state the case before it left behind.
TEST_F(HudPanelsE2eTest, EachPanelsCloseAndBackControlsAreFoundByTheirHandlersAndCloseIt) {
    struct Case {
        std::string open;  // a PlayUI operation, or LevelManager.ShowCargoJobs
        // The handler's name without its class; the tap puts "PlayUI." in front.
        std::string close;
        std::string button;               // the path the tap answers
        std::vector<std::string> closed;  // PlayUI fields then off
    };
    // SosPanel and AutoParkingPanel appear twice because each has two controls with different
    // handlers that close it.
    const std::vector<Case> cases = {
        {"LevelManager.ShowCargoJobs",
         "OnJobSelectionCloseClick",
         "/Canvas/PlayUI/CargoJobSelectionPanel/CloseButton",
         {"CargoJobSelectionPanel", "PassengersJobSelectionPanel"}},
        {"PlayUI.ShowFuelRefillPanel",
         "CloseFuelRefillPanel",
         "/Canvas/PlayUI/FuelRefillPanel/CloseButtonOnFuelPanel",
         {"FuelRefillPanel"}},
        {"PlayUI.ShowShipRescuePanel", "CloseSosPanel", "/Canvas/PlayUI/SosPanel/CloseButton", {"SosPanel"}},
        {"PlayUI.ShowShipRescuePanel",
         "CloseEngineFailedPanel",
         "/Canvas/PlayUI/SosPanel/WaitButton",
         {"SosPanel"}},
        {"PlayUI.ShowParkingOptions",
         "OnAutoParkCloseClick",
         "/Canvas/PlayUI/AutoParkingPanel/CloseButton",
         {"AutoParkingPanel"}},
        {"PlayUI.ShowParkingOptions",
         "OnParkWithCaptainButtonClick",
         "/Canvas/PlayUI/AutoParkingPanel/ParkWithCaptainButton",
         {"AutoParkingPanel"}},
        {"PlayUI.ShowLevelComplete",
         "OnJobCompleteCloseClick",
         "/Canvas/PlayUI/JobCompletePanel/CloseButton",
         {"JobCompletePanel"}},
        {"PlayUI.OnPauseButtonClick",
         "OnResumeButtonClick",
         "/Canvas/PlayUI/PausePanel/ResumeButton",
         {"PausePanel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open + ", " + c.close);
        // This operation is given the port's name; the others are called with no arguments.
        if (c.open == "LevelManager.ShowCargoJobs") {
            Call(c.open, {"Port1"});
        } else {
            Call(c.open);
        }
        for (const std::string& panel : c.closed) {
            // The job list opened here is the cargo one, so the passenger panel is not required to
            // be on beforehand, yet it still has to be off after the close.
            if (panel != "PassengersJobSelectionPanel") {
                // Fatal, since a panel that never opened would pass the closed check below without
                // proving anything.
                ASSERT_TRUE(Active(panel)) << panel;
            }
        }
        // The tap names only the handler; the path in the reply shows which button was found for
        // it. CloseEngineFailedPanel, for example, has to answer with WaitButton and not
        // CloseButton.
        EXPECT_EQ(Tap(d(), "PlayUI." + c.close)["path"], c.button);
        for (const std::string& panel : c.closed) {
            EXPECT_FALSE(Active(panel)) << panel;
        }
        EXPECT_TRUE(Active("PlayPanel"));
        Step(d(), 1.0);
    }
    EXPECT_EQ(d().Quit(), 0);
}

// Setting one flag has to clear the one set before, so the order of the sets matters: rescue
// first, then fuel, after which rescue reads false.
TEST_F(HudPanelsE2eTest, TheRequestFlagsAreSetAndReadAsOnePurpose) {
    EXPECT_EQ(Ok(d(), {{"cmd", "set"}, {"ref", "PlayUI.IsVideoAdCallForRescue"}, {"value", true}})["value"],
              true);
    EXPECT_EQ(Ok(d(), {{"cmd", "set"}, {"ref", "PlayUI.IsVideoAdCallForFuel"}, {"value", true}})["value"],
              true);
    EXPECT_EQ(Value(d(), "PlayUI.IsVideoAdCallForRescue"), false) << "one purpose at a time";
    // The number 1 is not taken for true, and the refused set leaves the flag as it was, which the
    // next check confirms.
    EXPECT_EQ(d().Send({{"cmd", "set"}, {"ref", "PlayUI.IsVideoAdCallForFuel"}, {"value", 1}})["error"],
              "PlayUI.IsVideoAdCallForFuel: expected true or false, got 1");
    EXPECT_EQ(Value(d(), "PlayUI.IsVideoAdCallForFuel"), true);
    // The refill panel's video button asks for the fuel alone.
    Call("PlayUI.ShowFuelRefillPanel");
    // Fuel is still true from above, so without this step the tap could do nothing and the fuel
    // check would pass. Setting parking first means the tap has to change both flags.
    Ok(d(), {{"cmd", "set"}, {"ref", "PlayUI.IsVideoAdCallForParking"}, {"value", true}});
    Tap(d(), "PlayUI.FillFuelWithVideoAd");
    // Read straight after the tap with no step between, so the flags have to change within the tap
    // itself.
    EXPECT_EQ(Value(d(), "PlayUI.IsVideoAdCallForFuel"), true);
    EXPECT_EQ(Value(d(), "PlayUI.IsVideoAdCallForParking"), false);
    EXPECT_EQ(d().Quit(), 0);
}

}  // namespace
}  // namespace qs::test
