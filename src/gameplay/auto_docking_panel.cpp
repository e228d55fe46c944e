#include "gameplay/auto_docking_panel.h"

#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_manager.h"

namespace qs {

namespace {

bool JobRunning() {
    LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->IsInJob;
}

void StartDocking() {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->AutoParking();
    }
}
}  // namespace

void AutoDockingPanel::Describe(ClassBuilder<AutoDockingPanel>& c) {
    c.Field("AutoDockWithCoins", &AutoDockingPanel::AutoDockWithCoins);
    c.Op("ShowParkingOptions", &AutoDockingPanel::ShowParkingOptions);
    c.Op("HideParkingOptions", &AutoDockingPanel::HideParkingOptions);
    c.Op("OnAutoParkWithCoinsButtonClick", &AutoDockingPanel::OnAutoParkWithCoinsButtonClick);
    c.Op("OnAutoParkWithVideoAdButtonClick", &AutoDockingPanel::OnAutoParkWithVideoAdButtonClick);
    c.Op("OnParkWithCaptainButtonClick", &AutoDockingPanel::OnParkWithCaptainButtonClick);
    c.Op("OnAutoParkCloseClick", &AutoDockingPanel::OnAutoParkCloseClick);
    c.Op("GoforAutoParkingAfterAd", &AutoDockingPanel::GoforAutoParkingAfterAd);
}

void AutoDockingPanel::Join(HudState& hud) {
    hud.JobFailed.Connect(*this, [this](JobFailure) { HideParkingOptions(); });
    hud.VideoWatched.Connect(*this, [this](RewardedService service) {
        if (service == RewardedService::AutoParking) {
            GoforAutoParkingAfterAd();
        }
    });
}

void AutoDockingPanel::ShowParkingOptions() {
    Show(true);
    SetInteractable(AutoDockWithCoins, Coins() >= kAutoParkingPrice);
}

void AutoDockingPanel::HideParkingOptions() {
    Show(false);
}

void AutoDockingPanel::OnAutoParkWithCoinsButtonClick() {
    // The docking sequence completes the running job: with no job there is nothing to buy.
    if (Coins() < kAutoParkingPrice || !JobRunning()) {
        return;
    }
    Pay(kAutoParkingPrice);
    StartDocking();
    Show(false);
}

void AutoDockingPanel::OnAutoParkWithVideoAdButtonClick() {
    RequestVideoFor(RewardedService::AutoParking);
}

void AutoDockingPanel::GoforAutoParkingAfterAd() {
    // The job may have run out of time (or the hull given out) while the video played: a job that has
    // ended is not docked and paid after all.
    if (!JobRunning()) {
        return;
    }
    StartDocking();
    Show(false);
}

void AutoDockingPanel::OnParkWithCaptainButtonClick() {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->ResumeShipSpeed();
    }
    Show(false);
}

void AutoDockingPanel::OnAutoParkCloseClick() {
    OnParkWithCaptainButtonClick();
}

}  // namespace qs
