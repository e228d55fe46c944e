/*
 * Turns pointer presses and slider values into input for the engine. The wheel and the button
 * change their own state in the pointer handlers and then call Apply, which writes their share of
 * the axis under ShareName; their OnDisable clears the state and applies once more, so a control
 * switched off stops pushing. InputSlider handles no pointers: it passes on the value of the
 * Slider beside it at each Update and clears its provider when disabled.
 */
#include "platform/ui/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

// The pointer's angle round the rectangle's centre: degrees, clockwise on screen from straight up.
float ClockAngle(const PointerEvent& event) {
    // With x as the first argument, 0 is straight up and the right side is positive: a pointer at
    // (1, 0) gives 90, one at (-1, 0) gives -90.
    return glm::degrees(std::atan2(event.fromCentre.x, event.fromCentre.y));
}

// The smallest turn from a to b, degrees in -180..180.
float TurnBetween(float a, float b) {
    // Angles jump where 180 meets -180: from 170 to -170 the difference is -340, which becomes a
    // turn of 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

}  // namespace

std::string ShareName(const Component& component) {
    return component.gameObject().Path();
}

void SteeringWheel::Describe(ClassBuilder<SteeringWheel>& c) {
    c.Field("axis", &SteeringWheel::axis);
    c.Field("maxAngle", &SteeringWheel::maxAngle);
    c.Field("returnSpeed", &SteeringWheel::returnSpeed);
    c.View<float>("shownAngle", [](const SteeringWheel& w) { return w.ShownAngle(); });
}

void SteeringWheel::PointerDown(const PointerEvent& event) {
    if (m_pointer) {
        return;  // one hand on the wheel
    }
    m_pointer = event.pointer;
    // Only the starting angle is noted, so the wheel does not jump to the pointer when gripped.
    m_grab = ClockAngle(event);
}

void SteeringWheel::PointerDrag(const PointerEvent& event) {
    if (!m_pointer || *m_pointer != event.pointer) {
        return;
    }
    // Near the centre the angle jumps about: only a pointer a little way out turns the wheel.
    if (glm::length(event.fromCentre) < 0.12f * std::min(event.size.x, event.size.y)) {
        // m_grab stays as it was, so the next move further out is measured from the last angle
        // that counted.
        return;
    }
    const float now = ClockAngle(event);
    const float limit = std::max(maxAngle, 1.0f);
    // Small turns are added up, which lets the wheel pass 180 degrees. At the limit m_grab still
    // follows the pointer, so turning back takes effect at once.
    m_angle = std::clamp(m_angle + TurnBetween(m_grab, now), -limit, limit);
    m_grab = now;
    Apply();
}

void SteeringWheel::PointerUp(const PointerEvent& event) {
    if (m_pointer && *m_pointer == event.pointer) {
        m_pointer.reset();
    }
}

void SteeringWheel::Update() {
    if (m_pointer || m_angle == 0.0f) {
        return;
    }
    // Real time: the wheel settles even while the game is paused.
    const float step = std::max(returnSpeed, 0.0f) * static_cast<float>(engine().clock().unscaledDeltaTime);
    // Stops at 0 instead of swinging past it. At 540 degrees a second, a turn of 270 takes half a
    // second.
    m_angle = m_angle > 0.0f ? std::max(0.0f, m_angle - step) : std::min(0.0f, m_angle + step);
    Apply();
}

void SteeringWheel::OnDisable() {
    m_pointer.reset();
    m_angle = 0.0f;
    Apply();
}

void SteeringWheel::Apply() {
    const float limit = std::max(maxAngle, 1.0f);
    // The limit is at least 1, so this never divides by zero: 135 of 270 degrees gives a share of
    // 0.5.
    engine().input().SetAxisShare(axis, ShareName(*this), m_angle / limit);
    ShowTurn(m_angle);
}

void SteeringWheel::ShowTurn(float degrees) {
    if (!std::isfinite(degrees) || degrees == m_shown) {
        return;
    }
    m_shown = degrees;
    // Clockwise on screen is a negative turn about the screen's normal.
    gameObject().SetLocalRotation(glm::angleAxis(glm::radians(-degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

void AxisButton::Describe(ClassBuilder<AxisButton>& c) {
    c.Field("axis", &AxisButton::axis);
    c.Field("value", &AxisButton::value);
}

void AxisButton::PointerDown(const PointerEvent& /*event*/) {
    // Pointers are counted, so with two fingers on the button, lifting one keeps it held.
    ++m_pointers;
    Apply();
}

void AxisButton::PointerUp(const PointerEvent& /*event*/) {
    // Held at 0 because a release can follow OnDisable, which has already cleared the count; a
    // negative count would swallow the next press.
    m_pointers = std::max(0, m_pointers - 1);
    Apply();
}

void AxisButton::OnDisable() {
    m_pointers = 0;
    Apply();
}

void AxisButton::Apply() {
    engine().input().SetAxisShare(axis, ShareName(*this), m_pointers > 0 ? value : 0.0f);
}

void InputSlider::Describe(ClassBuilder<InputSlider>& c) {
    c.Field("provider", &InputSlider::provider);
    c.Field("channel", &InputSlider::channel);
}

void InputSlider::Awake() {
    if (channel != "throttle" && channel != "steer") {
        DebugLog("InputSlider " + gameObject().Path() + ": channel \"" + channel +
                 "\" is neither \"throttle\" nor \"steer\"; it feeds the throttle");
    }
}

void InputSlider::Update() {
    const auto* slider = gameObject().GetComponent<Slider>();
    if (slider == nullptr) {
        return;
    }
    // Only the chosen channel is filled in; the other goes out with its default.
    ShipControl control;
    if (channel == "steer") {
        control.steer = slider->value;
    } else {
        control.throttle = slider->value;
    }
    engine().input().SetProvider(provider, control);
}

void InputSlider::OnDisable() {
    engine().input().ClearProvider(provider);
}

}  // namespace qs
