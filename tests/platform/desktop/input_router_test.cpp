// The keyboard, gamepad, mouse and fingers over the 3D view, fed as SDL events into the input router:
// the helm reaches the ship input providers and the "Horizontal" axis, the press bindings press the
// topmost shown button, drags and the wheel turn and zoom the main camera's orbit.

#include "platform/desktop/input_router.h"

#include <SDL.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/desktop/input_bindings.h"
#include "platform/ui/touch_controls.h"
#include "platform/ui/widget_fixture.h"

namespace qs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

const char* const kBindings = R"({
  "helm": {"steer_left": ["A", "Left"], "steer_right": ["D", "Right", "pad:dpright"],
           "throttle_up": ["W"], "throttle_down": ["S"],
           "steer_rate": 3.0, "throttle_rate": 0.6, "astern_rate": 1.5, "pad_dead_zone": 0.15},
  "camera": {"drag_degrees_per_width": 240.0, "wheel_zoom": 1.25},
  "presses": [
    {"help": "Horn", "inputs": ["H", "pad:a"], "buttons": ["Probe.Add"]},
    {"help": "Back", "inputs": ["Escape"], "buttons": ["Probe.Total", "Probe.Add"]}
  ],
  "help": {"help": "Keys", "inputs": ["F1"]}
})";

SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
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

SDL_Event PadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event Unplugged(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

class InputRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets.path() / "input");
        std::ofstream(assets.path() / "input" / "bindings.json") << kBindings;
        engine->registry().Register<Probe>();
        router.Init(assets.path());
    }
    void Send(const SDL_Event& e) { router.HandleEvent(*engine, e); }
    // Frames as the face runs them: the events are in, then the frame, then the router's update.
    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) {
            engine->Frame(kFrame);
            router.Update(*engine);
        }
    }
    ShipControl Keyboard() const { return engine->input().Provider(InputRouter::kKeyboard); }
    float Axis() const { return engine->input().GetAxis("Horizontal"); }

    TempDir assets;
    std::unique_ptr<Engine> engine = MakeEngine();
    InputRouter router;
};

TEST_F(InputRouterTest, SteeringKeysEaseTheHelmIntoTheProviderAndTheAxis) {
    Send(Key(true, SDLK_d));
    Run(0.1);
    EXPECT_GT(Keyboard().steer, 0.2f);
    EXPECT_LT(Keyboard().steer, 0.4f);
    Run(0.3);  // 1/3 s to full
    EXPECT_FLOAT_EQ(Keyboard().steer, 1.0f);
    EXPECT_FLOAT_EQ(Axis(), 1.0f);
    // Both ways at once: nothing; the arrow key is the same as the letter.
    Send(Key(true, SDLK_LEFT));
    Run(0.4);
    EXPECT_FLOAT_EQ(Keyboard().steer, 0.0f);
    Send(Key(false, SDLK_d));
    Run(0.4);
    EXPECT_FLOAT_EQ(Axis(), -1.0f);
    // Let go: back to the middle, and the provider is gone.
    Send(Key(false, SDLK_LEFT));
    Run(0.4);
    EXPECT_FLOAT_EQ(Axis(), 0.0f);
    EXPECT_FLOAT_EQ(engine->input().Combined().steer, 0.0f);
}

TEST_F(InputRouterTest, ThrottleKeysMoveTheShownThrottleAndHoldingAtZeroGoesAstern) {
    GameObject* canvas = MakeWidget(*engine, nullptr, "Canvas", {0.5f, 0.5f}, {1280, 720});
    GameObject* t = MakeWidget(*engine, canvas, "ThrottleSlider", {1, 0}, {80, 300});
    auto* slider = t->AddComponent<Slider>();
    t->AddComponent<InputSlider>()->provider = "ThrottleSlider";

    Send(Key(true, SDLK_w));
    Run(0.5);
    Send(Key(false, SDLK_w));
    EXPECT_NEAR(slider->value, 0.3f, 0.02f);
    Run(0.5);  // the slider holds it, and feeds it
    EXPECT_NEAR(slider->value, 0.3f, 0.02f);
    EXPECT_NEAR(engine->input().Combined().throttle, slider->value, 1e-6f);

    Send(Key(true, SDLK_s));
    Run(0.6);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    Run(1.0);  // still held at zero: astern
    EXPECT_LT(engine->input().Combined().throttle, -0.9f);
    Send(Key(false, SDLK_s));
    Run(0.4);
    EXPECT_FLOAT_EQ(engine->input().Combined().throttle, 0.0f);

    // With no throttle on screen the keys set the keyboard's own throttle, which stays.
    t->SetActive(false);
    Send(Key(true, SDLK_w));
    Run(0.5);
    Send(Key(false, SDLK_w));
    Run(0.5);
    EXPECT_NEAR(Keyboard().throttle, 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
}

TEST_F(InputRouterTest, ThrottleKeysMoveALeverThatSpansAsternIntoItAtTheSamePace) {
    GameObject* canvas = MakeWidget(*engine, nullptr, "Canvas", {0.5f, 0.5f}, {1280, 720});
    GameObject* t = MakeWidget(*engine, canvas, "ThrottleLever", {1, 0}, {80, 260});
    auto* lever = t->AddComponent<Slider>();
    lever->minValue = -1.0f;
    t->AddComponent<InputSlider>()->provider = "ThrottleSlider";

    Send(Key(true, SDLK_w));
    Run(0.5);
    Send(Key(false, SDLK_w));
    EXPECT_NEAR(lever->value, 0.3f, 0.02f) << "0.6 a second ahead, as on a lever without astern";
    Send(Key(true, SDLK_s));
    Run(1.5);
    Send(Key(false, SDLK_s));
    EXPECT_NEAR(lever->value, -0.6f, 0.03f) << "on through zero into astern";
    Run(1.0);
    EXPECT_NEAR(lever->value, -0.6f, 0.03f) << "and held there";
    EXPECT_NEAR(engine->input().Combined().throttle, lever->value, 1e-6f) << "the lever alone drives";
}

TEST_F(InputRouterTest, PressKeysPressTheTopmostShownButtonOnce) {
    Probe* pause = engine->world().CreateObject("PauseCounter")->AddComponent<Probe>();
    Probe* resume = engine->world().CreateObject("ResumeCounter")->AddComponent<Probe>();
    GameObject* canvas = MakeWidget(*engine, nullptr, "Canvas", {0.5f, 0.5f}, {1280, 720});
    GameObject* pauseButton = MakeWidget(*engine, canvas, "PauseButton", {0, 1}, {70, 70});
    AddCountingButton(pauseButton, pause);
    GameObject* panel = MakeWidget(*engine, canvas, "PausePanel", {0.5f, 0.5f}, {600, 400});
    AddPanel(panel);
    AddCountingButton(MakeWidget(*engine, panel, "ResumeButton", {0.5f, 0.5f}, {200, 80}), resume);
    panel->SetActive(false);

    Send(Key(true, SDLK_h));
    Send(Key(true, SDLK_h, true));  // the key's repeat presses nothing more
    Send(Key(false, SDLK_h));
    EXPECT_EQ(pause->count, 1);
    Send(Key(true, SDLK_ESCAPE));
    Send(Key(false, SDLK_ESCAPE));
    EXPECT_EQ(pause->count, 2);

    // The pause panel on top: back presses its button, not the one under it.
    panel->SetActive(true);
    Send(Key(true, SDLK_ESCAPE));
    EXPECT_EQ(resume->count, 1);
    EXPECT_EQ(pause->count, 2);
    // A button that is shown but not interactable, or hidden, is not pressed.
    panel->SetActive(false);
    pauseButton->GetComponent<Button>()->interactable = false;
    Send(Key(true, SDLK_h));
    EXPECT_EQ(pause->count, 2);
    // The gamepad's button is bound to the same press.
    pauseButton->GetComponent<Button>()->interactable = true;
    Send(PadButton(3, SDL_CONTROLLER_BUTTON_A, true));
    Send(PadButton(3, SDL_CONTROLLER_BUTTON_A, true));  // no second press without a release
    EXPECT_EQ(pause->count, 3);

    EXPECT_FALSE(router.HelpShown());
    Send(Key(true, SDLK_F1));
    EXPECT_TRUE(router.HelpShown());
}

TEST_F(InputRouterTest, PressKeysReachNothingBehindAModalPanel) {
    Probe* pause = engine->world().CreateObject("PauseCounter")->AddComponent<Probe>();
    Probe* retry = engine->world().CreateObject("RetryCounter")->AddComponent<Probe>();
    GameObject* canvas = MakeWidget(*engine, nullptr, "Canvas", {0.5f, 0.5f}, {1280, 720});
    AddCountingButton(MakeWidget(*engine, canvas, "PauseButton", {0, 1}, {70, 70}), pause);
    GameObject* panel = MakeWidget(*engine, canvas, "ResultPanel", {0.5f, 0.5f}, {600, 400});
    AddPanel(panel);
    panel->AddComponent<ModalPanel>();
    GameObject* retryButton = MakeWidget(*engine, panel, "RetryButton", {0.5f, 0.5f}, {200, 80});
    AddCountingButton(retryButton, retry);
    // The panel's own button answers only Escape's binding (Probe.Total).
    retryButton->GetComponent<Button>()->onClick[0].op = "Total";
    retryButton->GetComponent<Button>()->onClick[0].args = Json::array();

    Send(Key(true, SDLK_h));
    Send(Key(false, SDLK_h));
    Send(Key(true, SDLK_ESCAPE));
    Send(Key(false, SDLK_ESCAPE));
    EXPECT_EQ(pause->count, 0) << "the pause button behind the result panel is not live";
    panel->SetActive(false);
    Send(Key(true, SDLK_h));
    EXPECT_EQ(pause->count, 1) << "the panel gone, the HUD's button is live again";
}

TEST_F(InputRouterTest, GamepadsSteerAndDriveAndOneUnpluggedLeavesTheRest) {
    Send(PadAxis(7, SDL_CONTROLLER_AXIS_LEFTX, 0.6f));
    Send(PadAxis(7, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
    Send(PadAxis(9, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f));
    Send(PadAxis(9, SDL_CONTROLLER_AXIS_LEFTX, 0.1f));  // inside the dead zone
    Send(Key(true, SDLK_a));
    Run(0.5);
    const ShipControl pad7 = engine->input().Provider("Gamepad 7");
    EXPECT_NEAR(pad7.steer, (0.6f - 0.15f) / 0.85f, 1e-3f);
    EXPECT_FLOAT_EQ(pad7.throttle, 1.0f);
    EXPECT_FLOAT_EQ(engine->input().Provider("Gamepad 9").throttle, -1.0f);
    EXPECT_FLOAT_EQ(engine->input().Provider("Gamepad 9").steer, 0.0f);
    EXPECT_NEAR(Axis(), (0.6f - 0.15f) / 0.85f - 1.0f, 1e-3f);

    Send(Unplugged(7));
    Run(kFrame);
    EXPECT_FLOAT_EQ(engine->input().Provider("Gamepad 7").throttle, 0.0f);
    EXPECT_FLOAT_EQ(engine->input().Provider("Gamepad 9").throttle, -1.0f);
    EXPECT_FLOAT_EQ(Axis(), -1.0f);  // the keyboard's share alone
    Send(Unplugged(7));              // told twice: nothing more happens
    Send(Unplugged(9));
    Run(kFrame);
    EXPECT_FLOAT_EQ(engine->input().Combined().throttle, 0.0f);
    EXPECT_FLOAT_EQ(engine->input().Combined().steer, -1.0f);

    // The d-pad is a steering key.
    Send(Key(false, SDLK_a));
    Send(PadButton(4, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true));
    Run(0.8);  // from hard to port to hard to starboard
    EXPECT_FLOAT_EQ(Keyboard().steer, 1.0f);
}

TEST_F(InputRouterTest, DragsTurnTheMainOrbitCameraAndTheWheelAndPinchZoomIt) {
    GameObject* rig = engine->world().CreateObject("OrbitRig");
    rig->AddComponent<Camera>();
    auto* orbit = rig->AddComponent<OrbitCamera>();
    orbit->distance = 40.0f;
    orbit->minDistance = 10.0f;
    orbit->maxDistance = 100.0f;

    Send(MouseMotion(700, 400, 128, 64));  // no button held: nothing
    EXPECT_FLOAT_EQ(orbit->yaw, 0.0f);
    Send(MouseButton(true, 640, 360));
    Send(MouseMotion(768, 424, 128, 64));  // a tenth of the window: 24 degrees
    Send(MouseButton(false, 768, 424));
    EXPECT_NEAR(orbit->yaw, -24.0f, 1e-3f);
    EXPECT_NEAR(orbit->pitch, 20.0f + 12.0f, 1e-3f);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    Send(wheel);
    EXPECT_NEAR(orbit->distance, 32.0f, 1e-3f);
    for (int i = 0; i < 20; ++i) {
        Send(wheel);
    }
    EXPECT_FLOAT_EQ(orbit->distance, 10.0f);
    wheel.wheel.y = -30;
    Send(wheel);
    EXPECT_FLOAT_EQ(orbit->distance, 100.0f);

    // Two fingers moving apart come nearer; one finger turns.
    Send(Finger(SDL_FINGERDOWN, 1, 600, 360, 1280, 720));
    Send(Finger(SDL_FINGERDOWN, 2, 700, 360, 1280, 720));
    Send(Finger(SDL_FINGERMOTION, 2, 800, 360, 1280, 720));
    EXPECT_NEAR(orbit->distance, 50.0f, 0.01f);
    Send(Finger(SDL_FINGERUP, 2, 800, 360, 1280, 720));
    Send(Finger(SDL_FINGERMOTION, 1, 472, 360, 1280, 720));
    EXPECT_NEAR(orbit->yaw, 0.0f, 1e-3f);  // -24 + 24: dragged back by a tenth

    // With the orbit rig switched off there is nothing to turn.
    rig->SetActive(false);
    Send(MouseButton(true, 640, 360));
    Send(MouseMotion(768, 360, 128, 0));
    EXPECT_NEAR(orbit->yaw, 0.0f, 1e-3f);
}

TEST(InputBindings, MistakesAreReportedAndTheRestIsKept) {
    std::vector<std::string> problems;
    const InputBindings b = ParseBindings(R"({
      "helm": {"steer_left": ["A", "NoSuchKey"], "steer_right": ["pad:nosuch", "D"], "steer_rate": -3,
               "pad_steer": "sideways"},
      "presses": [{"help": "Horn", "inputs": ["H"], "buttons": ["PlayUI.OnShipHornButtonClick", "nodot"]},
                  "not an object"]
    })",
                                          &problems);
    EXPECT_EQ(problems.size(), 6u);
    EXPECT_EQ(b.steerLeft.size(), 1u);
    EXPECT_EQ(b.steerRight.size(), 1u);
    EXPECT_FLOAT_EQ(b.steerRate, 3.0f);  // the default stays
    EXPECT_EQ(b.padSteer, SDL_CONTROLLER_AXIS_LEFTX);
    ASSERT_EQ(b.presses.size(), 2u);
    ASSERT_EQ(b.presses[0].buttons.size(), 1u);
    EXPECT_EQ(b.presses[0].buttons[0].second, "OnShipHornButtonClick");

    problems.clear();
    ParseBindings("[not json", &problems);
    EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
}  // namespace qs::test
