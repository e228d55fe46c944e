#pragma once
// HudState: what the gameplay HUD's panels share, and the events they tell each other of. One per engine
// (engine.Shared<HudState>()); the HUD root (PlayUI) clears its values when it wakes, so every gameplay
// scene starts with no job, empty levels and no video asked for. Panels connect to its signals when the
// HUD root wakes them (HudPanel::Join); their connections drop with them.
//
// The signals, who raises them and who hears them:
//   FuelChanged(level)        the fuel panel (start level, each tick of the drain, a refill)  the gauges
//   HullChanged(level)        the rescue panel (start level, damage, the repair)              the gauges
//   HullDamaged(level)        the rescue panel, as a hard contact takes hull (every damaging  the damage
//                             physics step; the level after it)                               feedback
//   TankEmpty                 the fuel drain, as the tank runs dry                            the fuel panel
//   EngineFailed              the rescue panel, as the worn-out hull fails the engine         the SOS and
//                             shallow-water notices, the fuel panel (the drain stops), the
//                             damage feedback (the alarm), the helm display
//   ShipRescued               the rescue panel, as the tow is done                            the SOS notice,
//                             the damage feedback, the helm display
//   RefillOffered(open)       the fuel panel, as the refill offer opens and closes            the SOS notice
//                                                                                             and the rescue
//   JobFailed(why)            the rescue panel (the hull), the job timer (the time)           the failure
//                             panels, the job timer, the auto-docking offer
//   JobStarted                the ship, placed at a chosen job's start                        the run
//                                                                                             recorder
//   JobDocked                 the ship, as the docking sequence begins                        the run
//                                                                                             recorder
//   JobChosen(passengers)     a job list, as a job is chosen                                  the job notices
//   JobSelectionClosed        a job list's close                                              both job lists
//   PauseChanged(paused)      the pause menu                                                  the controls
//   VideoWatched(service)     the HUD root, for a rewarded video's payout                     the panel
//                                                                                             selling it
//   NoVideo                   the HUD root, when no rewarded video could be shown             the no-ad panel

#include <memory>

#include "ads/rewarded_video_routes.h"
#include "game-state/catalogue_items.h"
#include "platform/signal.h"

namespace qs {

// Why a running job has failed.
enum class JobFailure {
    HullWornOut,  // the hull gave out
    TimeUp,       // the job's time ran out
};

struct HudState {
    // The job being run and the one after it in the port's list (none after the last).
    std::shared_ptr<CargoJobItem> SelectedCargoJob;
    std::shared_ptr<PassengerJobItem> SelectedPassengerJob;
    std::shared_ptr<CargoJobItem> NextCargoJob;
    std::shared_ptr<PassengerJobItem> NextPassengerJob;
    // The levels the bars show, 0 to 1 (the store keeps the ship's own).
    float FuelAmount = 0.0f;
    float HealthAmount = 0.0f;
    // What the last rewarded video was asked for: each request names its purpose alone, and the payout
    // buys that service (none asked for: none).
    RewardedService VideoPurpose = RewardedService::None;
    // The refill offer is up: it stops the ship until the tank is filled, and the rescue waits behind it.
    bool RefillOpen = false;

    Signal<> JobStarted;  // the ship is placed at a job's start, the job's run begins
    Signal<> JobDocked;   // the docking sequence of a running job begins (the berth held, or bought)
    Signal<float> FuelChanged;
    Signal<float> HullChanged;
    Signal<float> HullDamaged;
    Signal<> TankEmpty;
    Signal<> EngineFailed;
    Signal<> ShipRescued;
    Signal<bool> RefillOffered;
    Signal<JobFailure> JobFailed;
    Signal<bool> JobChosen;
    Signal<> JobSelectionClosed;
    Signal<bool> PauseChanged;
    Signal<RewardedService> VideoWatched;
    Signal<> NoVideo;

    // A new HUD: the values as a scene starts them (the connections stay; they drop with their owners).
    void ClearValues() {
        SelectedCargoJob.reset();
        SelectedPassengerJob.reset();
        NextCargoJob.reset();
        NextPassengerJob.reset();
        FuelAmount = 0.0f;
        HealthAmount = 0.0f;
        VideoPurpose = RewardedService::None;
        RefillOpen = false;
    }
};

}  // namespace qs
