/*
 * On scene start, turns the chosen ship's catalogue number into an index in the scene-filled list,
 * then activates that entry and stores both index and handle.
 */
#include "gameplay/vehicle_selector.h"

#include "game-state/game_manager.h"
#include "game-state/game_utils.h"

namespace qs {

void VehicleSelector::Describe(ClassBuilder<VehicleSelector>& c) {
    c.Field("vehicles", &VehicleSelector::vehicles);
    c.Field("currentVehicle", &VehicleSelector::currentVehicle);
    c.Field("activeVehicle", &VehicleSelector::activeVehicle);
}

void VehicleSelector::Start() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->SelectedShip) {
        return;
    }
    const int index = IndexOfNumber(gm->SelectedShip->Id);
    // Checked before either field is written, so a missing ship leaves currentVehicle and
    // activeVehicle as they were.
    if (index < 0 || index >= static_cast<int>(vehicles.size()) ||
        !vehicles[static_cast<std::size_t>(index)]) {
        return;
    }
    currentVehicle = index;
    activeVehicle = vehicles[static_cast<std::size_t>(index)];
    activeVehicle->SetActive(true);
}

}  // namespace qs
