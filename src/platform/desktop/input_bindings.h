#pragma once
// InputBindings: which keys and gamepad controls do what, read from assets/input/bindings.json.
//
// An input is a key by its SDL name ("W", "Left", "Escape", "F1") or a gamepad button as "pad:<name>"
// with SDL's controller button names ("pad:a", "pad:start", "pad:dpleft"). File keys and defaults:
//   helm.steer_left / steer_right / throttle_up / throttle_down   lists of inputs (default: none)
//   helm.steer_rate       1/s, how fast a held steering key turns the helm (3)
//   helm.throttle_rate    1/s, how fast a held throttle key moves the throttle (0.6)
//   helm.astern_rate      1/s, how fast the throttle key held at zero goes astern (1.5)
//   helm.pad_steer, pad_ahead, pad_astern   controller axis names (leftx, righttrigger, lefttrigger)
//   helm.pad_dead_zone    stick travel ignored round the middle, 0 to 0.9 (0.15)
//   camera.drag_degrees_per_width   degrees a drag across the whole window turns the camera (240)
//   camera.wheel_zoom     distance factor per wheel notch (1.12)
//   camera.pad_orbit_x / pad_orbit_y, pad_degrees_per_second (rightx, righty, 120)
//   presses[]             {"help", "inputs", "buttons": ["Class.Operation", ...]}: the input presses the
//                         topmost shown, interactable button whose click list runs one of these
//   help, developer       {"help", "inputs"}: toggle the help overlay, the developer overlay
//   notes[]               {"help", "keys", "pad"}: lines for the help overlay about inputs handled elsewhere
//                         ("pad" optional: the gamepad's way of doing it)
// The help overlay shows each line's keys and, beside them, the gamepad's: its buttons by their usual
// labels ("A", "Start", "D-pad"), and for steering and throttle the stick and triggers named above.
// A file that cannot be read or an entry that is wrong is reported (one line each) and left out; the
// rest works.

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/widget_painter.h"

namespace qs {

// One key or one gamepad button.
struct InputName {
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_GameControllerButton pad = SDL_CONTROLLER_BUTTON_INVALID;
    bool operator==(const InputName&) const = default;
};

struct PressBinding {
    std::string help;
    std::vector<InputName> inputs;
    std::vector<std::string> keyNames;                         // as written, for the help overlay
    std::vector<std::string> padNames;                         // the gamepad buttons, as labelled
    std::vector<std::pair<std::string, std::string>> buttons;  // (class, operation)
};

struct InputBindings {
    std::vector<InputName> steerLeft, steerRight, throttleUp, throttleDown;
    std::vector<std::string> steerNames, throttleNames;  // for the help overlay
    std::vector<std::string> steerPadNames, throttlePadNames;
    float steerRate = 3.0f;
    float throttleRate = 0.6f;
    float asternRate = 1.5f;
    SDL_GameControllerAxis padSteer = SDL_CONTROLLER_AXIS_LEFTX;
    SDL_GameControllerAxis padAhead = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    SDL_GameControllerAxis padAstern = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    float padDeadZone = 0.15f;
    float dragDegreesPerWidth = 240.0f;
    float wheelZoom = 1.12f;
    SDL_GameControllerAxis padOrbitX = SDL_CONTROLLER_AXIS_RIGHTX;
    SDL_GameControllerAxis padOrbitY = SDL_CONTROLLER_AXIS_RIGHTY;
    float padDegreesPerSecond = 120.0f;
    std::vector<PressBinding> presses;
    PressBinding help;
    PressBinding developer;
    std::vector<HelpLine> notes;

    // The help overlay's lines.
    std::vector<HelpLine> HelpLines() const;
};

// Parses the bindings; problems go to *problems (one line each) and leave their entries out.
InputBindings ParseBindings(const std::string& text, std::vector<std::string>* problems);
// Reads assetsDir/input/bindings.json; a missing or unreadable file is one problem.
InputBindings LoadBindings(const std::filesystem::path& assetsDir, std::vector<std::string>* problems);

// A gamepad button or axis as the help overlay names it ("A", "Start", "D-pad", "Left stick", "RT").
std::string PadLabel(SDL_GameControllerButton button);
std::string PadLabel(SDL_GameControllerAxis axis);

// Whether `name` is one of `list`.
bool Bound(const std::vector<InputName>& list, const InputName& name);

}  // namespace qs
