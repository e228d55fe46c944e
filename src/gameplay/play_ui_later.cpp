// The HUD hooks that the ship controller and the ad manager call for fuel, damage, rescue and parking.
// They are wired to their callers now; their panels and effects come with the fuel, damage and parking
// work, and until then each is deliberately empty (no panel opens, nothing is charged or paid).

#include "gameplay/play_ui.h"

namespace qs {

void PlayUI::StartFuelConsumption() {}
void PlayUI::ShowFuelRefillPanel() {}
void PlayUI::ApplyDamage() {}
void PlayUI::ShowParkingOptions() {}
void PlayUI::HideParkingOptions() {}
void PlayUI::ParkingLevelComplete() {}
void PlayUI::ParkingLevelFail() {}
void PlayUI::GoforAutoParkingAfterAd() {}
void PlayUI::GoforFuelRefillAfterAd() {}
void PlayUI::GoforRescueAfterAd() {}
void PlayUI::SetFuelAmount() {}
void PlayUI::SetHealth() {}

}  // namespace qs
