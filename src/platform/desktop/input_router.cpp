/*
 * Turns SDL events into ship controls, camera motion and button presses. HandleEvent records what
 * is held (keys, pad axes and buttons, fingers) and acts at once on what happens in an instant,
 * such as a press, a drag, a wheel notch or a pinch. Update then reads the held state, eases it by
 * the frame's time and hands it to the engine's virtual input, under one provider name for the
 * keyboard and one for each pad. Losing the focus empties the held state through ReleaseAll. Init
 * has to load the bindings first, since no key or button is bound until then.
 */
#include "platform/desktop/input_router.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <glm/vec2.hpp>

#include "platform/camera/camera.h"
#include "platform/desktop/input_bindings.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/touch_controls.h"
#include "platform/ui/widget_tree.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

constexpr const char* kAxis = "Horizontal";
constexpr float kMaxFrame = 0.1f;  // seconds: a longer frame moves held controls no further

// Moves value towards target by at most step, which must not be negative. The min and max stop it
// exactly on the target: 0.95 towards 1 by 0.1 gives 1, not 1.05.
float Approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

// A stick's travel past the dead zone, rescaled to -1..1.
float Stick(float raw, float deadZone) {
    const float a = std::abs(raw);
    if (a <= deadZone) {
        return 0.0f;
    }
    // Travel starts from 0 at the dead zone's edge, so the helm does not jump there: with a zone
    // of 0.15, a raw 0.575 gives 0.425 / 0.85 = 0.5. The zone must stay below 1 or the divisor is
    // lost.
    return std::copysign(std::min(1.0f, (a - deadZone) / (1.0f - deadZone)), raw);
}

// Looked up afresh for each use and never stored, so no pointer outlives a change of camera. Null
// when there is no main camera, or its OrbitCamera is absent or disabled; callers then leave the
// view alone.
OrbitCamera* ActiveOrbit() {
    Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return nullptr;
    }
    auto* orbit = camera->gameObject().GetComponent<OrbitCamera>();
    return orbit != nullptr && orbit->IsActiveAndEnabled() ? orbit : nullptr;
}

// The throttle slider on screen: the first shown InputSlider that feeds the throttle.
Slider* ShownThrottleSlider(World& world) {
    Slider* found = nullptr;
    world.ForEachObject([&](GameObject& o) {
        // The walk cannot be stopped early, so once a slider is found the remaining objects are
        // passed over.
        if (found != nullptr || o.IsDestroyQueued() || !o.activeInHierarchy()) {
            return;
        }
        const auto* feed = o.GetComponent<InputSlider>();
        auto* slider = o.GetComponent<Slider>();
        if (feed != nullptr && slider != nullptr && feed->IsActiveAndEnabled() &&
            feed->channel == "throttle" && slider->interactable && IsVisible(o)) {
            found = slider;
        }
    });
    return found;
}

// Presses the topmost shown, interactable button whose click list runs one of `ops`, as a tap would.
bool PressButton(World& world, const std::vector<std::pair<std::string, std::string>>& ops) {
    Button* topmost = nullptr;
    const ScreenLayout layout(1280, 720);  // the order is what matters here, not the size
    ForEachWidgetInDrawOrder(world, layout, [&](GameObject& o, const WidgetBox& /*box*/) {
        if (IsShownModal(o)) {
            topmost = nullptr;  // what lies behind a modal panel takes no press
        }
        auto* b = o.GetComponent<Button>();
        if (b == nullptr || !b->IsActiveAndEnabled() || !b->interactable || !IsVisible(o)) {
            return;
        }
        for (const UiAction& a : b->onClick) {
            for (const auto& [cls, op] : ops) {
                if (a.component == cls && a.op == op) {
                    topmost = b;  // later ones are drawn on top
                    return;
                }
            }
        }
    });
    // False when nothing matched or the click was refused, which lets Pressed go on to the next
    // binding of the same input.
    return topmost != nullptr && topmost->Click();
}

glm::vec2 WindowSize(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int w = 0;
    int h = 0;
    if (window != nullptr) {
        SDL_GetWindowSize(window, &w, &h);
    }
    // An unknown window or an empty size falls back to a plausible one, so callers may divide by
    // the result.
    return w > 0 && h > 0 ? glm::vec2(static_cast<float>(w), static_cast<float>(h))
                          : glm::vec2(1280.0f, 720.0f);
}

}  // namespace

struct InputRouter::Impl {
    struct Pad {
        SDL_GameController* controller = nullptr;  // null for a pad we only hear of (tests)
        float axes[SDL_CONTROLLER_AXIS_MAX] = {};  // -1..1, triggers 0..1
        std::set<int> buttons;
    };

    InputBindings bindings;
    std::set<SDL_Keycode> keys;
    std::map<SDL_JoystickID, Pad> pads;
    // The eased helm, -1 (left) to 1 (right). It persists between calls to Update, which moves it
    // towards what the keys ask.
    float keyboardSteer = 0.0f;
    // Works like a lever: it stays where the keys left it when they are released, unlike astern,
    // which returns to 0.
    float keyboardThrottle = 0.0f;  // with no throttle slider shown
    float astern = 0.0f;            // 0 to -1 while the throttle key is held at the slider's least
    bool dragging = false;
    std::map<int64_t, glm::vec2> fingers;  // 0..1 of the window
    bool helpShown = false;
    bool developerShown = false;

    // Closes the controllers this router opened, so it must be destroyed while SDL's controller
    // subsystem is still running.
    ~Impl() {
        for (auto& [id, pad] : pads) {
            if (pad.controller != nullptr) {
                SDL_GameControllerClose(pad.controller);
            }
        }
    }

    // True while at least one input of the list is down, on the keyboard or on whichever pad. An
    // InputName fills either its key or its pad, so the unset half is skipped.
    bool Held(const std::vector<InputName>& list) const {
        for (const InputName& n : list) {
            if (n.key != SDLK_UNKNOWN && keys.count(n.key) != 0) {
                return true;
            }
            if (n.pad != SDL_CONTROLLER_BUTTON_INVALID) {
                for (const auto& [id, pad] : pads) {
                    if (pad.buttons.count(n.pad) != 0) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // Runs once per fresh press, not while an input is held. The overlay toggles come first and
    // consume the input, so a key bound to one of them never reaches a button.
    void Pressed(Engine& engine, const InputName& input) {
        if (Bound(bindings.help.inputs, input)) {
            helpShown = !helpShown;
            return;
        }
        if (Bound(bindings.developer.inputs, input)) {
            developerShown = !developerShown;
            return;
        }
        // Bindings are tried in file order until a button takes the press, so one input can serve
        // several: if the first binding's button is not on screen, the next gets its turn.
        for (const PressBinding& p : bindings.presses) {
            if (Bound(p.inputs, input) && PressButton(engine.world(), p.buttons)) {
                return;
            }
        }
    }

    // The instance id gives each pad an entry of its own in the virtual input, so two pads do not
    // overwrite each other.
    static std::string PadProvider(SDL_JoystickID id) {
        return std::string(kGamepad) + " " + std::to_string(id);
    }

    void DropPad(Engine& engine, SDL_JoystickID id) {
        auto it = pads.find(id);
        if (it == pads.end()) {
            return;
        }
        if (it->second.controller != nullptr) {
            SDL_GameControllerClose(it->second.controller);
        }
        pads.erase(it);
        // Update visits only pads still in the map, so without these two calls the pad's last
        // steer and drive would stay in force after it is unplugged.
        engine.input().ClearProvider(PadProvider(id));
        engine.input().SetAxisShare(kAxis, PadProvider(id), 0.0f);
    }
};

InputRouter::InputRouter() : m_impl(std::make_unique<Impl>()) {}
InputRouter::~InputRouter() = default;

// Replaces all bindings at once. Problems in the file are only logged, and whatever could be
// parsed is used.
void InputRouter::Init(const std::filesystem::path& assetsDir) {
    std::vector<std::string> problems;
    m_impl->bindings = LoadBindings(assetsDir, &problems);
    for (const std::string& p : problems) {
        DebugLog(p);
    }
}

bool InputRouter::HelpShown() const {
    return m_impl->helpShown;
}

void InputRouter::SetHelpShown(bool shown) {
    m_impl->helpShown = shown;
}

bool InputRouter::DeveloperShown() const {
    return m_impl->developerShown;
}

std::vector<HelpLine> InputRouter::HelpLines() const {
    return m_impl->bindings.HelpLines();
}

void InputRouter::HandleEvent(Engine& engine, const SDL_Event& event) {
    Impl& m = *m_impl;
    switch (event.type) {
        case SDL_KEYDOWN:
            m.keys.insert(event.key.keysym.sym);
            // Auto-repeat would flip an overlay on and off while its key is held. The key is still
            // recorded above on a repeat, so one held across ReleaseAll counts as down again.
            if (event.key.repeat == 0) {
                m.Pressed(engine, InputName{event.key.keysym.sym, SDL_CONTROLLER_BUTTON_INVALID});
            }
            break;
        case SDL_KEYUP:
            m.keys.erase(event.key.keysym.sym);
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event SDL gives a device index, good only for opening; the removal, axis
            // and button events carry the instance id, which is what keys the map.
            SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
            if (c == nullptr) {
                DebugLog(std::string("Gamepad: cannot open a controller: ") + SDL_GetError());
                break;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // The entry may already exist without a controller, made by an earlier axis or button
            // event; it is then completed below. Closing a second opening only drops SDL's
            // reference count back.
            if (m.pads.count(id) != 0 && m.pads[id].controller != nullptr) {
                SDL_GameControllerClose(c);  // already open (SDL tells of pads present at start twice)
                break;
            }
            m.pads[id].controller = c;
            const char* name = SDL_GameControllerName(c);
            DebugLog(std::string("Gamepad connected: ") + (name != nullptr ? name : "a controller"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            if (m.pads.count(event.cdevice.which) != 0) {
                DebugLog("Gamepad disconnected");
            }
            m.DropPad(engine, event.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            Impl::Pad& pad = m.pads[event.caxis.which];
            // Guards the fixed array against an axis number beyond it. The clamp is needed because
            // SDL's range is lopsided: -32768 / 32767 falls just below -1.
            if (event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                pad.axes[event.caxis.axis] =
                    std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            Impl::Pad& pad = m.pads[event.cbutton.which];
            // The insert succeeds only for a button not already down, so a repeated down event is
            // not a second press.
            if (pad.buttons.insert(event.cbutton.button).second) {
                m.Pressed(engine, InputName{SDLK_UNKNOWN,
                                            static_cast<SDL_GameControllerButton>(event.cbutton.button)});
            }
            break;
        }
        case SDL_CONTROLLERBUTTONUP:
            m.pads[event.cbutton.which].buttons.erase(event.cbutton.button);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id. They are skipped because the
            // finger events handle them; otherwise one touch would turn the camera twice.
            if (event.button.which != SDL_TOUCH_MOUSEID &&
                (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)) {
                m.dragging = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID &&
                (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)) {
                m.dragging = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (m.dragging && event.motion.which != SDL_TOUCH_MOUSEID) {
                if (OrbitCamera* orbit = ActiveOrbit()) {
                    // Degrees per pixel: at 240 degrees across a window 1280 wide it is 0.1875, so
                    // a drag of 100 pixels turns the camera 18.75 degrees.
                    const float perPixel =
                        m.bindings.dragDegreesPerWidth / WindowSize(event.motion.windowID).x;
                    orbit->Orbit(-static_cast<float>(event.motion.xrel) * perPixel,
                                 static_cast<float>(event.motion.yrel) * perPixel);
                }
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID && event.wheel.y != 0) {
                if (OrbitCamera* orbit = ActiveOrbit()) {
                    const float notches = static_cast<float>(
                        event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
                    // A power makes the notches undo each other: with 1.12, one forward scales the
                    // distance by about 0.893 and one back by 1.12, a product of 1.
                    orbit->Zoom(std::pow(m.bindings.wheelZoom, -notches));
                }
            }
            break;
        case SDL_FINGERDOWN:
            FingerDown(event.tfinger.fingerId, {event.tfinger.x, event.tfinger.y});
            break;
        case SDL_FINGERUP:
            FingerUp(event.tfinger.fingerId);
            break;
        case SDL_FINGERMOTION:
            FingerMove(event.tfinger.fingerId, {event.tfinger.x, event.tfinger.y},
                       WindowSize(event.tfinger.windowID));
            break;
        case SDL_WINDOWEVENT:
            // Key releases made while another window has the focus may not arrive here, and a key
            // would stay held.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAll(engine);
            }
            break;
        default:
            break;
    }
}

// Registers a finger for the camera. FingerMove ignores any finger not entered here, so a touch
// that belongs to something else must not be passed in.
void InputRouter::FingerDown(int64_t finger, glm::vec2 at) {
    m_impl->fingers[finger] = at;
}

void InputRouter::FingerUp(int64_t finger) {
    m_impl->fingers.erase(finger);
}

// One registered finger orbits, two pinch to zoom, and more only have their positions tracked.
// Positions are fractions of the window, and each move is measured from the finger's last one.
void InputRouter::FingerMove(int64_t finger, glm::vec2 at, glm::vec2 windowSize) {
    Impl& m = *m_impl;
    auto it = m.fingers.find(finger);
    if (it == m.fingers.end()) {
        return;  // a finger that pressed a widget
    }
    const glm::vec2 before = it->second;
    OrbitCamera* orbit = ActiveOrbit();
    if (m.fingers.size() == 1 && orbit != nullptr) {
        // In a window of 1280 x 720, a move down by 0.1 is 72 pixels and turns 0.1 * 240 * 720 /
        // 1280 = 13.5 degrees, the same as 72 pixels sideways.
        const glm::vec2 d = (at - before) * m.bindings.dragDegreesPerWidth;
        // Fingers measure in window widths and heights: keep the turn the same both ways.
        orbit->Orbit(-d.x, d.y * windowSize.y / std::max(windowSize.x, 1.0f));
    } else if (m.fingers.size() == 2 && orbit != nullptr) {
        glm::vec2 other{};
        for (const auto& [id, p] : m.fingers) {
            if (id != finger) {
                other = p;
            }
        }
        const float was = glm::length(before - other);
        const float is = glm::length(at - other);
        // Fingers that all but coincide would give a division by zero or a wild factor. Spreading
        // from 0.2 to 0.4 gives 0.5, half the distance.
        if (was > 1e-4f && is > 1e-4f) {
            orbit->Zoom(was / is);  // fingers apart: nearer
        }
    }
    // Stored even when the camera did not move, so that the next move does not jump by the
    // distance skipped.
    it->second = at;
}

void InputRouter::ReleaseAll(Engine& engine) {
    Impl& m = *m_impl;
    m.keys.clear();
    for (auto& [id, pad] : m.pads) {
        std::fill(std::begin(pad.axes), std::end(pad.axes), 0.0f);
        pad.buttons.clear();
    }
    m.dragging = false;
    m.fingers.clear();
    // Passes the emptied state on at once, which clears the pads' providers now. The keyboard's
    // helm only takes one step towards the middle here and eases back over later updates.
    Update(engine);
}

void InputRouter::Update(Engine& engine) {
    Impl& m = *m_impl;
    const InputBindings& b = m.bindings;
    VirtualInput& input = engine.input();
    // Unscaled time keeps the control rates independent of the game's time scale. A stall of half
    // a second counts as 0.1 s, so it cannot throw the helm over.
    const float dt = std::clamp(static_cast<float>(engine.clock().unscaledDeltaTime), 0.0f, kMaxFrame);

    // The helm from the keys: eased, so a tap gives a little rudder and a hold gives it all.
    const float steerTarget = (m.Held(b.steerRight) ? 1.0f : 0.0f) - (m.Held(b.steerLeft) ? 1.0f : 0.0f);
    // Both steering keys together cancel to a target of 0. At 3 per second a held key takes a
    // third of a second from the middle to full helm.
    m.keyboardSteer = Approach(m.keyboardSteer, steerTarget, b.steerRate * dt);
    const bool up = m.Held(b.throttleUp);
    const bool down = m.Held(b.throttleDown);
    float throttle = 0.0f;
    if (up || down) {
        // Up wins when both throttle keys are held. With a slider shown, the keys move the slider
        // itself and its InputSlider feeds the throttle; the keyboard's own provider then adds
        // only astern.
        if (Slider* slider = ShownThrottleSlider(engine.world())) {
            // The slider's value is the throttle it feeds: a lever that spans astern is moved into it at
            // the same pace.
            if (up) {
                slider->SetValue(slider->value + b.throttleRate * dt);
                m.astern = 0.0f;
            } else if (slider->value > slider->minValue) {
                slider->SetValue(slider->value - b.throttleRate * dt);
            } else {
                // Reached only once the slider is at its least: holding on builds up astern, at
                // 1.5 per second in two thirds of a second.
                m.astern = Approach(m.astern, -1.0f, b.asternRate * dt);
            }
        } else {
            m.keyboardThrottle =
                std::clamp(m.keyboardThrottle + (up ? 1.0f : -1.0f) * b.throttleRate * dt, -1.0f, 1.0f);
        }
    }
    if (!down) {
        // Letting go of the key brings astern back to 0 twice as fast as it was built up.
        m.astern = Approach(m.astern, 0.0f, 2.0f * b.asternRate * dt);
    }
    throttle = m.keyboardThrottle + m.astern;
    // The exact comparison works for the eased parts because Approach lands on 0 itself. An idle
    // keyboard withdraws its entry instead of sending a zero control.
    if (throttle == 0.0f && m.keyboardSteer == 0.0f) {
        input.ClearProvider(kKeyboard);
    } else {
        input.SetProvider(kKeyboard, ShipControl{throttle, m.keyboardSteer});
    }
    input.SetAxisShare(kAxis, kKeyboard, m.keyboardSteer);

    // Each pad: its stick steers, its triggers drive, its right stick turns the camera.
    for (auto& [id, pad] : m.pads) {
        const float steer = Stick(pad.axes[b.padSteer], b.padDeadZone);
        // Each trigger gives 0 to 1, and pulling both equally cancels out. Their dead zone is half
        // the stick's: with 0.15 set, a pull counts from 0.075.
        const float drive = Stick(std::max(pad.axes[b.padAhead], 0.0f), b.padDeadZone * 0.5f) -
                            Stick(std::max(pad.axes[b.padAstern], 0.0f), b.padDeadZone * 0.5f);
        const std::string name = Impl::PadProvider(id);
        if (steer == 0.0f && drive == 0.0f) {
            input.ClearProvider(name);
        } else {
            input.SetProvider(name, ShipControl{drive, steer});
        }
        input.SetAxisShare(kAxis, name, steer);
        const float orbitX = Stick(pad.axes[b.padOrbitX], b.padDeadZone);
        const float orbitY = Stick(pad.axes[b.padOrbitY], b.padDeadZone);
        if (orbitX != 0.0f || orbitY != 0.0f) {
            if (OrbitCamera* orbit = ActiveOrbit()) {
                // A rate, not a distance: a stick held fully over at 120 degrees per second turns
                // 2 degrees in a frame of 1/60 s. Both signs are the reverse of a mouse drag's.
                orbit->Orbit(orbitX * b.padDegreesPerSecond * dt, -orbitY * b.padDegreesPerSecond * dt);
            }
        }
    }
}

}  // namespace qs
