#pragma once
// PlayUI: the root of the gameplay HUD (/Canvas/PlayUI). The panels below it are components of their own
// (HudPanel, one on each panel's object: fuel_panel.h, rescue_panel.h, auto_docking_panel.h,
// job_list_panel.h, job_result_panels.h, parking_result_panels.h, pause_menu.h, hud_notices.h,
// ship_controls.h); what they share lives in HudState (engine.Shared<HudState>()).
//
// PlayUI itself:
//   - wakes the HUD (time running, the big banner away, the music down, the level not ended), clears the
//     shared state and joins every panel below it, shown or not (HudPanel::Join), then starts them
//   - hears the ad manager's rewarded-video outcomes (RewardedVideoRoutes::Hud) and passes them on: no
//     video to the no-ad panel (NoVideo), a payout to the panel selling the service asked for
//     (VideoWatched with HudState::VideoPurpose)
//   - keeps the camera overlays the ship and the level manager switch (the cockpit, the hand hint)
//   - answers every operation and field of the HUD by the names the game's design gives them, for the
//     buttons, the game's other controllers and the driver: each operation runs the panel's own, and each
//     field reads and writes the panel's member or the shared state (the four IsVideoAdCallFor... flags
//     are views of HudState::VideoPurpose: one reads true when it names the purpose; setting one true
//     makes it the purpose, setting it false clears it when it is the purpose)

#include <functional>
#include <vector>

#include "ads/rewarded_video_routes.h"
#include "gameplay/auto_docking_panel.h"
#include "gameplay/fuel_panel.h"
#include "gameplay/hud_panel.h"
#include "gameplay/hud_state.h"
#include "gameplay/rescue_panel.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class JobListPanel;
class JobNotice;

class PlayUI : public ComponentOf<PlayUI> {
public:
    static constexpr const char* kClassName = "PlayUI";
    static void Describe(ClassBuilder<PlayUI>& c);
    static PlayUI* Instance();

    // What the services cost, in coins (each can be had for a watched rewarded video instead), and the
    // fuel and hull thresholds: their panels' own.
    static constexpr int kRefillPrice = FuelPanel::kRefillPrice;
    static constexpr int kRescuePrice = RescuePanel::kRescuePrice;
    static constexpr int kAutoParkingPrice = AutoDockingPanel::kAutoParkingPrice;
    static constexpr double kFuelDrainDelay = FuelPanel::kFuelDrainDelay;
    static constexpr double kFuelTick = FuelPanel::kFuelTick;
    static constexpr float kFuelPerTick = FuelPanel::kFuelPerTick;
    static constexpr float kEmptyTank = FuelPanel::kEmptyTank;
    static constexpr float kStartFuelWhenEmpty = FuelPanel::kStartFuelWhenEmpty;
    static constexpr float kDamagePerStep = RescuePanel::kDamagePerStep;
    static constexpr float kWornOutHull = RescuePanel::kWornOutHull;
    static constexpr float kStartHealthWhenWornOut = RescuePanel::kStartHealthWhenWornOut;

    Handle<GameObject> HandAnimated;  // animated drag hint of the orbit cameras
    Handle<GameObject> CockpitImage;  // cockpit overlay of camera rig 1

    // The first panel of type P below the HUD, in scene order, that `accept` takes (the joined panels
    // once the HUD has woken, found afresh before), or nullptr.
    template <class P, class Accept>
    P* Panel(Accept accept) const {
        P* found = nullptr;
        ForEachPanel([&](HudPanel& panel) {
            auto* typed = dynamic_cast<P*>(&panel);
            if (found == nullptr && typed != nullptr && accept(*typed)) {
                found = typed;
            }
        });
        return found;
    }
    template <class P>
    P* Panel() const {
        return Panel<P>([](const P&) { return true; });
    }
    JobListPanel* JobList(bool passengers) const;
    JobNotice* JobNote(bool passengers) const;

    // Job selection and the job run
    void ShowCargoJobsPanel();
    void ShowPassengerJobsPanel();
    void SelectCargoJob(int jobNumber);
    void SelectPassengerJob(int jobNumber);
    void OnJobSelectionCloseClick();
    void ShowJobTime();
    void HideJobTime();
    void CloseTimeUpPanel();
    void ShowLevelComplete();
    void OnDoubleRewardButtonClick();
    void GoforDoubleReward();
    void OnJobCompleteCloseClick();
    void OnJobPanelFailCloseClick();
    // An interstitial turn: asks for an interstitial and waits (real time) until it is over, then 1 s.
    void WaitForAd();

    // In-game controls
    void SetControl();
    void OnSkipTutorialClick();
    void OnPauseButtonClick();
    void OnResumeButtonClick();
    void OnHomeButtonClick();
    void OnShipHornButtonClick();
    void OnHeadlightsOnOff();
    void OnChangeCameraButtonClick();
    void ShowMiniMap();
    void RateUs();
    // The camera rig in use, on the camera button (1 to 9).
    void ShowCameraNumber(int number);

    // Small HUD notices
    void ShowShallowWaterWarning();
    void HideShallowWaterWarning();
    void NoAdAvailable();
    void DeactiveNoAdPanel();

    // Fuel, damage and rescue
    void SetFuelAmount();
    void SetHealth();
    // Starts the fuel drain afresh (one drain at a time): 2 s of game time, then a tick every 0.1 s
    // while the tank is not empty; an empty tank opens the refill panel.
    void StartFuelConsumption();
    void ShowFuelRefillPanel();
    void FillFuelWithCoins();
    void FillFuelWithVideoAd();
    void CloseFuelRefillPanel();  // only with fuel in the tank
    void GoforFuelRefillAfterAd();
    // Once per physics step of hard contact.
    void ApplyDamage();
    void ShowEngineFailedNotification();
    void ShowShipRescuePanel();
    void RescueWithCoins();
    void RescueWithVideoAd();
    void CloseEngineFailedPanel();
    void CloseSosPanel();
    void GoforRescueAfterAd();

    // The auto-docking offer and the parking levels
    void ShowParkingOptions();
    void HideParkingOptions();
    void OnAutoParkWithCoinsButtonClick();
    void OnAutoParkWithVideoAdButtonClick();
    void OnParkWithCaptainButtonClick();
    void OnAutoParkCloseClick();
    void GoforAutoParkingAfterAd();
    void ParkingLevelComplete();
    void ParkingLevelFail();
    void SaveGameStatusInParkingMode();
    void OnParkingLevelReplayClick();
    // The result panels' "Watch replay" (parking won or lost, job complete): the run that has just ended.
    void OnWatchReplayClick();
    // After a win: the next level of the catalogue, when there is one (it has just been opened).
    void OnParkingNextLevelClick();

    // A rewarded video's outcome, from the ad manager: the no-ad panel for none; for a payout the service
    // the video was asked for (none asked for: nothing).
    void OnRewardedVideo(VideoOutcome outcome);

    void Awake() override;
    void Start() override;

private:
    void WakeHud();
    void ForEachPanel(const std::function<void(HudPanel&)>& visit) const;
    // Runs `op` on the panel of type P, when there is one.
    template <class P, class... A>
    void Run(void (P::*op)(A...), A... args) {
        if (P* panel = Panel<P>()) {
            (panel->*op)(args...);
        }
    }

    std::vector<Handle<HudPanel>> m_panels;  // joined as the HUD woke, in scene order
    bool m_joined = false;
};

}  // namespace qs
