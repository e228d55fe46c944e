/*
 * Turns the JSON text of the bindings file into an InputBindings value, and that into the lines of
 * the help overlay. LoadBindings reads the file whole and hands it to ParseBindings, which uses a
 * Reader for the inputs, numbers and axes. What the Reader refuses becomes a line in the caller's
 * problem list and parsing carries on, so one bad entry does not cost the rest of the file. Names
 * for display are gathered during the parse, and HelpLines later joins them without looking at the
 * bound inputs.
 */
#include "platform/desktop/input_bindings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/reflect/type_info.h"

namespace qs {

namespace {

struct Reader {
    std::vector<std::string>* problems;
    void Problem(const std::string& line) { problems->push_back("input bindings: " + line); }

    // Sets either pad or key, never both, and leaves *out alone when SDL does not know the name.
    // Inputs depends on this to tell the two kinds apart by looking at pad.
    bool Input(const std::string& name, InputName* out) {
        // rfind from position 0 matches just at the start, and + 4 then steps over the prefix:
        // "pad:a" asks SDL for "a", while "A" goes on to the keyboard lookup.
        if (name.rfind("pad:", 0) == 0) {
            const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str() + 4);
            if (b == SDL_CONTROLLER_BUTTON_INVALID) {
                Problem("no gamepad button \"" + name.substr(4) + "\"");
                return false;
            }
            out->pad = b;
            return true;
        }
        const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
        if (k == SDLK_UNKNOWN) {
            Problem("no key \"" + name + "\"");
            return false;
        }
        out->key = k;
        return true;
    }

    // A missing list arrives as null and gives no inputs and no problem. In a list, a bad item is
    // reported and skipped while its neighbours are kept. Key names go to shown as the file writes
    // them; pad labels go to padShown, which several calls may share.
    std::vector<InputName> Inputs(const Json& list, const std::string& where, std::vector<std::string>* shown,
                                  std::vector<std::string>* padShown = nullptr) {
        std::vector<InputName> out;
        if (list.is_null()) {
            return out;
        }
        if (!list.is_array()) {
            Problem(where + " must be a list of inputs");
            return out;
        }
        for (const Json& item : list) {
            InputName n;
            if (!item.is_string()) {
                Problem(where + ": an input is a name in quotes");
            } else if (Input(item.get<std::string>(), &n)) {
                out.push_back(n);
                if (n.pad == SDL_CONTROLLER_BUTTON_INVALID) {
                    if (shown != nullptr) {
                        shown->push_back(item.get<std::string>());
                    }
                } else if (padShown != nullptr) {
                    const std::string label = PadLabel(n.pad);
                    // Two buttons can share a label: dpleft and dpright both give "D-pad", which
                    // is listed once.
                    if (std::find(padShown->begin(), padShown->end(), label) == padShown->end()) {
                        padShown->push_back(label);
                    }
                }
            }
        }
        return out;
    }

    // A number outside lo to hi is refused, not clamped: a wheel_zoom of 5 against a highest of 4
    // is reported and *out keeps its default. An absent key keeps it too, with no report.
    void Number(const Json& object, const char* key, float lo, float hi, float* out) {
        if (!object.contains(key)) {
            return;
        }
        const Json& v = object[key];
        // The type test comes first because get<double> throws on a string; the range is checked
        // as a double, before the narrowing to float.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
            v.get<double>() > hi) {
            Problem(std::string(key) + " must be a number from " + std::to_string(lo) + " to " +
                    std::to_string(hi));
            return;
        }
        *out = v.get<float>();
    }

    void Axis(const Json& object, const char* key, SDL_GameControllerAxis* out) {
        if (!object.contains(key)) {
            return;
        }
        const Json& v = object[key];
        const SDL_GameControllerAxis a =
            v.is_string() ? SDL_GameControllerGetAxisFromString(v.get<std::string>().c_str())
                          : SDL_CONTROLLER_AXIS_INVALID;
        if (a == SDL_CONTROLLER_AXIS_INVALID) {
            Problem(std::string(key) +
                    " must name a gamepad axis (leftx, lefty, rightx, righty, lefttrigger, "
                    "righttrigger)");
            return;
        }
        *out = a;
    }

    // withButtons is false for help and developer, whose buttons are then not read. A binding is
    // returned even when part of it is refused: an entry with a bad buttons list keeps its inputs
    // and names.
    PressBinding Press(const Json& entry, const std::string& where, bool withButtons) {
        PressBinding p;
        if (!entry.is_object()) {
            Problem(where + " must be an object");
            return p;
        }
        if (entry.contains("help") && entry["help"].is_string()) {
            p.help = entry["help"].get<std::string>();
        }
        p.inputs = Inputs(entry.value("inputs", Json()), where + ".inputs", &p.keyNames, &p.padNames);
        if (!withButtons) {
            return p;
        }
        const Json buttons = entry.value("buttons", Json::array());
        if (!buttons.is_array()) {
            Problem(where + ".buttons must be a list of Class.Operation");
            return p;
        }
        for (const Json& b : buttons) {
            const std::string s = b.is_string() ? b.get<std::string>() : std::string();
            const auto dot = s.find('.');
            // Both sides of the first dot must hold text: ".Open" and "Door." are refused. A later
            // dot stays in the operation, so "A.b.c" gives "A" and "b.c".
            if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) {
                Problem(where + ": \"" + s + "\" is not Class.Operation");
                continue;
            }
            p.buttons.emplace_back(s.substr(0, dot), s.substr(dot + 1));
        }
        return p;
    }
};

std::string Join(const std::vector<std::string>& names, const char* sep) {
    std::string out;
    for (const auto& n : names) {
        out += (out.empty() ? "" : sep) + n;
    }
    return out;
}

}  // namespace

std::string PadLabel(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return "Guide";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "L3";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "R3";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LB";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RB";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "D-pad";
        default: {
            const char* name = SDL_GameControllerGetStringForButton(button);
            return name != nullptr ? name : "?";
        }
    }
}

std::string PadLabel(SDL_GameControllerAxis axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:
            return "Left stick";
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return "Right stick";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return "LT";
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return "RT";
        default:
            return "?";
    }
}

bool Bound(const std::vector<InputName>& list, const InputName& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

InputBindings ParseBindings(const std::string& text, std::vector<std::string>* problems) {
    InputBindings b;
    Reader r{problems};
    // The false turns parse exceptions off: broken text comes back as a discarded value, and the
    // defaults are returned with one problem.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        r.Problem("not a JSON object");
        return b;
    }
    // An absent helm section counts as an empty object, so the block still runs and labels the
    // default axes; a helm of another type is reported and skipped.
    if (const Json helm = doc.value("helm", Json::object()); helm.is_object()) {
        // Left and right share padSteer, and up and down share padThrottle, so a label common to
        // both directions appears once.
        std::vector<std::string> left, right, up, down, padSteer, padThrottle;
        b.steerLeft = r.Inputs(helm.value("steer_left", Json()), "helm.steer_left", &left, &padSteer);
        b.steerRight = r.Inputs(helm.value("steer_right", Json()), "helm.steer_right", &right, &padSteer);
        b.throttleUp = r.Inputs(helm.value("throttle_up", Json()), "helm.throttle_up", &up, &padThrottle);
        b.throttleDown =
            r.Inputs(helm.value("throttle_down", Json()), "helm.throttle_down", &down, &padThrottle);
        // Keys are paired by position for display: left ["A", "Left"] with right ["D"] gives just
        // "A / D". The unpaired key is still bound in steerLeft.
        for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
            b.steerNames.push_back(left[i] + " / " + right[i]);
        }
        for (std::size_t i = 0; i < std::min(up.size(), down.size()); ++i) {
            b.throttleNames.push_back(up[i] + " / " + down[i]);
        }
        r.Number(helm, "steer_rate", 0.1f, 100.0f, &b.steerRate);
        r.Number(helm, "throttle_rate", 0.01f, 100.0f, &b.throttleRate);
        r.Number(helm, "astern_rate", 0.01f, 100.0f, &b.asternRate);
        r.Number(helm, "pad_dead_zone", 0.0f, 0.9f, &b.padDeadZone);
        r.Axis(helm, "pad_steer", &b.padSteer);
        r.Axis(helm, "pad_ahead", &b.padAhead);
        r.Axis(helm, "pad_astern", &b.padAstern);
        // This has to follow the Axis calls, so that the label names the axis from the file, or
        // the default where the file gave none.
        b.steerPadNames.push_back(PadLabel(b.padSteer));
        b.throttlePadNames.push_back(PadLabel(b.padAhead) + " / " + PadLabel(b.padAstern));
        for (const auto& [names, from] :
             {std::pair{&b.steerPadNames, &padSteer}, {&b.throttlePadNames, &padThrottle}}) {
            for (const std::string& label : *from) {
                if (std::find(names->begin(), names->end(), label) == names->end()) {
                    names->push_back(label);
                }
            }
        }
    } else {
        r.Problem("helm must be an object");
    }
    if (const Json camera = doc.value("camera", Json::object()); camera.is_object()) {
        r.Number(camera, "drag_degrees_per_width", 1.0f, 3600.0f, &b.dragDegreesPerWidth);
        r.Number(camera, "wheel_zoom", 1.0f, 4.0f, &b.wheelZoom);
        r.Number(camera, "pad_degrees_per_second", 1.0f, 3600.0f, &b.padDegreesPerSecond);
        r.Axis(camera, "pad_orbit_x", &b.padOrbitX);
        r.Axis(camera, "pad_orbit_y", &b.padOrbitY);
    } else {
        r.Problem("camera must be an object");
    }
    const Json presses = doc.value("presses", Json::array());
    if (presses.is_array()) {
        for (std::size_t i = 0; i < presses.size(); ++i) {
            // A malformed entry is pushed all the same, empty or part filled, so b.presses keeps
            // the file's positions; HelpLines skips it if it has no names.
            b.presses.push_back(r.Press(presses[i], "presses[" + std::to_string(i) + "]", true));
        }
    } else {
        r.Problem("presses must be a list");
    }
    // Asking contains first keeps the default binding when the entry is absent; Press on a null
    // would report a problem and return an empty one.
    if (doc.contains("help")) {
        b.help = r.Press(doc["help"], "help", false);
    }
    if (doc.contains("developer")) {
        b.developer = r.Press(doc["developer"], "developer", false);
    }
    const Json notes = doc.value("notes", Json::array());
    if (notes.is_array()) {
        for (const Json& n : notes) {
            // is_object must come first, since value throws on other types. The pad text may be
            // absent and is then empty, but a pad that is not a string refuses the whole note.
            if (n.is_object() && n.value("help", Json()).is_string() && n.value("keys", Json()).is_string() &&
                n.value("pad", Json("")).is_string()) {
                b.notes.push_back(HelpLine{n["keys"].get<std::string>(), n["help"].get<std::string>(),
                                           n.value("pad", std::string())});
            } else {
                r.Problem("a note is {\"help\": text, \"keys\": text, \"pad\": text}");
            }
        }
    }
    return b;
}

InputBindings LoadBindings(const std::filesystem::path& assetsDir, std::vector<std::string>* problems) {
    const std::filesystem::path file = assetsDir / "input" / "bindings.json";
    std::ifstream in(file);
    if (!in) {
        problems->push_back("input bindings: cannot read " + file.string() +
                            "; only the on-screen controls and the mouse work");
        return InputBindings{};
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseBindings(text.str(), problems);
}

// Steering and throttle need a pair of keys to be listed, whereas a press is listed if it has a
// key or a pad name. The file's notes come last, in their own order.
std::vector<HelpLine> InputBindings::HelpLines() const {
    std::vector<HelpLine> lines;
    if (!steerNames.empty()) {
        lines.push_back(HelpLine{Join(steerNames, ",  "), "Steer", Join(steerPadNames, ",  ")});
    }
    if (!throttleNames.empty()) {
        lines.push_back(HelpLine{Join(throttleNames, ",  "), "Throttle (hold down at 0: astern)",
                                 Join(throttlePadNames, ",  ")});
    }
    for (const PressBinding& p : presses) {
        if (!p.keyNames.empty() || !p.padNames.empty()) {
            lines.push_back(HelpLine{Join(p.keyNames, ",  "), p.help, Join(p.padNames, ",  ")});
        }
    }
    for (const PressBinding* p : {&help, &developer}) {
        if (!p->keyNames.empty() || !p->padNames.empty()) {
            lines.push_back(HelpLine{Join(p->keyNames, ",  "), p->help, Join(p->padNames, ",  ")});
        }
    }
    lines.insert(lines.end(), notes.begin(), notes.end());
    return lines;
}

}  // namespace qs
