// PlayUI's fuel and hull: the two bars and their starting levels, the fuel drain and the refill panel,
// hull damage from hard contacts, the engine failure with its SOS notification, and the rescue tow.
//
// The ship goes through three states here: sailing with the drain running; held at the refill panel
// (frozen, engine off, drain stopped) until the tank is filled, or closed while it still holds fuel;
// and with a failed engine (engine off, drain stopped) until a rescue tows it to port with a repaired
// hull. Only one drain runs at a time: starting it again replaces the one running.

#include <algorithm>

#include "ads/ads_manager.h"
#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "gameplay/play_ui.h"
#include "platform/engine.h"

namespace qs {

namespace {

int Coins() {
    GameManager* gm = GameManager::Instance();
    return gm != nullptr ? gm->Currency : 0;
}

bool Pay(int price) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->Currency < price) {
        return false;
    }
    gm->UpdateCurrencyStatus(-price);
    return true;
}

// A bar shows a level within its range, whatever the level holds.
void ShowLevel(const Handle<Image>& bar, float level) {
    if (Image* image = bar.Get()) {
        image->fillAmount = std::clamp(level, 0.0f, 1.0f);
    }
}

void SetInteractable(const Handle<Button>& button, bool value) {
    if (Button* b = button.Get()) {
        b->interactable = value;
    }
}

bool EngineFailed() {
    Gameplay* ship = Gameplay::Instance();
    return ship != nullptr && ship->IsEngineFailed;
}
}  // namespace

// ---------------------------------------------------------------- starting levels

void PlayUI::SetFuelAmount() {
    GameManager* gm = GameManager::Instance();
    const float stored =
        gm != nullptr && gm->SelectedShip ? GameManager::ReadableLevel(gm->SelectedShip->Fuel) : 1.0f;
    // A ship left with an empty tank starts the scene with some fuel; the store keeps its value until
    // the drain's first tick writes the new one.
    FuelAmount = stored <= kEmptyTank ? kStartFuelWhenEmpty : stored;
    ShowLevel(FuelFillBar, FuelAmount);
}

void PlayUI::SetHealth() {
    GameManager* gm = GameManager::Instance();
    const float stored =
        gm != nullptr && gm->SelectedShip ? GameManager::ReadableLevel(gm->SelectedShip->Health) : 1.0f;
    HealthAmount = stored < kWornOutHull ? kStartHealthWhenWornOut : stored;
    ShowLevel(DamageFillBar, HealthAmount);
}

// ---------------------------------------------------------------- the drain and the refill panel

void PlayUI::StartFuelConsumption() {
    StopRoutine(m_fuelDrain);
    m_fuelDrain = StartRoutine(ConsumeFuel());
}

Routine PlayUI::ConsumeFuel() {
    co_await WaitForSeconds(kFuelDrainDelay);
    while (FuelAmount > kEmptyTank) {
        FuelAmount -= kFuelPerTick;
        ShowLevel(FuelFillBar, FuelAmount);
        if (GameManager* gm = GameManager::Instance()) {
            gm->UpdateFuelAmount(FuelAmount);
        }
        co_await WaitForSeconds(kFuelTick);
    }
    // Empty: the ship waits at the refill panel.
    ShowFuelRefillPanel();
}

void PlayUI::ShowFuelRefillPanel() {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->StopShipSpeed();
        ship->StopShipEngine();
    }
    SetActive(FuelRefillPanel, true);
    StopRoutine(m_fuelDrain);
    SetInteractable(FuelRefillWithCoinsButton, Coins() >= kRefillPrice);
    // With an empty tank the player has to refill.
    SetActive(CloseButtonOnFuelPanel, FuelAmount > kEmptyTank);
}

void PlayUI::SailOnFromRefill() {
    SetActive(FuelRefillPanel, false);
    Gameplay* ship = Gameplay::Instance();
    if (ship != nullptr) {
        ship->ResumeShipSpeed();
    }
    // A failed engine stays failed until the rescue: fuel does not mend the hull.
    if (EngineFailed()) {
        return;
    }
    if (ship != nullptr) {
        ship->StartShipEngine();
    }
    StartFuelConsumption();
}

void PlayUI::CloseFuelRefillPanel() {
    if (FuelAmount <= kEmptyTank) {
        return;  // the close button is not offered with an empty tank
    }
    SailOnFromRefill();
}

void PlayUI::Refill() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->UpdateFuelAmount(1.0f);
    }
    FuelAmount = 1.0f;
    ShowLevel(FuelFillBar, FuelAmount);
    SailOnFromRefill();
}

void PlayUI::FillFuelWithCoins() {
    if (Pay(kRefillPrice)) {
        Refill();
    }
}

void PlayUI::FillFuelWithVideoAd() {
    RequestVideoFor(IsVideoAdCallForFuel);
}

void PlayUI::GoforFuelRefillAfterAd() {
    Refill();
}

// ---------------------------------------------------------------- damage and the engine failure

void PlayUI::ApplyDamage() {
    if (HealthAmount > kWornOutHull) {
        HealthAmount -= kDamagePerStep;
        ShowLevel(DamageFillBar, HealthAmount);
        if (GameManager* gm = GameManager::Instance()) {
            gm->UpdateHealthAmount(HealthAmount);
        }
        return;
    }
    // The hull is worn out. A running job fails with it, once: the job is over afterwards.
    LevelManager* levels = LevelManager::Instance();
    if (levels != nullptr && levels->IsInJob) {
        if (AdsManager* ads = AdsManager::Instance()) {
            ads->ShowBigBanner();
        }
        SetActive(JobFailPanel, true);
        if (LevelData* route = LevelData::Instance()) {
            route->gameObject().SetActive(false);
        }
        levels->IsInJob = false;
        levels->EnableAllJobPoints();
        WaitForAd();
        HideJobTime();
        HideParkingOptions();  // an offer to dock a job that has failed goes with it
    }
    Gameplay* ship = Gameplay::Instance();
    if (ship != nullptr && !ship->IsEngineFailed) {
        ship->IsEngineFailed = true;
        ShowEngineFailedNotification();
    }
}

void PlayUI::ShowEngineFailedNotification() {
    HideShallowWaterWarning();
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->StopShipEngine();
    }
    SetActive(SosNotification, true);
    StopRoutine(m_fuelDrain);
}

// ---------------------------------------------------------------- the rescue

void PlayUI::ShowShipRescuePanel() {
    SetActive(SosPanel, true);
    SetInteractable(RescueWithCoinsButton, Coins() >= kRescuePrice);
}

void PlayUI::Rescue() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->UpdateHealthAmount(1.0f);
    }
    HealthAmount = 1.0f;
    ShowLevel(DamageFillBar, HealthAmount);
    SetActive(SosPanel, false);
    SetActive(SosNotification, false);  // the call for help has been answered
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->IsEngineFailed = false;
        ship->SetShipToNearestPosition();
    }
    StartFuelConsumption();
}

void PlayUI::RescueWithCoins() {
    if (Pay(kRescuePrice)) {
        Rescue();
    }
}

void PlayUI::RescueWithVideoAd() {
    RequestVideoFor(IsVideoAdCallForRescue);
}

void PlayUI::GoforRescueAfterAd() {
    Rescue();
}

void PlayUI::CloseEngineFailedPanel() {
    SetActive(SosPanel, false);
}

void PlayUI::CloseSosPanel() {
    SetActive(SosPanel, false);
}

}  // namespace qs
