#pragma once
// RescuePanel: the rescue offer (on /Canvas/PlayUI/SosPanel) and the hull it mends: the hull's starting
// level, damage from hard contacts, and the engine failure of a worn-out hull.
//
// A worn-out hull fails a running job (JobFailed, once: the job is over afterwards) and the engine
// (EngineFailed: the SOS notice, a button, opens this offer). The tow repairs the hull, takes the ship
// to the nearest port's start and raises ShipRescued. While the refill offer is up (RefillOffered) the
// rescue is not offered: an open rescue offer closes, and the SOS notice that opens it is away.

#include "gameplay/hud_panel.h"

namespace qs {

class RescuePanel : public HudPanelOf<RescuePanel> {
public:
    static constexpr const char* kClassName = "RescuePanel";
    static void Describe(ClassBuilder<RescuePanel>& c);

    static constexpr int kRescuePrice = 500;  // coins (or a watched rewarded video)
    // Each damaging step takes kDamagePerStep while the hull is above kWornOutHull; a scene starts a hull
    // below kWornOutHull at kStartHealthWhenWornOut.
    static constexpr float kDamagePerStep = 0.005f;
    static constexpr float kWornOutHull = 0.01f;
    static constexpr float kStartHealthWhenWornOut = 0.5f;

    Handle<Button> RescueWithCoinsButton;

    // The hull as the scene starts it, from the ship's stored level.
    void SetHealth();
    // Once per physics step of hard contact.
    void ApplyDamage();
    void ShowEngineFailedNotification();
    void ShowShipRescuePanel();
    void RescueWithCoins();
    void RescueWithVideoAd();
    void CloseEngineFailedPanel();
    void CloseSosPanel();
    void GoforRescueAfterAd();

    void Join(HudState& hud) override;
    void HudStart() override { SetHealth(); }

private:
    void SetLevel(float level);
    void Rescue();
};

}  // namespace qs
