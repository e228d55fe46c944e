#pragma once
// PlayUI: the HUD controller of the gameplay scene. It owns the in-game panels and the timed routines
// behind them. Its operations are split by panel group across files:
//   play_ui.cpp           fields, waking, a rewarded video's outcome, and the small HUD notices
//   play_ui_jobs.cpp      job selection, the job timer, job complete and the doubled reward, WaitForAd
//   play_ui_controls.cpp  waking, the steering control, tutorial, pause, resume, home, HUD buttons
//   play_ui_fuel.cpp      the fuel bar and its drain, the refill panel, hull damage, engine failure and
//                         the rescue
//   play_ui_parking.cpp   the auto-docking offer and the parking levels' result panels

#include <memory>
#include <vector>

#include "ads/rewarded_video_routes.h"
#include "game-state/catalogue_items.h"
#include "gameplay/job_data.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class PlayUI : public ComponentOf<PlayUI> {
public:
    static constexpr const char* kClassName = "PlayUI";
    static void Describe(ClassBuilder<PlayUI>& c);
    static PlayUI* Instance();

    // What the services cost, in coins (each can be had for a watched rewarded video instead).
    static constexpr int kRefillPrice = 200;
    static constexpr int kRescuePrice = 500;
    static constexpr int kAutoParkingPrice = 500;
    // The fuel drain: after kFuelDrainDelay seconds of game time, kFuelPerTick every kFuelTick seconds.
    static constexpr double kFuelDrainDelay = 2.0;
    static constexpr double kFuelTick = 0.1;
    static constexpr float kFuelPerTick = 0.0001f;
    // A tank at or below kEmptyTank is empty; a scene starts an empty tank at kStartFuelWhenEmpty.
    static constexpr float kEmptyTank = 0.01f;
    static constexpr float kStartFuelWhenEmpty = 0.3f;
    // Hull health: each damaging step takes kDamagePerStep while above kWornOutHull; a scene starts a
    // hull below kWornOutHull at kStartHealthWhenWornOut.
    static constexpr float kDamagePerStep = 0.005f;
    static constexpr float kWornOutHull = 0.01f;
    static constexpr float kStartHealthWhenWornOut = 0.5f;

    // Panels and objects, all set in the scene
    Handle<GameObject> CargoJobSelectionPanel;
    Handle<GameObject> PassengersJobSelectionPanel;
    Handle<GameObject> PlayPanel;  // the in-play HUD
    Handle<GameObject> PausePanel;
    Handle<GameObject> JobFailPanel;
    Handle<GameObject> JobCompletePanel;
    Handle<GameObject> JobTimeUpPanel;
    Handle<GameObject> ParkingLevelFailPanel;
    Handle<GameObject> ParkingLevelCompletePanel;
    Handle<GameObject> NoAdAvailablePanel;
    Handle<GameObject> TutorialPanel;
    Handle<GameObject> AutoParkingPanel;
    Handle<GameObject> CargoJobsRect;      // content of the cargo list
    Handle<GameObject> PassengerJobsRect;  // content of the passenger list
    Handle<GameObject> FuelRefillPanel;
    Handle<GameObject> ShallowWaterWarningNotification;
    Handle<GameObject> SosNotification;
    Handle<GameObject> CargoJobNotification;
    Handle<GameObject> PassengerJobNotification;
    Handle<GameObject> SosPanel;
    Handle<GameObject> MiniMapImage;
    Handle<GameObject> MiniMapObject;
    Handle<GameObject> TimeObject;  // the timer display
    Handle<Image> FuelFillBar;
    Handle<Image> DamageFillBar;
    Handle<Text> TimeLeft;
    Handle<Button> AutoDockWithCoins;
    Handle<Button> RescueWithCoinsButton;
    Handle<Button> FuelRefillWithCoinsButton;
    Handle<GameObject> CloseButtonOnFuelPanel;
    Handle<GameObject> Steering;      // steering-wheel control
    Handle<GameObject> Arrows;        // arrow-button control
    Handle<GameObject> RudderSlider;  // rudder-slider control
    Handle<GameObject> HandAnimated;  // animated drag hint
    Handle<GameObject> CockpitImage;  // cockpit overlay of camera rig 1
    Handle<GameObject> HeadlightButtonGlow;
    Handle<Text> CameraNumberText;
    Handle<Text> CoinsRewardTextOnJobComplete;
    Handle<Text> CoinsRewardTextOnParkingLevelComplete;
    Handle<GameObject> NextLevelButton;  // on ParkingLevelCompletePanel; shown only when a next level exists
    std::vector<Handle<JobData>> CargoJobTextDatas;      // the seven rows of the cargo list
    std::vector<Handle<JobData>> PassengerJobTextDatas;  // the seven rows of the passenger list
    // The job being run and the one after it in the port's list (none after the last)
    std::shared_ptr<CargoJobItem> SelectedCargoJob;
    std::shared_ptr<PassengerJobItem> SelectedPassengerJob;
    std::shared_ptr<CargoJobItem> NextCargoJob;
    std::shared_ptr<PassengerJobItem> NextPassengerJob;
    bool IsHeadlightsOn = false;
    // Rewarded-video purposes: a request sets its own flag and clears the other three
    bool IsVideoAdCallForParking = false;
    bool IsVideoAdCallForFuel = false;
    bool IsVideoAdCallForRescue = false;
    bool IsVideoAdCallForDoubleReward = false;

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
    // Switches `notification` on 4 s after the call and off 3 s later, in real time.
    void ShowNotification(GameObject* notification);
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

    // Small HUD notices
    void ShowShallowWaterWarning();
    void HideShallowWaterWarning();
    void NoAdAvailable();
    void DeactiveNoAdPanel();

    // Fuel, damage and rescue (play_ui_fuel.cpp)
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

    // The auto-docking offer and the parking levels (play_ui_parking.cpp)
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
    // After a win: the next level of the catalogue, when there is one (it has just been opened).
    void OnParkingNextLevelClick();

    // A rewarded video's outcome, from the ad manager: NoAdAvailable() for none; for a payout the service
    // FirstRequestedService picks from the four request flags (none set: nothing).
    void OnRewardedVideo(VideoOutcome outcome);

    void Awake() override;
    void Start() override;

private:
    void WakeHud();
    Routine TimeStart();
    Routine ShowNotificationRoutine(Handle<GameObject> notification);
    Routine WaitForAdRoutine();
    Routine ConsumeFuel();
    void RequestVideoFor(bool& purpose);
    void Refill();
    void Rescue();
    // After a refill or a close: the panel off, the ship released, and (unless the engine has failed)
    // the engine started and the drain running again.
    void SailOnFromRefill();
    template <class List>
    void FillJobRows(const List& jobs, const std::vector<Handle<JobData>>& rows, bool passengers);
    int SelectedJobReward() const;

    float FuelAmount = 0.0f;
    float HealthAmount = 0.0f;
    int Min = 0;   // minutes of the job timer as last shown
    int Sec = 0;   // seconds of the job timer as last shown
    int time = 0;  // seconds left on the job timer
    int NextLevelIndex = 0;
    RoutineHandle m_timeStart;
    RoutineHandle m_fuelDrain;
    glm::vec3 m_cargoRectRest{0.0f};      // where the scene lays the cargo list's content out
    glm::vec3 m_passengerRectRest{0.0f};  // likewise the passenger list's
};

}  // namespace qs
