/*
 * Reads the ship's helm and speed once a frame and puts them on the HUD's controls, needles and
 * readouts. Both components fetch the ship through ShipInPlay in LateUpdate and leave their
 * widgets as they were when there is none. Nothing is written back to the ship. The engine-off
 * state comes from HUD signals, so Join must have connected them before a failure for the readout
 * to tell of it.
 */
#include "gameplay/helm_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "gameplay/gameplay.h"
#include "platform/ship/ship_physics.h"
#include "platform/ui/touch_controls.h"

namespace qs {

namespace {

// Turns a needle to `degrees` clockwise from straight up.
void TurnNeedle(GameObject* needle, float degrees) {
    if (needle != nullptr) {
        // A positive angle about +z turns counterclockwise, hence the minus sign for a clockwise
        // reading.
        needle->SetLocalRotation(glm::angleAxis(glm::radians(-degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
    }
}

}  // namespace

ShipPhysics* ShipInPlay() {
    Gameplay* ship = Gameplay::Instance();
    // Null also when the ship's object carries no ShipPhysics, so callers need just one check.
    return ship != nullptr ? ship->gameObject().GetComponent<ShipPhysics>() : nullptr;
}

std::string KnotsText(float metresPerSecond, const std::string& unit) {
    float knots = std::isfinite(metresPerSecond) ? metresPerSecond * kKnotsPerMetrePerSecond : 0.0f;
    // Anything smaller would print as zero anyway, but -0.03 would keep its minus sign. For a
    // normal speed, 3.8 m/s is 7.39 knots and reads "7.4".
    if (std::fabs(knots) < 0.05f) {
        knots = 0.0f;  // no "-0.0" for a ship at rest
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(knots));
    return unit.empty() ? std::string(text) : std::string(text) + " " + unit;
}

void HelmDisplay::Describe(ClassBuilder<HelmDisplay>& c) {
    c.Field("Wheel", &HelmDisplay::Wheel);
    c.Field("RudderSlider", &HelmDisplay::RudderSlider);
    c.Field("ThrottleLever", &HelmDisplay::ThrottleLever);
    c.Field("SpeedText", &HelmDisplay::SpeedText);
    c.Field("SpeedUnit", &HelmDisplay::SpeedUnit);
    c.Field("EngineOffText", &HelmDisplay::EngineOffText);
    c.Field("EngineOffColor", &HelmDisplay::EngineOffColor);
}

void HelmDisplay::Join(HudState& hud) {
    hud.EngineFailed.Connect(*this, [this] { m_engineFailed = true; });
    hud.ShipRescued.Connect(*this, [this] { m_engineFailed = false; });
}

void HelmDisplay::LateUpdate() {
    const ShipPhysics* ship = ShipInPlay();
    if (ship == nullptr) {
        return;
    }
    // The helm as the ship took it this frame, from every source together.
    const float steer = std::clamp(ship->steer, -1.0f, 1.0f);
    const float throttle = std::clamp(ship->throttle, -1.0f, 1.0f);
    if (SteeringWheel* wheel = Wheel.Get()) {
        // The steer share becomes degrees here: 0.5 on a wheel with a maxAngle of 90 shows 45. The
        // floor of 1 keeps a zero or negative maxAngle from stopping or reversing the turn.
        wheel->ShowTurn(steer * std::max(wheel->maxAngle, 1.0f));
    }
    if (Slider* rudder = RudderSlider.Get()) {
        rudder->Show(steer);
    }
    if (Slider* lever = ThrottleLever.Get()) {
        lever->Show(throttle);
    }
    if (Text* text = SpeedText.Get()) {
        // The scene's own colour has to be noted before the first write below, or the engine-off
        // colour could be taken for the normal one and stay after a rescue.
        if (!m_colorKept) {
            m_speedColor = text->color;
            m_colorKept = true;
        }
        text->text = m_engineFailed ? EngineOffText : KnotsText(ship->ForwardSpeed(), SpeedUnit);
        text->color = m_engineFailed ? EngineOffColor : m_speedColor;
    }
}

void CockpitGauges::Describe(ClassBuilder<CockpitGauges>& c) {
    c.Field("SpeedNeedle", &CockpitGauges::SpeedNeedle);
    c.Field("RudderNeedle", &CockpitGauges::RudderNeedle);
    c.Field("SpeedText", &CockpitGauges::SpeedText);
    c.Field("SpeedUnit", &CockpitGauges::SpeedUnit);
    c.Field("FullScaleKnots", &CockpitGauges::FullScaleKnots);
    c.Field("Sweep", &CockpitGauges::Sweep);
    c.View<float>("SpeedNeedleAngle", [](const CockpitGauges& g) { return g.SpeedNeedleAngle(); });
    c.View<float>("RudderNeedleAngle", [](const CockpitGauges& g) { return g.RudderNeedleAngle(); });
}

void CockpitGauges::LateUpdate() {
    const ShipPhysics* ship = ShipInPlay();
    if (ship == nullptr) {
        return;
    }
    const float speed = ship->ForwardSpeed();
    // The dial has no astern side, so the needle shows the size of the speed, while the readout
    // below keeps the sign.
    const float knots = std::isfinite(speed) ? std::fabs(speed) * kKnotsPerMetrePerSecond : 0.0f;
    // With a full scale of 30 and a sweep of 120, 15 knots is a share of 0.5 and the needle stands
    // at 0 degrees; from 30 knots up it rests at 120. The floor of 1 prevents a division by zero.
    const float share = std::clamp(knots / std::max(FullScaleKnots, 1.0f), 0.0f, 1.0f);
    // The speed dial runs from its first mark (at rest) to its last; the rudder's from hard to port to
    // hard to starboard, amidships straight up.
    m_speedAngle = -Sweep + 2.0f * Sweep * share;
    m_rudderAngle = Sweep * std::clamp(ship->steer, -1.0f, 1.0f);
    TurnNeedle(SpeedNeedle.Get(), m_speedAngle);
    TurnNeedle(RudderNeedle.Get(), m_rudderAngle);
    if (Text* text = SpeedText.Get()) {
        text->text = KnotsText(speed, SpeedUnit);
    }
}

}  // namespace qs
