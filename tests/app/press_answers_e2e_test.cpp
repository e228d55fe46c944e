// Every press a newcomer makes is answered, through the real program and the driver's finger: a ship
// bought with too few coins says how many are missing and offers the video that earns some; a locked
// level or job says what opens it and still shows its number; the outside links, which nothing opens in
// a run without a window, say so with the address to open elsewhere; a machine with no sound device is
// told so once and the settings say it instead of showing the sound on; the camera button names the view.
// A modal panel (the calendar, the settings, the pause menu, the result panels) takes every press and
// leaves nothing behind it pressable. At 800 x 600 and at 1280 x 720 no label is drawn under 16 reference
// pixels and nothing runs off the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr const char* kClaim = "/DailyRewards/Canvas/Claim";
constexpr const char* kNotices = "/Canvas/NotificationsPanel";

struct Point {
    double x;
    double y;
};

Point Centre(const Json& rect) {
    return {rect[0].get<double>() + rect[2].get<double>() / 2,
            rect[1].get<double>() + rect[3].get<double>() / 2};
}

Json RectOf(DriverProcess& d, const std::string& path) {
    Json rect = View(d, path)["rect"];
    if (!rect.is_array() || rect.size() != 4) {
        ADD_FAILURE() << path << " has no rectangle on screen: " << rect.dump();
        return Json::array({0.0, 0.0, 0.0, 0.0});
    }
    return rect;
}

// A touch at the centre of `path`'s rectangle (whether or not it is what a finger there reaches).
Json TouchAt(DriverProcess& d, const std::string& path) {
    const Point p = Centre(RectOf(d, path));
    return Ok(d, {{"cmd", "touch"}, {"x", p.x}, {"y", p.y}});
}

// A touch at the centre of `path` that must press it.
Json TouchWidget(DriverProcess& d, const std::string& path) {
    Json answer = TouchAt(d, path);
    EXPECT_EQ(answer["hit"], path);
    return answer;
}

bool Shown(DriverProcess& d, const std::string& path) {
    return View(d, path)["visible"].get<bool>();
}

std::string TextOf(DriverProcess& d, const std::string& path) {
    return View(d, path)["text"].get<std::string>();
}

// A setting as the game's own settings file gives it.
std::string Setting(const std::string& key) {
    std::ifstream in(GameAssetsDir() / "settings.json");
    return Json::parse(in).at(key).get<std::string>();
}

bool Under(const std::string& path, const std::string& root) {
    return path == root || path.rfind(root + "/", 0) == 0;
}

// From a fresh data directory to the main menu through the intro's own control; the calendar claimed
// and closed by touch (100 coins more: 200 in all).
void ToMenu(DriverProcess& d, bool closeCalendar = true) {
    Step(d, 1.5);
    TouchWidget(d, "/LoadingCanvas/IntroPanel/ContinueButton");
    ASSERT_TRUE(StepUntilScene(d, "MainMenu", 10.0));
    Step(d, 0.5);
    ASSERT_TRUE(Shown(d, "/DailyRewards/Canvas"));
    if (closeCalendar) {
        TouchWidget(d, kClaim);
        Step(d, 1.0);
        TouchWidget(d, "/DailyRewards/Canvas/RewardPanel/Close");
        Step(d, 1.0);
        ASSERT_FALSE(Shown(d, "/DailyRewards/Canvas"));
    }
}

// Straight into the harbour of port 1 (or parking level 1), the tutorial read before.
void Play(DriverProcess& d, const std::string& mode) {
    Step(d, 0.1);
    Ok(d, {{"cmd", "call"}, {"op", "GameManager.TutorialSkipped"}});
    Json request = {{"cmd", "play"}, {"mode", mode}, {"ship", 0}};
    if (mode == "harbour") {
        request["port"] = 0;
    } else {
        request["level"] = 1;
    }
    ASSERT_EQ(Ok(d, request)["scene"], "GamePlay");
    Step(d, 1.5);
}

class PressAnswersTest : public ::testing::Test {
protected:
    std::unique_ptr<DriverProcess> Launch(std::vector<std::string> extra = {}, ProcessOptions options = {}) {
        std::vector<std::string> args = {"--data-dir", data.path().string(), "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<DriverProcess>(args, std::move(options));
    }
    TempDir data;
};

TEST_F(PressAnswersTest, BuyingWithTooFewCoinsSaysHowManyAreMissingAndOffersTheVideoThatEarnsThem) {
    auto d = Launch();
    ToMenu(*d);
    ASSERT_EQ(Value(*d, "GameManager.Currency"), 200);
    TouchWidget(*d, "/Canvas/MainMenuPanel/PlayButton");
    Step(*d, 1.0);
    TouchWidget(*d, "/Canvas/ShipSelectionPanel/RightArrow");
    Step(*d, 1.0);
    ASSERT_EQ(TextOf(*d, "/Canvas/ShipSelectionPanel/BuyButtonOnShipSelection/ShipPriceText"), "10000");
    Ok(*d, {{"cmd", "events"}});

    // BUY: nothing is bought, the click is heard, and the notice says how far off the price is.
    TouchWidget(*d, "/Canvas/ShipSelectionPanel/BuyButtonOnShipSelection");
    Step(*d, 0.05);
    bool clicked = false;
    const Json events = Ok(*d, {{"cmd", "events"}});
    for (const Json& s : events["sounds"]) {
        clicked = clicked || s["clip"] == "click";
    }
    EXPECT_TRUE(clicked);
    EXPECT_EQ(Value(*d, "GameManager.Currency"), 200);
    EXPECT_EQ(Value(*d, "GameManager.ShipsDataList[1].IsLocked"), true);
    ASSERT_TRUE(Shown(*d, std::string(kNotices) + "/CoinsNeededMsg"));
    EXPECT_EQ(TextOf(*d, std::string(kNotices) + "/CoinsNeededMsg/Message"), "9,800 more coins needed");
    EXPECT_FALSE(Shown(*d, std::string(kNotices) + "/NewShipUnlockMsg"));

    // Its video: the ad plays, pays 500 coins, and the menu says so.
    const std::string video = std::string(kNotices) + "/CoinsNeededMsg/VideoButton";
    TouchWidget(*d, video);
    Step(*d, 1.0);
    EXPECT_TRUE(Shown(*d, "/AdOverlay/Screen")) << "the video plays";
    Step(*d, 5.5);
    EXPECT_EQ(Value(*d, "GameManager.Currency"), 700);
    EXPECT_TRUE(Shown(*d, std::string(kNotices) + "/EarnedCoinsMsg"));
    // Pressed again with 700 coins, BUY counts again.
    Step(*d, 3.5);
    TouchWidget(*d, "/Canvas/ShipSelectionPanel/BuyButtonOnShipSelection");
    EXPECT_EQ(TextOf(*d, std::string(kNotices) + "/CoinsNeededMsg/Message"), "9,300 more coins needed");
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(PressAnswersTest, ALockedLevelSaysWhichWinOpensItAndStillShowsItsNumber) {
    auto d = Launch();
    ToMenu(*d);
    Tap(*d, "MainMenu.OnPlayClick");
    Tap(*d, "MainMenu.OnShipSelectionPlayClick");
    Tap(*d, "MainMenu.OnModeSelectionClick", {0});
    Step(*d, 1.0);
    const std::string levels = "/Canvas/LevelSelectionPanel/Level";
    for (int n : {2, 3, 15}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(TextOf(*d, levels + std::to_string(n) + "/SelectText"), "LOCKED");
        EXPECT_TRUE(Shown(*d, levels + std::to_string(n) + "/Lock/Number"));
        EXPECT_EQ(TextOf(*d, levels + std::to_string(n) + "/Lock/Number"), std::to_string(n))
            << "a locked card still shows its number";
        EXPECT_FALSE(Shown(*d, levels + std::to_string(n) + "/Done"));
    }
    EXPECT_FALSE(Shown(*d, levels + "1/Lock")) << "level 1 is open: no lock, so no number beside one";
    EXPECT_FALSE(Shown(*d, levels + "1/Done")) << "and not won yet";

    struct Case {
        int level;
        const char* says;
    };
    for (const Case c : {Case{3, "Win level 2 to open this"}, Case{15, "Win level 14 to open this"}}) {
        const std::string card = levels + std::to_string(c.level);
        TouchWidget(*d, card);
        EXPECT_TRUE(Shown(*d, std::string(kNotices) + "/LevelLockedMsg"));
        EXPECT_EQ(TextOf(*d, std::string(kNotices) + "/LevelLockedMsg"), c.says);
        EXPECT_EQ(Value(*d, "GameManager.SelectedLevel.Id"), 1) << "a locked level is not chosen";
        EXPECT_TRUE(Shown(*d, levels + "1/Glow"));
        EXPECT_FALSE(Shown(*d, card + "/Glow"));
    }
    // An open level is chosen as before, with no notice of its own.
    Step(*d, 3.5);
    TouchWidget(*d, levels + "1");
    EXPECT_FALSE(Shown(*d, std::string(kNotices) + "/LevelLockedMsg"));
    EXPECT_EQ(Value(*d, "GameManager.SelectedLevel.Id"), 1);
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(PressAnswersTest, ALockedJobSaysWhichJobOpensIt) {
    auto d = Launch();
    Play(*d, "harbour");
    Ok(*d, {{"cmd", "call"}, {"op", "LevelManager.ShowCargoJobs"}, {"args", {"Port1"}}});
    const std::string rows = "/Canvas/PlayUI/CargoJobSelectionPanel/CargoJobsRect/Row";
    ASSERT_TRUE(Shown(*d, rows + "3"));
    EXPECT_EQ(TextOf(*d, rows + "2/PlaceText"), "Dakar");
    TouchWidget(*d, rows + "3");
    const std::string notice = "/Canvas/PlayUI/CargoJobSelectionPanel/LockedNotice";
    EXPECT_TRUE(Shown(*d, notice));
    EXPECT_EQ(TextOf(*d, notice + "/Message"), "Complete the job to Dakar to open this");
    EXPECT_TRUE(Shown(*d, "/Canvas/PlayUI/CargoJobSelectionPanel")) << "nothing chosen: the list stays";
    EXPECT_EQ(Value(*d, "LevelManager.IsInJob"), false);
    Step(*d, 3.5);
    EXPECT_FALSE(Shown(*d, notice)) << "a short notice";
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(PressAnswersTest, AServiceShortOfCoinsSaysHowManyMoreItNeeds) {
    auto d = Launch();
    Play(*d, "harbour");
    ASSERT_EQ(Value(*d, "GameManager.Currency"), 100);
    struct Case {
        const char* show;    // the offer, as the game opens it
        const char* button;  // its coins button, not interactable with 100 coins
        const char* says;
        const char* close;
    };
    const Case cases[] = {
        {"PlayUI.ShowFuelRefillPanel", "/Canvas/PlayUI/FuelRefillPanel/FuelRefillWithCoinsButton",
         "100 more coins needed", "PlayUI.CloseFuelRefillPanel"},
        {"PlayUI.ShowShipRescuePanel", "/Canvas/PlayUI/SosPanel/RescueWithCoinsButton",
         "400 more coins needed", "PlayUI.CloseSosPanel"},
        {"PlayUI.ShowParkingOptions", "/Canvas/PlayUI/AutoParkingPanel/AutoDockWithCoins",
         "400 more coins needed", "PlayUI.OnAutoParkCloseClick"},
    };
    const std::string notice = "/Canvas/PlayUI/CoinsNotice";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Ok(*d, {{"cmd", "call"}, {"op", c.show}});
        EXPECT_EQ(View(*d, c.button)["interactable"], false);
        Ok(*d, {{"cmd", "events"}});
        TouchWidget(*d, c.button);
        Step(*d, 0.05);
        const Json events = Ok(*d, {{"cmd", "events"}});
        EXPECT_TRUE(std::any_of(events["sounds"].begin(), events["sounds"].end(), [](const Json& sound) {
            return sound["clip"] == "click";
        })) << "the press is heard";
        EXPECT_TRUE(Shown(*d, notice)) << "in front of the panel";
        EXPECT_EQ(TextOf(*d, notice + "/Message"), c.says);
        EXPECT_EQ(Value(*d, "GameManager.Currency"), 100) << "nothing bought";
        Ok(*d, {{"cmd", "call"}, {"op", c.close}});
        Step(*d, 3.5);
        EXPECT_FALSE(Shown(*d, notice));
    }
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(PressAnswersTest, LinksThatNothingCanOpenHereSaySoWithTheAddressToOpenElsewhere) {
    auto d = Launch();
    ToMenu(*d);
    Ok(*d, {{"cmd", "events"}});
    const std::string storePage = Setting("store_page_url") + Setting("store_id");
    struct Case {
        const char* button;
        std::string address;  // told to the player
        std::string asked;    // the link the game asked for
    };
    const Case cases[] = {
        {"RateButton", storePage, "market://details?id=" + Setting("store_id")},
        {"PrivacyButton", Setting("privacy_url"), Setting("privacy_url")},
        {"MoreGamesButton", Setting("more_games_url"), Setting("more_games_url")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TouchWidget(*d, std::string("/Canvas/MainMenuPanel/") + c.button);
        Step(*d, 0.05);
        EXPECT_TRUE(Shown(*d, std::string(kNotices) + "/LinkNotOpenedMsg"));
        EXPECT_FALSE(Shown(*d, std::string(kNotices) + "/LinkOpenedMsg"));
        EXPECT_EQ(TextOf(*d, std::string(kNotices) + "/LinkNotOpenedMsg/Message"),
                  "This link cannot be opened on this computer");
        EXPECT_EQ(TextOf(*d, std::string(kNotices) + "/LinkNotOpenedMsg/Address"), c.address);
        EXPECT_EQ(Ok(*d, {{"cmd", "events"}})["links"], Json::array({c.asked}));
    }

    // The pause menu's rate link, in the harbour.
    Tap(*d, "MainMenu.OnPlayClick");
    Tap(*d, "MainMenu.OnShipSelectionPlayClick");
    Tap(*d, "MainMenu.OnModeSelectionClick", {1});
    Tap(*d, "MainMenu.OnPortSelectionButtonClick", {0});
    ASSERT_TRUE(StepUntilScene(*d, "GamePlay", 15.0));
    Step(*d, 1.0);
    Tap(*d, "PlayUI.OnSkipTutorialClick");
    TouchWidget(*d, "/Canvas/PlayUI/PlayPanel/PauseButton");
    Step(*d, 0.1);
    TouchWidget(*d, "/Canvas/PlayUI/PausePanel/RateButton");
    const std::string notice = "/Canvas/PlayUI/PausePanel/LinkNotice";
    EXPECT_TRUE(Shown(*d, notice));
    EXPECT_EQ(TextOf(*d, notice + "/Message"), "The store cannot be opened on this computer: " + storePage);
    Step(*d, 3.5);
    EXPECT_FALSE(Shown(*d, notice)) << "gone after its time, though the game is paused";
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(PressAnswersTest, WithNoSoundDeviceTheSettingsAndANoticeShownOnceSaySo) {
    ProcessOptions options;
    options.env["SDL_VIDEODRIVER"] = "offscreen";
    options.env["SDL_AUDIODRIVER"] = "no-such-audio-driver";
    auto d = Launch({"--render", "--size", "640x360"}, options);
    ToMenu(*d, false);
    const std::string told = std::string(kNotices) + "/NoSoundDeviceMsg";
    Step(*d, 0.5);
    EXPECT_FALSE(Shown(*d, told)) << "not while the calendar would hide it";
    TouchWidget(*d, kClaim);
    Step(*d, 1.0);
    TouchWidget(*d, "/DailyRewards/Canvas/RewardPanel/Close");
    Step(*d, 0.1);
    EXPECT_TRUE(Shown(*d, told));
    EXPECT_EQ(TextOf(*d, told), "No sound device found: the game plays without sound");
    Step(*d, 3.5);
    EXPECT_FALSE(Shown(*d, told));

    TouchWidget(*d, "/Canvas/MainMenuPanel/SettingsButton");
    Step(*d, 1.0);
    const std::string panel = "/Canvas/SettingsPanel";
    EXPECT_TRUE(Shown(*d, panel + "/NoSoundDevice"));
    EXPECT_FALSE(Shown(*d, panel + "/SoundButton/SoundOn")) << "the sound is not shown as on";
    EXPECT_FALSE(Shown(*d, panel + "/SoundButton/SoundOff"));
    TouchWidget(*d, panel + "/SoundButton");
    EXPECT_EQ(Value(*d, "GameManager.IsSoundOn"), false) << "the setting itself is still kept";
    EXPECT_FALSE(Shown(*d, panel + "/SoundButton/SoundOn"));
    EXPECT_FALSE(Shown(*d, panel + "/SoundButton/SoundOff"));
    EXPECT_TRUE(Shown(*d, panel + "/NoSoundDevice"));
    EXPECT_TRUE(Shown(*d, panel + "/MusicButton/MusicOn")) << "the music picture keeps its setting";
    TouchWidget(*d, panel + "/CloseButton");
    Step(*d, 5.0);
    EXPECT_FALSE(Shown(*d, told)) << "told once a run";
    EXPECT_EQ(d->Quit(), 0);

    // A run without a window plays nothing by design: no notice, the sound shown as set.
    TempDir fresh;
    DriverProcess headless({"--data-dir", fresh.path().string(), "--quiet"});
    ToMenu(headless);
    Step(headless, 0.5);
    EXPECT_FALSE(Shown(headless, told));
    Tap(headless, "MainMenu.OnSettingsButtonClick");
    EXPECT_TRUE(Shown(headless, panel + "/SoundButton/SoundOn"));
    EXPECT_FALSE(Shown(headless, panel + "/NoSoundDevice"));
    EXPECT_EQ(headless.Quit(), 0);
}

TEST_F(PressAnswersTest, TheCameraButtonNamesTheViewItShows) {
    auto d = Launch();
    Play(*d, "harbour");
    const std::string button = "/Canvas/PlayUI/PlayPanel/CameraButton";
    EXPECT_EQ(TextOf(*d, button + "/CameraNumberText"), "1");
    EXPECT_EQ(TextOf(*d, button + "/CameraViewText"), "Chase");
    const std::vector<std::string> views = {"Cockpit", "Orbit", "Bow",   "Side", "Orbit",
                                            "Stern",   "Above", "Orbit", "Chase"};
    for (std::size_t i = 0; i < views.size(); ++i) {
        TouchAt(*d, button + "/CameraViewText");  // the label is part of the button
        EXPECT_EQ(TextOf(*d, button + "/CameraNumberText"), std::to_string(i == 8 ? 1 : i + 2));
        EXPECT_EQ(TextOf(*d, button + "/CameraViewText"), views[i]) << i;
    }
    EXPECT_EQ(d->Quit(), 0);
}

// ---------------------------------------------------------------- modal panels

// With `modal` in front, nothing outside it is pressable and something in it is; a touch at `at` (where
// a button lies under or beside it) presses the panel.
void ExpectModalAt(DriverProcess& d, const std::string& modal, Point at) {
    SCOPED_TRACE(modal);
    const Json widgets = Ok(d, {{"cmd", "screen"}})["widgets"];
    bool inside = false;
    for (const Json& w : widgets) {
        const std::string path = w["path"];
        if (Under(path, modal) || Under(path, "/AdOverlay")) {
            inside = inside || w["pressable"].get<bool>();
        } else {
            EXPECT_FALSE(w["pressable"].get<bool>()) << path << " is pressable behind " << modal;
        }
    }
    EXPECT_TRUE(inside) << "the panel's own controls are live";
    const Json hit = Ok(d, {{"cmd", "touch"}, {"x", at.x}, {"y", at.y}})["hit"];
    ASSERT_TRUE(hit.is_string()) << hit.dump();
    EXPECT_TRUE(Under(hit.get<std::string>(), modal))
        << "(" << at.x << ", " << at.y << ") pressed " << hit.dump();
}

// The same, touching the centre of the button `behind`.
void ExpectModal(DriverProcess& d, const std::string& modal, const std::string& behind) {
    SCOPED_TRACE(behind);
    ExpectModalAt(d, modal, Centre(RectOf(d, behind)));
}

TEST_F(PressAnswersTest, AModalPanelTakesEveryPressAndLeavesNothingBehindItPressable) {
    auto d = Launch();
    ToMenu(*d, false);
    // The calendar over the coin bar and its video control.
    ExpectModal(*d, "/DailyRewards/Canvas", "/Canvas/TopBar/WatchAdButton");
    Step(*d, 1.0);
    EXPECT_FALSE(Shown(*d, "/AdOverlay/Screen")) << "no video was asked for";
    // Its reward message over the countdown.
    TouchWidget(*d, kClaim);
    Step(*d, 0.5);
    ExpectModal(*d, "/DailyRewards/Canvas/RewardPanel", "/DailyRewards/Canvas/TimeDue");
    TouchWidget(*d, "/DailyRewards/Canvas/RewardPanel/Close");
    Step(*d, 1.0);
    // The settings over the menu and its links.
    TouchWidget(*d, "/Canvas/MainMenuPanel/SettingsButton");
    Step(*d, 1.0);
    Ok(*d, {{"cmd", "events"}});
    ExpectModal(*d, "/Canvas/SettingsPanel", "/Canvas/MainMenuPanel/RateButton");
    ExpectModal(*d, "/Canvas/SettingsPanel", "/Canvas/MainMenuPanel/ExitButton");
    EXPECT_EQ(Ok(*d, {{"cmd", "events"}})["links"], Json::array()) << "no link was asked for";
    TouchWidget(*d, "/Canvas/SettingsPanel/CloseButton");
    EXPECT_FALSE(Shown(*d, "/Canvas/SettingsPanel"));
    EXPECT_EQ(d->Quit(), 0) << "the exit button behind the settings did not end the game";
}

TEST_F(PressAnswersTest, TheHudsButtonsAreNotLiveBehindThePauseMenuOrAResultPanel) {
    {
        // Paused, the in-play HUD is hidden; where its pause button was, the pause menu takes the press.
        auto d = Launch();
        Play(*d, "harbour");
        const Point pauseButton = Centre(RectOf(*d, "/Canvas/PlayUI/PlayPanel/PauseButton"));
        TouchWidget(*d, "/Canvas/PlayUI/PlayPanel/PauseButton");
        Step(*d, 0.1);
        ExpectModalAt(*d, "/Canvas/PlayUI/PausePanel", pauseButton);
        ExpectModalAt(*d, "/Canvas/PlayUI/PausePanel", {5.0, 715.0});
        EXPECT_TRUE(Shown(*d, "/Canvas/PlayUI/PausePanel")) << "still paused";
        EXPECT_EQ(d->Quit(), 0);
    }
    struct Case {
        const char* op;
        const char* panel;
    };
    for (const Case c : {Case{"PlayUI.ParkingLevelFail", "/Canvas/PlayUI/ParkingLevelFailPanel"},
                         Case{"PlayUI.ParkingLevelComplete", "/Canvas/PlayUI/ParkingLevelCompletePanel"}}) {
        SCOPED_TRACE(c.panel);
        TempDir fresh;
        DriverProcess d({"--data-dir", fresh.path().string(), "--quiet"});
        Play(d, "parking");
        // Kept on screen under the panel: the HUD's buttons, which a touch there must not reach.
        const Json pause = RectOf(d, "/Canvas/PlayUI/PlayPanel/PauseButton");
        Ok(d, {{"cmd", "call"}, {"op", c.op}});
        ASSERT_TRUE(Shown(d, c.panel));
        ExpectModal(d, c.panel, "/Canvas/PlayUI/PlayPanel/PauseButton");
        ExpectModal(d, c.panel, "/Canvas/PlayUI/PlayPanel/CameraButton");
        EXPECT_FALSE(Shown(d, "/Canvas/PlayUI/PausePanel")) << "the pause button was not pressed";
        EXPECT_EQ(Value(d, "Gameplay.CurrentCameraIndex"), 0) << "nor the camera's";
        EXPECT_EQ(RectOf(d, "/Canvas/PlayUI/PlayPanel/PauseButton"), pause);
        EXPECT_EQ(d.Quit(), 0);
    }
}

// ---------------------------------------------------------------- readability

// Every label drawn at 16 reference pixels or more once fitted to its rectangle, and every widget inside
// the window, on the screen as it is now.
void ExpectReadable(DriverProcess& d, const std::string& what, int width, int height) {
    SCOPED_TRACE(what);
    const Json widgets = Ok(d, {{"cmd", "screen"}})["widgets"];
    ASSERT_GT(widgets.size(), 3u);
    for (const Json& w : widgets) {
        const std::string path = w["path"];
        if (w["font"].is_number()) {
            EXPECT_GE(w["font"].get<double>(), 16.0) << path << " \"" << w["text"].get<std::string>() << "\"";
        }
        const Json& r = w["rect"];
        const double x = r[0].get<double>();
        const double y = r[1].get<double>();
        EXPECT_TRUE(x >= -0.5 && y >= -0.5 && x + r[2].get<double>() <= width + 0.5 &&
                    y + r[3].get<double>() <= height + 0.5)
            << path << " runs off the window: " << r.dump();
    }
}

TEST_F(PressAnswersTest, EveryLabelReadsAndNothingRunsOffTheWindowDownTo800x600) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{800, 600}, Size{1280, 720}}) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        auto check = [&](DriverProcess& d, const std::string& what) {
            ExpectReadable(d, what, size.width, size.height);
        };
        {
            TempDir fresh;
            DriverProcess d({"--data-dir", fresh.path().string(), "--quiet", "--size", name});
            ToMenu(d, false);
            Step(d, 1.0);
            check(d, "the calendar");
            Tap(d, "DailyRewardsInterface.OnClaimClick");
            Step(d, 0.5);
            check(d, "the calendar's reward");
            Tap(d, "DailyRewardsInterface.OnCloseRewardClick");
            Step(d, 1.0);
            check(d, "the main menu");
            Tap(d, "MainMenu.OnSettingsButtonClick");
            Step(d, 1.0);
            check(d, "the settings");
            Tap(d, "MainMenu.OnCloseSettingsButtonClick");
            Tap(d, "MainMenu.OnPrivacyClick");
            check(d, "a link's notice");
            Step(d, 3.5);
            Tap(d, "MainMenu.OnPlayClick");
            Step(d, 1.0);
            check(d, "the showroom");
            Tap(d, "MainMenu.OnShipSelectionRightArrowButtonClicked");
            Tap(d, "MainMenu.OnBuyShipButtonClicked");
            check(d, "a locked ship and the coins it needs");
            Step(d, 3.5);
            Tap(d, "MainMenu.OnShipSelectionLeftArrowButtonClicked");
            Tap(d, "MainMenu.OnShipSelectionPlayClick");
            Step(d, 1.0);
            check(d, "the modes");
            Tap(d, "MainMenu.OnModeSelectionClick", {1});
            Step(d, 1.0);
            check(d, "the ports");
            Tap(d, "MainMenu.OnBackClick", {2});
            Tap(d, "MainMenu.OnModeSelectionClick", {0});
            Step(d, 1.0);
            TouchAt(d, "/Canvas/LevelSelectionPanel/Level4");
            check(d, "the levels and a locked level's notice");
            EXPECT_EQ(d.Quit(), 0);
        }
        {
            TempDir fresh;
            DriverProcess d({"--data-dir", fresh.path().string(), "--quiet", "--size", name});
            Step(d, 0.1);
            ASSERT_EQ(Ok(d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}})["scene"],
                      "GamePlay");
            Step(d, 1.5);
            check(d, "the tutorial");
            Tap(d, "PlayUI.OnSkipTutorialClick");
            check(d, "the HUD");
            Ok(d, {{"cmd", "call"}, {"op", "LevelManager.ShowCargoJobs"}, {"args", {"Port1"}}});
            TouchAt(d, "/Canvas/PlayUI/CargoJobSelectionPanel/CargoJobsRect/Row5");
            check(d, "the job list and a locked job's notice");
            Tap(d, "PlayUI.OnJobSelectionCloseClick");
            Step(d, 1.0);
            Tap(d, "PlayUI.OnPauseButtonClick");
            Tap(d, "PlayUI.RateUs");
            check(d, "the pause menu and the rate link's notice");
            EXPECT_EQ(d.Quit(), 0);
        }
    }
}

}  // namespace
}  // namespace qs::test
