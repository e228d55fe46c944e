#pragma once
// What the helm is doing, shown on the HUD every frame from the ship in play, whatever steers and drives
// it (the on-screen controls, the keys, a pad, the driver, the autopilot):
//   HelmDisplay     on /Canvas/PlayUI/PlayPanel: the wheel turns with the ship's rudder, the rudder slider
//                   stands at it, the throttle lever at the ship's throttle (ahead above its marked zero,
//                   astern below), and the speed readout gives the speed through the water in knots (or
//                   says that the engine is off, from its failure to the rescue)
//   CockpitGauges   on /Canvas/PlayUI/CockpitImage: the bridge's two dials, speed and rudder, and the
//                   readout between them, while the cockpit view is up
// The controls keep what the player set on them (a slider's own value, the wheel's hand); only what they
// show follows the ship.

#include <string>

#include "gameplay/hud_panel.h"

namespace qs {

class ShipPhysics;
class SteeringWheel;

inline constexpr float kKnotsPerMetrePerSecond = 1.0f / 0.514444f;

// The ship in play's model, or null.
ShipPhysics* ShipInPlay();
// "7.4 kn": the speed to a tenth of a knot and the unit.
std::string KnotsText(float metresPerSecond, const std::string& unit);

class HelmDisplay : public HudPanelOf<HelmDisplay> {
public:
    static constexpr const char* kClassName = "HelmDisplay";
    static void Describe(ClassBuilder<HelmDisplay>& c);

    Handle<SteeringWheel> Wheel;
    Handle<Slider> RudderSlider;
    Handle<Slider> ThrottleLever;
    Handle<Text> SpeedText;
    std::string SpeedUnit = "kn";
    std::string EngineOffText = "Engine off";
    glm::vec3 EngineOffColor{1.0f, 0.35f, 0.3f};

    void Join(HudState& hud) override;
    void LateUpdate() override;

private:
    bool m_engineFailed = false;
    glm::vec3 m_speedColor{1.0f};
    bool m_colorKept = false;
};

class CockpitGauges : public HudPanelOf<CockpitGauges> {
public:
    static constexpr const char* kClassName = "CockpitGauges";
    static void Describe(ClassBuilder<CockpitGauges>& c);

    Handle<GameObject> SpeedNeedle;  // turned about its pivot: the dial's centre
    Handle<GameObject> RudderNeedle;
    Handle<Text> SpeedText;
    std::string SpeedUnit = "kn";
    float FullScaleKnots = 30.0f;  // the speed dial's last mark
    float Sweep = 120.0f;          // degrees either side of straight up that the dials' marks span

    void LateUpdate() override;
    // Where the needles stand, degrees clockwise from straight up (for the driver and the tests).
    float SpeedNeedleAngle() const { return m_speedAngle; }
    float RudderNeedleAngle() const { return m_rudderAngle; }

private:
    float m_speedAngle = 0.0f;
    float m_rudderAngle = 0.0f;
};

}  // namespace qs
