#pragma once
// PlayUI: the HUD controller of the gameplay scene. It owns the in-game panels and the timed routines
// behind them. Its operations are split by panel group across files:
//   play_ui.cpp        fields, waking, and the small HUD notices
//   play_ui_jobs.cpp   job selection, the job timer, job complete and the doubled reward, WaitForAd
//   play_ui_controls.cpp  waking, the steering control, tutorial, pause, resume, home, HUD buttons
//   play_ui_later.cpp  the fuel, damage, rescue and parking hooks that the ship and the ads call;
//                      declared here and wired, their panels come with the fuel and parking work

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

    // Hooks for the fuel, damage, rescue and parking panels (see play_ui_later.cpp)
    void StartFuelConsumption();
    void ShowFuelRefillPanel();
    void ApplyDamage();
    void ShowParkingOptions();
    void HideParkingOptions();
    void ParkingLevelComplete();
    void ParkingLevelFail();
    void GoforAutoParkingAfterAd();
    void GoforFuelRefillAfterAd();
    void GoforRescueAfterAd();
    // A rewarded video's outcome, from the ad manager: NoAdAvailable() for none; for a payout the service
    // FirstRequestedService picks from the four request flags (none set: nothing).
    void OnRewardedVideo(VideoOutcome outcome);
    void SetFuelAmount();
    void SetHealth();

    void Awake() override;
    void Start() override;

private:
    void WakeHud();
    Routine TimeStart();
    Routine ShowNotificationRoutine(Handle<GameObject> notification);
    Routine WaitForAdRoutine();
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
    glm::vec3 m_cargoRectRest{0.0f};      // where the scene lays the cargo list's content out
    glm::vec3 m_passengerRectRest{0.0f};  // likewise the passenger list's
};

}  // namespace qs
