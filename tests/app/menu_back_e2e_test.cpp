// The main menu's way back, through the automation driver in process on the real menu scene: the Back
// controls (which carry no codes) return to the panel that opened theirs; MainMenu.OnBackClick still does
// what each old code did, whether called or tapped, whatever was opened before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game_app.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr const char* kPanels[] = {"MainMenuPanel",      "ShipSelectionPanel",  "ModeSelectionPanel",
                                   "PortSelectionPanel", "LevelSelectionPanel", "SettingsPanel"};

class MenuBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        CommandLine cl;
        cl.dataDir = dataDir.path();
        cl.assetsDir = GameAssetsDir();
        cl.quiet = true;
        std::string error;
        ASSERT_TRUE(app.Start(cl, "quayside", &error)) << error;
        driver = std::make_unique<Driver>(app);
        // The first launch: the intro waits for its continue control, then the menu loads.
        for (int i = 0; i < 80 && Send({{"cmd", "step"}, {"seconds", 0.25}})["scene"] != "MainMenu"; ++i) {
            Send({{"cmd", "tap"}, {"handler", "LoadingGame.SkipIntro"}});
        }
        ASSERT_EQ(Send({{"cmd", "step"}, {"seconds", 0.25}})["scene"], "MainMenu");
    }

    Json Send(const Json& request) { return driver->HandleLine(request.dump()); }
    Json Ok(const Json& request) {
        Json answer = Send(request);
        EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    // The panels of the menu's flow that are shown, joined by "+".
    std::string Shown() {
        std::string shown;
        for (const char* panel : kPanels) {
            if (Ok({{"cmd", "get"}, {"ref", std::string("/Canvas/") + panel}})["object"]["visible"] == true) {
                shown += (shown.empty() ? "" : "+") + std::string(panel);
            }
        }
        return shown;
    }
    void TapRef(const std::string& path) { Ok({{"cmd", "tap"}, {"ref", path}}); }

    TempDir dataDir;
    GameApp app;
    std::unique_ptr<Driver> driver;
};

struct Press {
    const char* button;  // the control pressed, under /Canvas
    const char* shown;   // the panels shown afterwards
};

TEST_F(MenuBackTest, EachBackControlReturnsToThePanelThatOpenedItsPanel) {
    ASSERT_EQ(Shown(), "MainMenuPanel");
    const std::vector<Press> walk = {
        {"MainMenuPanel/PlayButton", "ShipSelectionPanel"},
        {"ShipSelectionPanel/PlayButtonOnShipSelection", "ModeSelectionPanel"},
        {"ModeSelectionPanel/HarbourModeButton", "PortSelectionPanel"},
        {"PortSelectionPanel/BackButton", "ModeSelectionPanel"},
        {"ModeSelectionPanel/ParkingModeButton", "LevelSelectionPanel"},
        {"LevelSelectionPanel/BackButton", "ModeSelectionPanel"},
        {"ModeSelectionPanel/BackButton", "ShipSelectionPanel"},
        {"ShipSelectionPanel/BackButton", "MainMenuPanel"},
        {"MainMenuPanel/SettingsButton", "MainMenuPanel+SettingsPanel"},  // over the main panel
        {"SettingsPanel/BackButton", "MainMenuPanel"},
        {"MainMenuPanel/SettingsButton", "MainMenuPanel+SettingsPanel"},
        {"SettingsPanel/CloseButton", "MainMenuPanel"},
        {"MainMenuPanel/PlayButton", "ShipSelectionPanel"},  // and all the way in again
        {"ShipSelectionPanel/PlayButtonOnShipSelection", "ModeSelectionPanel"},
        {"ModeSelectionPanel/ParkingModeButton", "LevelSelectionPanel"},
    };
    for (const Press& p : walk) {
        TapRef(std::string("/Canvas/") + p.button);
        EXPECT_EQ(Shown(), p.shown) << "after " << p.button;
    }
}

// One step of a QA script: press a control, call MainMenu.OnBackClick with a code, or tap by handler
// the control that runs it with that code.
struct Step {
    enum How { Press, Call, TapCode } how;
    const char* button;  // Press: the control under /Canvas
    int code;            // Call, TapCode
    const char* shown;   // the panels shown afterwards
    const char* tapped;  // TapCode: the control the driver names, or "!" and a piece of its refusal
};

TEST_F(MenuBackTest, TheOldBackCodesDoWhatTheyAlwaysDidCalledOrTapped) {
    const std::vector<Step> script = {
        // A code switches its own two panels whatever was opened: here nothing has been yet.
        {Step::Call, "", 2, "MainMenuPanel+ModeSelectionPanel", ""},
        {Step::Call, "", 7, "MainMenuPanel+ShipSelectionPanel", ""},
        {Step::Call, "", 1, "MainMenuPanel", ""},
        {Step::Press, "MainMenuPanel/PlayButton", 0, "ShipSelectionPanel", ""},
        {Step::Call, "", 1, "MainMenuPanel", ""},
        {Step::Press, "MainMenuPanel/PlayButton", 0, "ShipSelectionPanel", ""},
        {Step::TapCode, "", 1, "MainMenuPanel", "/Canvas/ShipSelectionPanel/BackButton"},
        {Step::TapCode, "", 1, "MainMenuPanel",
         "!the button running MainMenu.OnBackClick with [1] (/Canvas/ShipSelectionPanel/BackButton) is not "
         "shown"},
        {Step::Press, "MainMenuPanel/PlayButton", 0, "ShipSelectionPanel", ""},
        {Step::Press, "ShipSelectionPanel/PlayButtonOnShipSelection", 0, "ModeSelectionPanel", ""},
        {Step::Press, "ModeSelectionPanel/HarbourModeButton", 0, "PortSelectionPanel", ""},
        {Step::Call, "", 2, "ModeSelectionPanel", ""},
        {Step::Press, "ModeSelectionPanel/ParkingModeButton", 0, "LevelSelectionPanel", ""},
        {Step::TapCode, "", 6, "ModeSelectionPanel", "/Canvas/LevelSelectionPanel/BackButton"},
        {Step::Call, "", 7, "ShipSelectionPanel", ""},
        {Step::Press, "ShipSelectionPanel/PlayButtonOnShipSelection", 0, "ModeSelectionPanel", ""},
        {Step::Press, "ModeSelectionPanel/HarbourModeButton", 0, "PortSelectionPanel", ""},
        {Step::TapCode, "", 2, "ModeSelectionPanel", "/Canvas/PortSelectionPanel/BackButton"},
        {Step::TapCode, "", 7, "ShipSelectionPanel", "/Canvas/ModeSelectionPanel/BackButton"},
        // 1 from the ports shows the main panel and leaves the ports as they are.
        {Step::Press, "ShipSelectionPanel/PlayButtonOnShipSelection", 0, "ModeSelectionPanel", ""},
        {Step::Press, "ModeSelectionPanel/HarbourModeButton", 0, "PortSelectionPanel", ""},
        {Step::Call, "", 1, "MainMenuPanel+PortSelectionPanel", ""},
        {Step::Press, "PortSelectionPanel/BackButton", 0, "MainMenuPanel+ModeSelectionPanel", ""},
        {Step::Call, "", 7, "MainMenuPanel+ShipSelectionPanel", ""},
        {Step::Call, "", 1, "MainMenuPanel", ""},
        {Step::Press, "MainMenuPanel/SettingsButton", 0, "MainMenuPanel+SettingsPanel", ""},
        {Step::TapCode, "", 3, "MainMenuPanel", "/Canvas/SettingsPanel/BackButton"},
        {Step::Press, "MainMenuPanel/SettingsButton", 0, "MainMenuPanel+SettingsPanel", ""},
        {Step::Call, "", 3, "MainMenuPanel", ""},
        // Codes of no panel: the click only.
        {Step::Call, "", 4, "MainMenuPanel", ""},
        {Step::Call, "", 0, "MainMenuPanel", ""},
        {Step::Call, "", -1, "MainMenuPanel", ""},
        {Step::TapCode, "", 5, "MainMenuPanel", "!no button in the scene runs MainMenu.OnBackClick with [5]"},
    };
    int i = 0;
    for (const Step& s : script) {
        const std::string where = "step " + std::to_string(i++);
        switch (s.how) {
            case Step::Press:
                TapRef(std::string("/Canvas/") + s.button);
                break;
            case Step::Call:
                Ok({{"cmd", "call"}, {"op", "MainMenu.OnBackClick"}, {"args", {s.code}}});
                break;
            case Step::TapCode: {
                const Json answer =
                    Send({{"cmd", "tap"}, {"handler", "MainMenu.OnBackClick"}, {"args", {s.code}}});
                if (s.tapped[0] == '!') {
                    EXPECT_EQ(answer["ok"], false) << where;
                    EXPECT_NE(answer.value("error", "").find(s.tapped + 1), std::string::npos)
                        << where << ": " << answer.dump();
                } else {
                    EXPECT_EQ(answer, (Json{{"ok", true}, {"path", s.tapped}})) << where;
                }
                break;
            }
        }
        EXPECT_EQ(Shown(), s.shown) << where;
    }

    // Code 5 closes the calendar, which the first launch shows with day 1 to claim.
    const std::string calendar = "DailyRewardsInterface.canvas";
    ASSERT_EQ(Ok({{"cmd", "get"}, {"ref", calendar}})["object"]["visible"], true);
    Ok({{"cmd", "call"}, {"op", "MainMenu.OnBackClick"}, {"args", {5}}});
    EXPECT_EQ(Ok({{"cmd", "get"}, {"ref", calendar}})["object"]["visible"], false);
    EXPECT_EQ(Shown(), "MainMenuPanel");
}

}  // namespace
}  // namespace qs::test
