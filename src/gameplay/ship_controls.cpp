/*
 * Drives the in-play controls and gauges of the HUD. Buttons call the registered operations, which
 * act on the current ship through Gameplay::Instance() and on the sounds through SoundManager, and
 * skip either when there is none. The gauges are driven by signals instead: Join connects them to
 * the fuel and hull levels, and the pause signal hides or shows the controls.
 */
#include "gameplay/ship_controls.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"

namespace qs {

void ShipControls::Describe(ClassBuilder<ShipControls>& c) {
    c.Field("Steering", &ShipControls::Steering);
    c.Field("Arrows", &ShipControls::Arrows);
    c.Field("RudderSlider", &ShipControls::RudderSlider);
    c.Field("HeadlightButtonGlow", &ShipControls::HeadlightButtonGlow);
    c.Field("CameraNumberText", &ShipControls::CameraNumberText);
    c.Field("CameraViewText", &ShipControls::CameraViewText);
    c.Field("CameraViewNames", &ShipControls::CameraViewNames);
    c.Field("MiniMapObject", &ShipControls::MiniMapObject);
    c.Field("MiniMapImage", &ShipControls::MiniMapImage);
    c.Field("IsHeadlightsOn", &ShipControls::IsHeadlightsOn);
    c.Op("SetControl", &ShipControls::SetControl);
    c.Op("OnShipHornButtonClick", &ShipControls::OnShipHornButtonClick);
    c.Op("OnHeadlightsOnOff", &ShipControls::OnHeadlightsOnOff);
    c.Op("OnChangeCameraButtonClick", &ShipControls::OnChangeCameraButtonClick);
    c.Op("ShowMiniMap", &ShipControls::ShowMiniMap);
}

void ShipControls::Join(HudState& hud) {
    hud.PauseChanged.Connect(*this, [this](bool paused) { Show(!paused); });
}

void ShipControls::HudStart() {
    SetControl();
    Invoke([this] { ShowMiniMap(); }, 1.0);
}

// Shows one steering control and hides the other two. The flags are tested in the order slider,
// wheel, arrows, so the first one set wins; with none set, or no game manager, the three objects
// stay as they were.
void ShipControls::SetControl() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) {
        return;
    }
    if (gm->IsSliderControl) {
        SetActive(Steering, false);
        SetActive(Arrows, false);
        SetActive(RudderSlider, true);
    } else if (gm->IsSteeringControl) {
        SetActive(Steering, true);
        SetActive(Arrows, false);
        SetActive(RudderSlider, false);
    } else if (gm->IsArrowsControl) {
        SetActive(Steering, false);
        SetActive(Arrows, true);
        SetActive(RudderSlider, false);
    }
}

void ShipControls::OnShipHornButtonClick() {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayShipHornSound();
    }
}

// The flag flips even when there is no ship, and the button's glow follows the flag rather than
// the lamps themselves.
void ShipControls::OnHeadlightsOnOff() {
    IsHeadlightsOn = !IsHeadlightsOn;
    if (Gameplay* ship = Gameplay::Instance()) {
        SetActive(ship->Headlights, IsHeadlightsOn);
    }
    SetActive(HeadlightButtonGlow, IsHeadlightsOn);
    PlayClick();
}

void ShipControls::OnChangeCameraButtonClick() {
    PlayClick();
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->ChangeCamera();
    }
}

void ShipControls::ShowMiniMap() {
    SetActive(MiniMapObject, true);
    SetActive(MiniMapImage, true);
}

// Numbers count from 1 while the list counts from 0: with the names "Chase" and "Cockpit", 2 reads
// index 1 and shows "Cockpit". A number outside the list still changes the number text but leaves
// the previous view name standing.
void ShipControls::ShowCameraNumber(int number) {
    SetText(CameraNumberText, std::to_string(number));
    if (number >= 1 && number <= static_cast<int>(CameraViewNames.size())) {
        SetText(CameraViewText, CameraViewNames[static_cast<std::size_t>(number - 1)]);
    }
}

void HudGauges::Describe(ClassBuilder<HudGauges>& c) {
    c.Field("FuelFillBar", &HudGauges::FuelFillBar);
    c.Field("DamageFillBar", &HudGauges::DamageFillBar);
    c.Field("HullFullColor", &HudGauges::HullFullColor);
    c.Field("HullHalfColor", &HudGauges::HullHalfColor);
    c.Field("HullEmptyColor", &HudGauges::HullEmptyColor);
}

glm::vec3 HudGauges::HullColor(float level) const {
    // A level that is not finite counts as full. The test has to come first, because clamping NaN
    // would give NaN back and spoil the colour.
    const float l = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
    return l >= 0.5f ? glm::mix(HullHalfColor, HullFullColor, (l - 0.5f) * 2.0f)
                     : glm::mix(HullEmptyColor, HullHalfColor, l * 2.0f);
}

void HudGauges::Join(HudState& hud) {
    hud.FuelChanged.Connect(*this, [this](float level) { ShowLevel(FuelFillBar, level); });
    hud.HullChanged.Connect(*this, [this](float level) {
        ShowLevel(DamageFillBar, level);
        if (Image* bar = DamageFillBar.Get()) {
            bar->color = HullColor(level);
        }
    });
}

}  // namespace qs
