// The driver's finger through the real program: `touch` presses what a finger at that window pixel
// presses (the menu's buttons, a panel in front of them, the helm's arrows, wheel and rudder slider, the
// 3D view's orbit camera), holds it while the frames run as `step` runs them, and refuses what no finger
// could do; `screen` lists what is drawn front to back and what a touch would press; the object views'
// `rect` follows the window's size.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlay = "/Canvas/MainMenuPanel/PlayButton";
constexpr const char* kClaim = "/DailyRewards/Canvas/Claim";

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

Json Touch(DriverProcess& d, Point at, Json more = Json::object()) {
    more["cmd"] = "touch";
    more["x"] = at.x;
    more["y"] = at.y;
    return Ok(d, more);
}

// A touch at the centre of the widget at `path`; its answer must name `path` as what it pressed.
Json TouchWidget(DriverProcess& d, const std::string& path, Json more = Json::object()) {
    Json answer = Touch(d, Centre(RectOf(d, path)), std::move(more));
    EXPECT_EQ(answer["hit"], path);
    return answer;
}

// From a fresh data directory to the main menu, through the intro's own control: the daily reward
// calendar is up, in front of the menu.
void ToMenu(DriverProcess& d) {
    Step(d, 1.5);
    TouchWidget(d, "/LoadingCanvas/IntroPanel/ContinueButton");
    ASSERT_TRUE(StepUntilScene(d, "MainMenu", 10.0));
    Step(d, 0.5);
    ASSERT_TRUE(View(d, "DailyRewardsInterface.canvas")["visible"]);
}

// Claims the day's reward and closes the calendar, by touch.
void CloseCalendar(DriverProcess& d) {
    TouchWidget(d, kClaim);
    Step(d, 1.0);
    TouchWidget(d, "/DailyRewards/Canvas/RewardPanel/Close");
    Step(d, 1.0);
    ASSERT_FALSE(View(d, "DailyRewardsInterface.canvas")["visible"]);
}

// The harbour of port 1 with the helm `scheme` on screen (0 wheel, 1 arrows, 2 rudder slider), the ship
// in open water with way on, sailing straight.
void SailWithScheme(DriverProcess& d, int scheme) {
    Step(d, 0.1);
    Ok(d, {{"cmd", "call"}, {"op", "GameManager.UpdatePlayerControls"}, {"args", {scheme}}});
    Ok(d, {{"cmd", "call"}, {"op", "GameManager.TutorialSkipped"}});
    ASSERT_EQ(Ok(d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}})["scene"], "GamePlay");
    Step(d, 1.0);
    Ok(d, {{"cmd", "place"}, {"ref", "/Port1/Job1/Start"}});
    Ok(d, {{"cmd", "input"}, {"throttle", 1.0}, {"steer", 0.0}});
    Step(d, 4.0);
    ASSERT_NEAR(Value(d, "ShipPhysics.steer").get<double>(), 0.0, 1e-6);
}

double Yaw(DriverProcess& d) {
    return View(d, "Gameplay.Instance")["yaw"].get<double>();
}

// The counters as a step of no time reads them.
Json Counters(DriverProcess& d) {
    Json c = Step(d, 0.0);
    c.erase("ok");
    return c;
}

class DriverTouchTest : public ::testing::Test {
protected:
    std::unique_ptr<DriverProcess> Launch(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--data-dir", data.path().string(), "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<DriverProcess>(args);
    }
    TempDir data;
};

TEST_F(DriverTouchTest, ATouchPressesTheTopmostWidgetUnderItAndAPanelInFrontKeepsTheButtonBehind) {
    auto d = Launch();
    ToMenu(*d);
    const Point play = Centre(RectOf(*d, kPlay));

    // The calendar stands in front of PLAY: it takes the press, and the menu stays as it was.
    Json covered = Touch(*d, play);
    ASSERT_TRUE(covered["hit"].is_string()) << covered.dump();
    EXPECT_EQ(covered["hit"].get<std::string>().rfind("/DailyRewards/Canvas", 0), 0u) << covered.dump();
    EXPECT_EQ(covered.size(), 2u) << "a touch without a hold answers ok and hit only: " << covered.dump();
    Step(*d, 0.5);
    EXPECT_FALSE(View(*d, "MainMenu.ShipSelectionPanel")["visible"]);
    EXPECT_TRUE(View(*d, "MainMenu.MainMenuPanel")["visible"]);

    CloseCalendar(*d);
    // A finger that slides off the button before it lifts presses it and clicks nothing.
    EXPECT_EQ(Touch(*d, play, {{"to", {play.x, play.y + 200}}})["hit"], kPlay);
    EXPECT_FALSE(View(*d, "MainMenu.ShipSelectionPanel")["visible"]);
    // Lifted over it, the click runs at once, as a tap's does: the showroom opens.
    const Json before = Counters(*d);
    EXPECT_EQ(Touch(*d, play)["hit"], kPlay);
    EXPECT_TRUE(View(*d, "MainMenu.ShipSelectionPanel")["visible"]);
    EXPECT_FALSE(View(*d, "MainMenu.MainMenuPanel")["visible"]);
    EXPECT_EQ(Counters(*d), before) << "a touch without a hold runs no frame";
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(DriverTouchTest, ScreenListsTheMenuFrontToBackWithTextsAndWhatATouchWouldPress) {
    auto d = Launch();
    ToMenu(*d);
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"PlayButton", "PLAY"},       {"SettingsButton", "SETTINGS"},    {"RateButton", "RATE US"},
        {"PrivacyButton", "PRIVACY"}, {"MoreGamesButton", "MORE GAMES"}, {"ExitButton", "EXIT"}};
    // Index of each path in the list (the last if it is there twice), and the entry.
    auto find = [](const Json& widgets, const std::string& path) {
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            if (widgets[i]["path"] == path) {
                return static_cast<long>(i);
            }
        }
        return -1L;
    };

    Json calendarUp = Ok(*d, {{"cmd", "screen"}})["widgets"];
    ASSERT_TRUE(calendarUp.is_array());
    for (const Json& w : calendarUp) {
        ASSERT_EQ(w.size(), 5u) << w.dump();
        EXPECT_TRUE(w["path"].is_string() && w["rect"].is_array() && w["rect"].size() == 4 &&
                    (w["text"].is_string() || w["text"].is_null()) && w["pressable"].is_boolean())
            << w.dump();
        // The size its text is drawn at, for a text there is to draw; none for a picture.
        const bool drawsText = w["text"].is_string() && !w["text"].get<std::string>().empty();
        EXPECT_TRUE(drawsText ? w["font"].is_number() && w["font"].get<double>() > 0.0 : w["font"].is_null())
            << w.dump();
    }
    long lastOfCalendar = -1;
    long firstOfMenu = static_cast<long>(calendarUp.size());
    for (std::size_t i = 0; i < calendarUp.size(); ++i) {
        const std::string path = calendarUp[i]["path"];
        if (path.rfind("/DailyRewards/", 0) == 0) {
            lastOfCalendar = static_cast<long>(i);
        } else if (path.rfind("/Canvas/MainMenuPanel/", 0) == 0) {
            firstOfMenu = std::min(firstOfMenu, static_cast<long>(i));
        }
    }
    EXPECT_LT(lastOfCalendar, firstOfMenu) << "front to back: the calendar before the menu behind it";
    const long claim = find(calendarUp, kClaim);
    ASSERT_GE(claim, 0);
    EXPECT_EQ(calendarUp[claim]["text"], "CLAIM");
    EXPECT_EQ(calendarUp[claim]["pressable"], true);
    for (const auto& [name, text] : buttons) {
        const std::string path = "/Canvas/MainMenuPanel/" + name;
        const long i = find(calendarUp, path);
        ASSERT_GE(i, 0) << path << " is drawn, under the calendar";
        EXPECT_EQ(calendarUp[i]["text"], text) << path;
        EXPECT_EQ(calendarUp[i]["rect"], RectOf(*d, path)) << "the same rectangle as its object view";
    }
    EXPECT_EQ(calendarUp[find(calendarUp, kPlay)]["pressable"], false) << "the calendar covers PLAY";
    const long icon = find(calendarUp, "/Canvas/TopBar/CoinIcon");
    ASSERT_GE(icon, 0);
    EXPECT_EQ(calendarUp[icon]["text"], nullptr) << "a picture has no text";
    EXPECT_EQ(calendarUp[icon]["pressable"], false) << "and nothing to press";

    // The calendar closed: the menu's buttons are all there to press, and the calendar is not drawn.
    CloseCalendar(*d);
    Json menu = Ok(*d, {{"cmd", "screen"}})["widgets"];
    for (const Json& w : menu) {
        EXPECT_NE(w["path"].get<std::string>().rfind("/DailyRewards/", 0), 0u) << w.dump();
    }
    for (const auto& [name, text] : buttons) {
        const long i = find(menu, "/Canvas/MainMenuPanel/" + name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(menu[i]["text"], text);
        EXPECT_EQ(menu[i]["pressable"], true) << name;
    }
    EXPECT_EQ(Ok(*d, {{"cmd", "screen"}, {"x", 5}})["widgets"], menu)
        << "members it does not know change nothing";
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(DriverTouchTest, AHeldArrowTurnsTheRudderForTheHoldWhileTheFramesRunAsStepRunsThem) {
    auto d = Launch();
    SailWithScheme(*d, 1);
    struct Case {
        const char* arrow;
        double sign;  // +1 to starboard
    };
    for (const Case& c : {Case{"RightArrow", 1.0}, Case{"LeftArrow", -1.0}}) {
        SCOPED_TRACE(c.arrow);
        const std::string path = std::string("/Canvas/PlayUI/PlayPanel/Arrows/") + c.arrow;
        const Json before = Counters(*d);
        const double heading = Yaw(*d);
        Json held = TouchWidget(*d, path, {{"hold", 2.0}});
        // The answer carries the counters: two seconds of frames, 100 physics steps, as a step of 2 s.
        EXPECT_EQ(held["scene"], "GamePlay");
        EXPECT_NEAR(held["game_time"].get<double>(), before["game_time"].get<double>() + 2.0, 1e-9);
        EXPECT_NEAR(held["real_time"].get<double>(), before["real_time"].get<double>() + 2.0, 1e-9);
        EXPECT_EQ(held["physics_steps"].get<long>(), before["physics_steps"].get<long>() + 100);
        EXPECT_EQ(Counters(*d), (Json{{"scene", held["scene"]},
                                      {"real_time", held["real_time"]},
                                      {"game_time", held["game_time"]},
                                      {"physics_steps", held["physics_steps"]}}));
        // Held all that time: the rudder hard over and the ship turned that way.
        EXPECT_GT(c.sign * Value(*d, "ShipPhysics.steer").get<double>(), 0.9);
        EXPECT_GT(c.sign * std::remainder(Yaw(*d) - heading, 360.0), 3.0);
        // Let go with the hold: the rudder comes back.
        Step(*d, 2.0);
        EXPECT_NEAR(Value(*d, "ShipPhysics.steer").get<double>(), 0.0, 0.05);
    }
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(DriverTouchTest, AFingerHeldNearTheTopOfTheThrottleLeverDrivesTheShipAhead) {
    auto d = Launch();
    SailWithScheme(*d, 1);
    Ok(*d, {{"cmd", "input"}, {"throttle", 0.0}});  // the lever alone
    Step(*d, 10.0);
    const double drifting =
        Ok(*d, {{"cmd", "call"}, {"op", "ShipPhysics.ForwardSpeed"}})["value"].get<double>();
    const std::string lever = "/Canvas/PlayUI/PlayPanel/ThrottleSlider";
    Json rect = RectOf(*d, lever);
    const Point top = {Centre(rect).x, rect[1].get<double>() + 4.0};
    EXPECT_EQ(Touch(*d, top, {{"hold", 5.0}})["hit"], lever);
    EXPECT_GT(View(*d, lever)["fill"].get<double>(), 0.95) << "a tall lever runs bottom to top";
    EXPECT_GT(Value(*d, "ShipPhysics.throttle").get<double>(), 0.9);
    EXPECT_GT(Ok(*d, {{"cmd", "call"}, {"op", "ShipPhysics.ForwardSpeed"}})["value"].get<double>(),
              drifting + 0.5)
        << "five seconds of full ahead";
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(DriverTouchTest, ADragTurnsTheWheelAndMovesTheRudderSliderAndTheShipFollows) {
    struct Case {
        const char* what;
        int scheme;
        const char* control;
        Point from, to;  // from the control's centre, window pixels
        double sign;     // the rudder's side
        bool returns;    // let go, the control turns the rudder back by itself
    };
    const Case cases[] = {
        {"wheel from twelve to three o'clock", 0, "Steering", {0, -80}, {80, 0}, 1.0, true},
        {"wheel from twelve to nine o'clock", 0, "Steering", {0, -80}, {-80, 0}, -1.0, true},
        {"rudder slider's knob to the right", 2, "RudderSlider", {0, 0}, {100, 0}, 1.0, false},
    };
    auto d = Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SailWithScheme(*d, c.scheme);
        const std::string path = std::string("/Canvas/PlayUI/PlayPanel/") + c.control;
        const Point centre = Centre(RectOf(*d, path));
        const double heading = Yaw(*d);
        Json dragged = Touch(*d, {centre.x + c.from.x, centre.y + c.from.y},
                             {{"to", {centre.x + c.to.x, centre.y + c.to.y}}, {"hold", 2.0}});
        EXPECT_EQ(dragged["hit"], path);
        // A quarter turn of the wheel is a third of its travel; the slider's knob went 100 of 320 pixels.
        EXPECT_GT(c.sign * Value(*d, "ShipPhysics.steer").get<double>(), 0.25);
        EXPECT_GT(c.sign * std::remainder(Yaw(*d) - heading, 360.0), 0.5);
        if (std::string(c.control) == "RudderSlider") {
            EXPECT_GT(View(*d, path)["fill"].get<double>(), 0.75);
        }
        Step(*d, 2.0);
        if (c.returns) {
            EXPECT_NEAR(Value(*d, "ShipPhysics.steer").get<double>(), 0.0, 0.05) << "the wheel let go";
        } else {
            EXPECT_GT(c.sign * Value(*d, "ShipPhysics.steer").get<double>(), 0.25) << "the slider stays";
        }
    }
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(DriverTouchTest, ADragOnTheWaterTurnsTheOrbitCameraAsAFingerOnTheWindowDoes) {
    std::ifstream in(GameAssetsDir() / "input" / "bindings.json");
    const double perWidth = Json::parse(in)["camera"]["drag_degrees_per_width"].get<double>();
    auto d = Launch();
    SailWithScheme(*d, 1);
    // The camera button, twice: the third view is the orbit camera.
    const std::string camera = "/Canvas/PlayUI/PlayPanel/CameraButton";
    TouchWidget(*d, camera);
    TouchWidget(*d, camera);
    Step(*d, 0.1);
    ASSERT_EQ(View(*d, "Camera.Main")["path"], "/PlayerShips/Ship1/CameraRig2");
    const double yaw = Value(*d, "OrbitCamera.yaw").get<double>();
    const double pitch = Value(*d, "OrbitCamera.pitch").get<double>();

    // A tenth of the window's width to the right, then a tenth of its height down, on open water.
    EXPECT_EQ(Touch(*d, {640, 250}, {{"to", {768, 250}}})["hit"], nullptr) << "no widget there";
    EXPECT_NEAR(Value(*d, "OrbitCamera.yaw").get<double>(), yaw - 0.1 * perWidth, 1e-3);
    EXPECT_EQ(Touch(*d, {640, 250}, {{"to", {640, 322}}})["hit"], nullptr);
    EXPECT_NEAR(Value(*d, "OrbitCamera.pitch").get<double>(), pitch + 0.1 * perWidth * 720.0 / 1280.0, 1e-3)
        << "a height measured as the width is";
    // A drag that starts on a widget is the widget's: the camera stays.
    const Point horn = Centre(RectOf(*d, "/Canvas/PlayUI/PlayPanel/HornButton"));
    Touch(*d, horn, {{"to", {horn.x - 300, horn.y + 200}}});
    EXPECT_NEAR(Value(*d, "OrbitCamera.yaw").get<double>(), yaw - 0.1 * perWidth, 1e-3);
    EXPECT_EQ(d->Quit(), 0);
}

TEST_F(DriverTouchTest, RectanglesAndTouchesFollowTheWindowSize) {
    // PLAY at 1280 x 720, as the menu lays it out about the window's centre.
    Json reference;
    std::string coveredBy;
    {
        auto d = Launch();
        ToMenu(*d);
        reference = RectOf(*d, kPlay);
        coveredBy = Touch(*d, Centre(reference))["hit"];
        EXPECT_EQ(d->Quit(), 0);
    }
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{800, 600}, Case{1920, 1080}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        TempDir fresh;
        DriverProcess d({"--data-dir", fresh.path().string(), "--quiet", "--size", size});
        ToMenu(d);
        const double scale = std::min(c.width / 1280.0, c.height / 720.0);
        Json rect = RectOf(d, kPlay);
        EXPECT_NEAR(rect[0].get<double>(), c.width / 2.0 + (reference[0].get<double>() - 640.0) * scale,
                    1e-3);
        EXPECT_NEAR(rect[1].get<double>(), c.height / 2.0 + (reference[1].get<double>() - 360.0) * scale,
                    1e-3);
        EXPECT_NEAR(rect[2].get<double>(), reference[2].get<double>() * scale, 1e-3);
        EXPECT_NEAR(rect[3].get<double>(), reference[3].get<double>() * scale, 1e-3);
        EXPECT_EQ(Touch(d, Centre(rect))["hit"], coveredBy) << "the same widget under the same place";
        // The window's own edges bound a touch.
        Json outside = d.Send({{"cmd", "touch"}, {"x", c.width + 1}, {"y", 10}});
        EXPECT_EQ(outside["ok"], false);
        EXPECT_NE(outside.value("error", std::string()).find("0 to " + std::to_string(c.width)),
                  std::string::npos)
            << outside.dump();
        EXPECT_TRUE(Touch(d, {static_cast<double>(c.width), static_cast<double>(c.height)})["ok"])
            << "the far corner is in the window";
        EXPECT_EQ(d.Quit(), 0);
    }
}

TEST_F(DriverTouchTest, ADrawingRunLaysTheWidgetsOutAsTheHeadlessRunOfItsSize) {
    // The same requests with and without --render at one size: the same screen, the same press.
    auto run = [](bool render) {
        TempDir fresh;
        std::vector<std::string> args = {"--data-dir", fresh.path().string(), "--quiet", "--size", "320x180"};
        ProcessOptions options;
        if (render) {
            args.push_back("--render");
            options.env["SDL_VIDEODRIVER"] = "offscreen";
        }
        DriverProcess d(args, options);
        Step(d, 0.1);
        Ok(d, {{"cmd", "call"}, {"op", "GameManager.UpdatePlayerControls"}, {"args", {1}}});
        Ok(d, {{"cmd", "call"}, {"op", "GameManager.TutorialSkipped"}});
        Ok(d, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
        Step(d, 0.1);
        Json seen = Ok(d, {{"cmd", "screen"}})["widgets"];
        Json held = TouchWidget(d, "/Canvas/PlayUI/PlayPanel/Arrows/RightArrow", {{"hold", 0.1}});
        seen.push_back(held);
        if (render) {
            // Drawn where the rectangles say: the orange fuel bar and the green hull bar, sampled left of
            // their labels.
            const fs::path shot = fresh.path() / "shot.png";
            Json answer = Ok(d, {{"cmd", "screenshot"}, {"file", shot.string()}});
            EXPECT_EQ(answer["width"], 320);
            EXPECT_EQ(answer["height"], 180);
            Picture picture;
            std::string error;
            EXPECT_TRUE(ReadPicture(shot, &picture, &error)) << error;
            auto at = [&](const std::string& path) {
                Json rect = RectOf(d, path);
                const int x = static_cast<int>(rect[0].get<double>() + rect[2].get<double>() * 0.15);
                const int y = static_cast<int>(Centre(rect).y);
                if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
                    ADD_FAILURE() << path << " lies outside the picture: " << rect.dump();
                    return std::array<int, 3>{};
                }
                const uint8_t* p = picture.At(x, y);
                return std::array<int, 3>{p[0], p[1], p[2]};
            };
            const auto fuel = at("/Canvas/PlayUI/PlayPanel/FuelBar/FuelFillBar");
            EXPECT_TRUE(fuel[0] > 150 && fuel[0] > fuel[2] + 80)
                << fuel[0] << " " << fuel[1] << " " << fuel[2];
            const auto hull = at("/Canvas/PlayUI/PlayPanel/DamageBar/DamageFillBar");
            EXPECT_TRUE(hull[1] > hull[0] + 50 && hull[1] > hull[2])
                << hull[0] << " " << hull[1] << " " << hull[2];
        }
        EXPECT_EQ(d.Quit(), 0);
        return seen;
    };
    const Json headless = run(false);
    ASSERT_GT(headless.size(), 5u);
    EXPECT_EQ(run(true), headless);
}

TEST_F(DriverTouchTest, BadTouchesAreRefusedClearlyAndChangeNothing) {
    auto d = Launch();
    SailWithScheme(*d, 1);
    const Point right = Centre(RectOf(*d, "/Canvas/PlayUI/PlayPanel/Arrows/RightArrow"));
    struct Case {
        Json request;
        const char* mentions;
    };
    const Case cases[] = {
        {{{"y", right.y}}, "touch needs \"x\" and \"y\""},
        {{{"x", right.x}}, "touch needs \"x\" and \"y\""},
        {{{"x", -1}, {"y", right.y}}, "\"x\" must be a number from 0 to 1280"},
        {{{"x", 1280.5}, {"y", right.y}}, "\"x\" must be a number from 0 to 1280"},
        {{{"x", "270"}, {"y", right.y}}, "\"x\" must be a number"},
        {{{"x", nullptr}, {"y", right.y}}, "\"x\" must be a number"},
        {{{"x", true}, {"y", right.y}}, "\"x\" must be a number"},
        {{{"x", right.x}, {"y", 721}}, "\"y\" must be a number from 0 to 720"},
        {{{"x", right.x}, {"y", right.y}, {"to", {100}}}, "\"to\" must be [x, y]"},
        {{{"x", right.x}, {"y", right.y}, {"to", {100, 100, 100}}}, "\"to\" must be [x, y]"},
        {{{"x", right.x}, {"y", right.y}, {"to", {2000, 100}}}, "\"to\" must be [x, y]"},
        {{{"x", right.x}, {"y", right.y}, {"to", "left"}}, "\"to\" must be [x, y]"},
        {{{"x", right.x}, {"y", right.y}, {"hold", -0.5}},
         "\"hold\" must be a number of seconds from 0 to 86400"},
        {{{"x", right.x}, {"y", right.y}, {"hold", 86401}}, "\"hold\" must be a number of seconds"},
        {{{"x", right.x}, {"y", right.y}, {"hold", "2"}}, "\"hold\" must be a number of seconds"},
    };
    const Json before = Counters(*d);
    const Json rudder = Value(*d, "ShipPhysics.steer");
    for (const Case& c : cases) {
        Json request = c.request;
        request["cmd"] = "touch";
        Json answer = d->Send(request);
        EXPECT_EQ(answer.size(), 2u) << answer.dump();
        EXPECT_EQ(answer["ok"], false) << request.dump();
        EXPECT_NE(answer.value("error", "").find(c.mentions), std::string::npos) << answer.dump();
    }
    EXPECT_EQ(Counters(*d), before) << "no frame ran";
    EXPECT_EQ(Value(*d, "ShipPhysics.steer"), rudder);
    Step(*d, 0.5);
    EXPECT_NEAR(Value(*d, "ShipPhysics.steer").get<double>(), 0.0, 1e-6) << "no arrow was left held";

    // Paused by its own button the game passes no game time: a hold is refused, a plain touch still works.
    TouchWidget(*d, "/Canvas/PlayUI/PlayPanel/PauseButton");
    const Json paused = Counters(*d);
    const Json refused = d->Send({{"cmd", "touch"}, {"x", right.x}, {"y", right.y}, {"hold", 1.0}});
    EXPECT_EQ(refused,
              (Json{{"ok", false},
                    {"error", "the time scale is 0: no game time can pass while the finger is held"}}));
    EXPECT_EQ(Counters(*d), paused);
    EXPECT_TRUE(Touch(*d, {right.x, right.y}, {{"hold", 0}})["ok"]) << "a hold of 0 runs no frame";
    EXPECT_EQ(Counters(*d), paused);
    EXPECT_EQ(d->Quit(), 0);
}

}  // namespace
}  // namespace qs::test
