#pragma once
// InputRouter: the keyboard, the mouse and fingers over the 3D view, and game controllers into the
// engine's virtual input: the same providers, axis and HUD buttons that the on-screen controls and the
// driver's `input` command reach (the bindings: input_bindings.h).
//
//   steering keys, the d-pad   the provider "Keyboard" (steer) and the keyboard's share of the axis
//                              "Horizontal", easing to full over 1/steer_rate s and back when let go
//   throttle keys              move the shown throttle slider (an InputSlider feeding "throttle"), into
//                              astern on a lever that spans it; held down with the throttle at its least
//                              (0 on a lever without astern), the ship goes astern through the
//                              "Keyboard" provider until let go. With no throttle slider shown, the
//                              "Keyboard" provider's throttle moves and stays.
//   gamepad stick, triggers    the provider "Gamepad <id>" (steer from the stick, ahead minus astern
//                              from the triggers) and that pad's share of "Horizontal"; right stick
//                              turns the camera. Pads plugged in while running work; one unplugged takes
//                              its share away and leaves the rest.
//   press bindings             press the topmost shown, interactable button that runs the operation (so
//                              the same click runs as a tap); Escape goes back from whatever is on top
//   mouse drag, one finger     turn the main camera's OrbitCamera (Orbit); the wheel and a two-finger
//                              pinch zoom it (Zoom)
//   help, developer            toggle the overlays the face draws

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/widget_painter.h"

union SDL_Event;

namespace qs {

class Engine;

class InputRouter {
public:
    InputRouter();
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // Reads the bindings (assets/input/bindings.json); problems are logged. Without it nothing is bound.
    void Init(const std::filesystem::path& assetsDir);

    // One window event that the widgets did not take.
    void HandleEvent(Engine& engine, const SDL_Event& event);
    // Once a frame, after the events: held keys and sticks into the providers.
    void Update(Engine& engine);
    // Lets go of every held key, stick and drag (the window lost focus).
    void ReleaseAll(Engine& engine);

    // A finger on the 3D view (one the widgets did not take), at `at` in 0..1 of a window of
    // `windowSize` pixels: one finger dragged turns the camera, two pinched zoom it. The window's finger
    // events come here, and so does the driver's touch.
    void FingerDown(int64_t finger, glm::vec2 at);
    void FingerMove(int64_t finger, glm::vec2 at, glm::vec2 windowSize);
    void FingerUp(int64_t finger);

    bool HelpShown() const;
    void SetHelpShown(bool shown);
    bool DeveloperShown() const;
    std::vector<HelpLine> HelpLines() const;

    // The provider names it feeds.
    static constexpr const char* kKeyboard = "Keyboard";
    static constexpr const char* kGamepad = "Gamepad";

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
