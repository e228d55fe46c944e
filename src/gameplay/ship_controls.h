#pragma once
// The in-play HUD, /Canvas/PlayUI/PlayPanel, hidden while the game is paused (PauseChanged):
//   ShipControls   the steering control the stored scheme chooses (wheel, arrows or rudder slider), the
//                  horn, headlights and camera buttons (the camera's naming the view it shows), and the
//                  minimap shown 1 s after the start
//   HudGauges      the fuel and hull bars, showing the levels as the fuel and rescue panels set them; the
//                  hull bar turns from green through amber to red as it empties

#include <string>
#include <vector>

#include "gameplay/hud_panel.h"

namespace qs {

class ShipControls : public HudPanelOf<ShipControls> {
public:
    static constexpr const char* kClassName = "ShipControls";
    static void Describe(ClassBuilder<ShipControls>& c);

    Handle<GameObject> Steering;      // steering-wheel control
    Handle<GameObject> Arrows;        // arrow-button control
    Handle<GameObject> RudderSlider;  // rudder-slider control
    Handle<GameObject> HeadlightButtonGlow;
    Handle<Text> CameraNumberText;
    Handle<Text> CameraViewText;               // the name of the view the camera rig in use shows
    std::vector<std::string> CameraViewNames;  // one per rig, from rig 1: "Chase", "Cockpit", ...
    Handle<GameObject> MiniMapObject;
    Handle<GameObject> MiniMapImage;
    bool IsHeadlightsOn = false;

    void SetControl();
    void OnShipHornButtonClick();
    void OnHeadlightsOnOff();
    void OnChangeCameraButtonClick();
    void ShowMiniMap();
    // The camera rig in use, as the camera button shows it (1 to 9), with the name of its view.
    void ShowCameraNumber(int number);

    void Join(HudState& hud) override;
    void HudStart() override;
};

class HudGauges : public HudPanelOf<HudGauges> {
public:
    static constexpr const char* kClassName = "HudGauges";
    static void Describe(ClassBuilder<HudGauges>& c);

    Handle<Image> FuelFillBar;
    Handle<Image> DamageFillBar;
    // The hull bar's colour as it empties: full, at half, and worn out, blended in between.
    glm::vec3 HullFullColor{0.2f, 0.8f, 0.3f};
    glm::vec3 HullHalfColor{1.0f, 0.75f, 0.1f};
    glm::vec3 HullEmptyColor{0.9f, 0.15f, 0.1f};

    // The hull bar's colour at `level` (0 to 1).
    glm::vec3 HullColor(float level) const;

    void Join(HudState& hud) override;
};

}  // namespace qs
