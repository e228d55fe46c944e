#include "gameplay/rescue_panel.h"

#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

void RescuePanel::Describe(ClassBuilder<RescuePanel>& c) {
    c.Field("RescueWithCoinsButton", &RescuePanel::RescueWithCoinsButton);
    c.Op("SetHealth", &RescuePanel::SetHealth);
    c.Op("ApplyDamage", &RescuePanel::ApplyDamage);
    c.Op("ShowEngineFailedNotification", &RescuePanel::ShowEngineFailedNotification);
    c.Op("ShowShipRescuePanel", &RescuePanel::ShowShipRescuePanel);
    c.Op("RescueWithCoins", &RescuePanel::RescueWithCoins);
    c.Op("RescueWithVideoAd", &RescuePanel::RescueWithVideoAd);
    c.Op("CloseEngineFailedPanel", &RescuePanel::CloseEngineFailedPanel);
    c.Op("CloseSosPanel", &RescuePanel::CloseSosPanel);
    c.Op("GoforRescueAfterAd", &RescuePanel::GoforRescueAfterAd);
}

void RescuePanel::Join(HudState& hud) {
    hud.VideoWatched.Connect(*this, [this](RewardedService service) {
        if (service == RewardedService::Rescue) {
            GoforRescueAfterAd();
        }
    });
    // The refill offer, as it opens, is the one offer up: the rescue waits behind it.
    hud.RefillOffered.Connect(*this, [this](bool open) {
        if (open) {
            Show(false);
        }
    });
}

void RescuePanel::SetLevel(float level) {
    HudState& state = hud();
    state.HealthAmount = level;
    state.HullChanged.Emit(level);
}

void RescuePanel::SetHealth() {
    GameManager* gm = GameManager::Instance();
    const float stored =
        gm != nullptr && gm->SelectedShip ? GameManager::ReadableLevel(gm->SelectedShip->Health) : 1.0f;
    SetLevel(stored < kWornOutHull ? kStartHealthWhenWornOut : stored);
}

void RescuePanel::ApplyDamage() {
    if (hud().HealthAmount > kWornOutHull) {
        SetLevel(hud().HealthAmount - kDamagePerStep);
        if (GameManager* gm = GameManager::Instance()) {
            gm->UpdateHealthAmount(hud().HealthAmount);
        }
        hud().HullDamaged.Emit(hud().HealthAmount);
        return;
    }
    // The hull is worn out. A running job fails with it, once: the job is over afterwards.
    LevelManager* levels = LevelManager::Instance();
    if (levels != nullptr && levels->IsInJob) {
        if (LevelData* route = LevelData::Instance()) {
            route->gameObject().SetActive(false);
        }
        levels->IsInJob = false;
        levels->EnableAllJobPoints();
        hud().JobFailed.Emit(JobFailure::HullWornOut);
    }
    Gameplay* ship = Gameplay::Instance();
    if (ship != nullptr && !ship->IsEngineFailed) {
        ship->IsEngineFailed = true;
        ShowEngineFailedNotification();
    }
}

void RescuePanel::ShowEngineFailedNotification() {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->StopShipEngine();
    }
    hud().EngineFailed.Emit();
}

void RescuePanel::ShowShipRescuePanel() {
    if (hud().RefillOpen) {
        return;  // not behind the refill offer: the rescue is offered again once it has closed
    }
    Show(true);
    SetInteractable(RescueWithCoinsButton, Coins() >= kRescuePrice);
}

void RescuePanel::Rescue() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->UpdateHealthAmount(1.0f);
    }
    SetLevel(1.0f);
    Show(false);
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->IsEngineFailed = false;
        ship->SetShipToNearestPosition();
    }
    // The call for help has been answered, and the drain runs again.
    hud().ShipRescued.Emit();
}

void RescuePanel::RescueWithCoins() {
    // The price and the mended hull are saved together or not at all.
    PreferenceStore::Batch rescue(engine().prefs());
    if (Pay(kRescuePrice)) {
        Rescue();
    }
}

void RescuePanel::RescueWithVideoAd() {
    RequestVideoFor(RewardedService::Rescue);
}

void RescuePanel::GoforRescueAfterAd() {
    Rescue();
}

void RescuePanel::CloseEngineFailedPanel() {
    Show(false);
}

void RescuePanel::CloseSosPanel() {
    Show(false);
}

}  // namespace qs
