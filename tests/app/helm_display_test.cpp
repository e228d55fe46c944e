// What the helm is doing, on the real gameplay HUD: the wheel turns with the ship's rudder, the rudder
// slider stands at it and the throttle lever at the ship's throttle (astern below its zero), whatever
// sets them (the driver's `input`; the keyboard and a gamepad through the desktop face's input router),
// while each control keeps what the player set on it; the speed readout in knots; the cockpit's live
// dials. Read as a QA tool reads them, through the driver's `get`.

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/desktop_run.h"
#include "app/driver.h"
#include "app/game_app.h"
#include "platform/desktop/desktop_face.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr double kKnots = 1.0 / 0.514444;  // knots per metre a second

class HelmDisplayTest : public ::testing::Test {
protected:
    // A harbour run of ship 1 at port 1 with the control scheme `scheme` (0 wheel, 1 arrows, 2 rudder
    // slider), the tutorial read; with the desktop face offscreen (not drawing) when `face`.
    void Play(int scheme, bool face = false) {
        CommandLine cl;
        cl.dataDir = data.path();
        cl.assetsDir = GameAssetsDir();
        cl.quiet = true;
        std::string error;
        ASSERT_TRUE(app.Start(cl, "quayside", &error)) << error;
        if (face) {
            ASSERT_TRUE(AttachOffscreenFace(app, cl, &error, false)) << error;
            dynamic_cast<DesktopFace*>(app.engine().face())->SetDrawing(false);
        }
        driver = std::make_unique<Driver>(app);
        Step(0.1);
        Send({{"cmd", "call"}, {"op", "GameManager.UpdatePlayerControls"}, {"args", {scheme}}});
        Send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
        Step(1.5);
        Send({{"cmd", "tap"}, {"handler", "PlayUI.OnSkipTutorialClick"}});
    }
    Json Send(const Json& request) {
        Json answer = driver->HandleLine(request.dump());
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Step(double seconds) { Send({{"cmd", "step"}, {"seconds", seconds}}); }
    double Number(const std::string& ref) {
        return Send({{"cmd", "get"}, {"ref", ref}})["value"].get<double>();
    }
    Json Object(const std::string& ref) { return Send({{"cmd", "get"}, {"ref", ref}})["object"]; }
    double ForwardSpeed() {
        return Send({{"cmd", "call"}, {"op", "ShipPhysics.ForwardSpeed"}})["value"].get<double>();
    }
    // The readout "7.4 kn": its number, or NaN when it does not end in " kn".
    static double Knots(const std::string& text) {
        const std::string unit = " kn";
        if (text.size() <= unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0) {
            return std::nan("");
        }
        return std::stod(text.substr(0, text.size() - unit.size()));
    }

    TempDir data;
    GameApp app;
    std::unique_ptr<Driver> driver;
};

TEST_F(HelmDisplayTest, TheWheelAndTheLeverShowTheDriversHelmAndKeepTheirOwnSettings) {
    Play(0);  // the wheel
    struct Case {
        double throttle, steer;
    };
    for (const Case c : {Case{-0.6, 0.5}, Case{1.0, -1.0}, Case{0.0, 0.0}}) {
        SCOPED_TRACE(::testing::Message() << "throttle " << c.throttle << ", steer " << c.steer);
        Send({{"cmd", "input"}, {"throttle", c.throttle}, {"steer", c.steer}});
        Step(0.1);
        EXPECT_NEAR(Number("SteeringWheel.shownAngle"), 270.0 * c.steer, 1e-3)
            << "the wheel turns 270 degrees";
        EXPECT_NEAR(Number("SteeringWheel.shownAngle"), 270.0 * Number("ShipPhysics.steer"), 1e-3);
        EXPECT_NEAR(Number("Gameplay.ThrottleSlider.shown"), c.throttle, 1e-6);
        EXPECT_EQ(Send({{"cmd", "get"}, {"ref", "Gameplay.ThrottleSlider.showing"}})["value"], true);
        EXPECT_EQ(Number("Gameplay.ThrottleSlider.value"), 0.0) << "the lever keeps the player's own setting";
    }
    // The lever's range spans astern below a zero, marked on screen.
    EXPECT_EQ(Number("Gameplay.ThrottleSlider.minValue"), -1.0);
    EXPECT_TRUE(Object("/Canvas/PlayUI/PlayPanel/ThrottleMarks/AsternZone")["visible"]);
    EXPECT_EQ(Object("/Canvas/PlayUI/PlayPanel/ThrottleMarks/AsternLabel")["text"], "ASTERN");

    // The speed readout in knots, astern below zero.
    Send({{"cmd", "input"}, {"throttle", -1.0}, {"steer", 0.0}});
    Step(6.0);
    const double speed = ForwardSpeed();
    ASSERT_LT(speed, -1.0);
    const double shown = Knots(Object("HelmDisplay.SpeedText")["text"].get<std::string>());
    EXPECT_NEAR(shown, speed * kKnots, 0.11);
    Send({{"cmd", "input"}, {"throttle", 1.0}});
    Step(10.0);
    EXPECT_NEAR(Knots(Object("HelmDisplay.SpeedText")["text"].get<std::string>()), ForwardSpeed() * kKnots,
                0.11);
    EXPECT_GT(ForwardSpeed(), 1.0);
}

TEST_F(HelmDisplayTest, TheRudderSliderShowsTheHelmAndFeedsOnlyWhatThePlayerSetOnIt) {
    Play(2);  // the rudder slider
    EXPECT_TRUE(Object("PlayUI.RudderSlider")["visible"]);
    Send({{"cmd", "input"}, {"steer", 0.4}});
    Step(0.1);
    EXPECT_NEAR(Number("PlayUI.RudderSlider.Slider.shown"), 0.4, 1e-6);
    EXPECT_EQ(Number("PlayUI.RudderSlider.Slider.value"), 0.0);
    // The player sets the slider to port: the ship takes the sum, the knob shows it, and the slider's
    // own setting is what it feeds (no echo of the driver's share back into it).
    Send({{"cmd", "set"}, {"ref", "PlayUI.RudderSlider.Slider.value"}, {"value", -0.7}});
    Step(0.5);
    EXPECT_NEAR(Number("ShipPhysics.steer"), -0.3, 1e-5);
    EXPECT_NEAR(Number("PlayUI.RudderSlider.Slider.shown"), -0.3, 1e-5);
    EXPECT_NEAR(Number("PlayUI.RudderSlider.Slider.value"), -0.7, 1e-6);
    Send({{"cmd", "input"}, {"steer", 0.0}});
    Step(0.5);
    EXPECT_NEAR(Number("PlayUI.RudderSlider.Slider.shown"), -0.7, 1e-5) << "the knob back at the player's";
}

void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event Key(bool down, SDL_Keycode key) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

TEST_F(HelmDisplayTest, TheKeyboardAndAGamepadTurnTheWheelAndMoveTheLeverThroughTheInputRouter) {
    Play(0, true);
    // Right held: the keys ease the rudder over, and the wheel turns with it.
    Push(Key(true, SDLK_d));
    Step(0.6);
    EXPECT_NEAR(Number("ShipPhysics.steer"), 1.0, 1e-6);
    EXPECT_NEAR(Number("SteeringWheel.shownAngle"), 270.0, 1e-3);
    EXPECT_EQ(Number("PlayUI.Steering.SteeringWheel.maxAngle"), 270.0);
    Push(Key(false, SDLK_d));
    Step(0.6);
    EXPECT_NEAR(Number("SteeringWheel.shownAngle"), 0.0, 1e-3) << "let go, back amidships";

    // Down held past zero: the keys move the lever itself into astern, where it stays.
    Push(Key(true, SDLK_s));
    Step(1.0);
    const double lever = Number("Gameplay.ThrottleSlider.value");
    EXPECT_NEAR(lever, -0.6, 0.05) << "0.6 a second, into astern";
    Push(Key(false, SDLK_s));
    Step(0.5);
    EXPECT_NEAR(Number("Gameplay.ThrottleSlider.value"), lever, 1e-6);
    EXPECT_NEAR(Number("Gameplay.ThrottleSlider.shown"), lever, 1e-6);
    EXPECT_NEAR(Number("ShipPhysics.throttle"), lever, 1e-6);

    // A gamepad's stick and trigger: the wheel and the lever show the ship's helm, the pad's share with
    // the lever's own.
    Push(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, -0.6f));
    Push(PadAxis(4, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
    Step(0.2);
    const double steer = Number("ShipPhysics.steer");
    EXPECT_LT(steer, -0.4);
    EXPECT_NEAR(Number("SteeringWheel.shownAngle"), 270.0 * steer, 1e-3);
    EXPECT_NEAR(Number("Gameplay.ThrottleSlider.shown"), Number("ShipPhysics.throttle"), 1e-6);
    EXPECT_NEAR(Number("ShipPhysics.throttle"), lever + 1.0, 1e-5);
    EXPECT_NEAR(Number("Gameplay.ThrottleSlider.value"), lever, 1e-6);
}

TEST_F(HelmDisplayTest, TheCockpitsDialsShowSpeedAndRudder) {
    Play(0);
    Send({{"cmd", "tap"}, {"handler", "PlayUI.OnChangeCameraButtonClick"}});
    ASSERT_TRUE(Object("PlayUI.CockpitImage")["visible"]);
    EXPECT_TRUE(Object("/Canvas/PlayUI/CockpitImage/SpeedDial/Needle")["visible"]);
    Send({{"cmd", "input"}, {"throttle", 1.0}, {"steer", -1.0}});
    Step(0.1);
    EXPECT_NEAR(Number("CockpitGauges.RudderNeedleAngle"), -120.0, 1e-3) << "hard to port";
    Send({{"cmd", "input"}, {"throttle", 1.0}, {"steer", 0.25}});
    Step(12.0);
    EXPECT_NEAR(Number("CockpitGauges.RudderNeedleAngle"), 30.0, 1e-3);
    const double knots = ForwardSpeed() * kKnots;
    ASSERT_GT(knots, 5.0);
    // The speed dial runs from -120 degrees at rest to +120 at its 30 knots.
    EXPECT_NEAR(Number("CockpitGauges.SpeedNeedleAngle"), -120.0 + 240.0 * knots / 30.0, 0.5);
    EXPECT_NEAR(Knots(Object("CockpitGauges.SpeedText")["text"].get<std::string>()), knots, 0.11);
}

}  // namespace
}  // namespace qs::test
