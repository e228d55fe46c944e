#include "gameplay/fuel_panel.h"

#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

namespace {

bool EngineFailed() {
    Gameplay* ship = Gameplay::Instance();
    return ship != nullptr && ship->IsEngineFailed;
}
}  // namespace

void FuelPanel::Describe(ClassBuilder<FuelPanel>& c) {
    c.Field("FuelRefillWithCoinsButton", &FuelPanel::FuelRefillWithCoinsButton);
    c.Field("CloseButtonOnFuelPanel", &FuelPanel::CloseButtonOnFuelPanel);
    c.Op("SetFuelAmount", &FuelPanel::SetFuelAmount);
    c.Op("StartFuelConsumption", &FuelPanel::StartFuelConsumption);
    c.Op("ShowFuelRefillPanel", &FuelPanel::ShowFuelRefillPanel);
    c.Op("FillFuelWithCoins", &FuelPanel::FillFuelWithCoins);
    c.Op("FillFuelWithVideoAd", &FuelPanel::FillFuelWithVideoAd);
    c.Op("CloseFuelRefillPanel", &FuelPanel::CloseFuelRefillPanel);
    c.Op("GoforFuelRefillAfterAd", &FuelPanel::GoforFuelRefillAfterAd);
}

void FuelPanel::Join(HudState& hud) {
    hud.TankEmpty.Connect(*this, &FuelPanel::ShowFuelRefillPanel);
    hud.EngineFailed.Connect(*this, &FuelPanel::StopDrain);
    hud.ShipRescued.Connect(*this, &FuelPanel::StartFuelConsumption);
    hud.VideoWatched.Connect(*this, [this](RewardedService service) {
        if (service == RewardedService::FuelRefill) {
            GoforFuelRefillAfterAd();
        }
    });
}

void FuelPanel::SetLevel(float level) {
    HudState& state = hud();
    state.FuelAmount = level;
    state.FuelChanged.Emit(level);
}

void FuelPanel::SetFuelAmount() {
    GameManager* gm = GameManager::Instance();
    const float stored =
        gm != nullptr && gm->SelectedShip ? GameManager::ReadableLevel(gm->SelectedShip->Fuel) : 1.0f;
    // A ship left with an empty tank starts the scene with some fuel; the store keeps its value until
    // the drain's first tick writes the new one.
    SetLevel(stored <= kEmptyTank ? kStartFuelWhenEmpty : stored);
}

void FuelPanel::StartFuelConsumption() {
    StopRoutine(m_fuelDrain);
    m_fuelDrain = StartPanelRoutine(ConsumeFuel());
}

Routine FuelPanel::ConsumeFuel() {
    co_await WaitForSeconds(kFuelDrainDelay);
    while (hud().FuelAmount > kEmptyTank) {
        SetLevel(hud().FuelAmount - kFuelPerTick);
        if (GameManager* gm = GameManager::Instance()) {
            gm->UpdateFuelAmount(hud().FuelAmount);
        }
        co_await WaitForSeconds(kFuelTick);
    }
    // Empty: the ship waits at the refill panel.
    hud().TankEmpty.Emit();
}

void FuelPanel::ShowFuelRefillPanel() {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->StopShipSpeed();
        ship->StopShipEngine();
    }
    Show(true);
    SetRefillOpen(true);
    StopRoutine(m_fuelDrain);
    SetInteractable(FuelRefillWithCoinsButton, Coins() >= kRefillPrice);
    // With an empty tank the player has to refill.
    SetActive(CloseButtonOnFuelPanel, hud().FuelAmount > kEmptyTank);
}

void FuelPanel::SetRefillOpen(bool open) {
    HudState& state = hud();
    state.RefillOpen = open;
    state.RefillOffered.Emit(open);
}

void FuelPanel::SailOnFromRefill() {
    Show(false);
    SetRefillOpen(false);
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

void FuelPanel::CloseFuelRefillPanel() {
    if (hud().FuelAmount <= kEmptyTank) {
        return;  // the close button is not offered with an empty tank
    }
    SailOnFromRefill();
}

void FuelPanel::Refill() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->UpdateFuelAmount(1.0f);
    }
    SetLevel(1.0f);
    SailOnFromRefill();
}

void FuelPanel::FillFuelWithCoins() {
    // The price and the fuel are saved together or not at all.
    PreferenceStore::Batch refuel(engine().prefs());
    if (Pay(kRefillPrice)) {
        Refill();
    }
}

void FuelPanel::FillFuelWithVideoAd() {
    RequestVideoFor(RewardedService::FuelRefill);
}

void FuelPanel::GoforFuelRefillAfterAd() {
    Refill();
}

}  // namespace qs
