/*
 * Registers the HUD's members by name, readies the HUD when the scene wakes, and connects rewarded
 * videos to the services they pay for. A request marks one of four flags and asks the ad manager
 * for a video; the outcome comes back through the route connected in Awake, and the marked flag
 * decides which service is granted. The flags are the sole link between request and payout, so
 * they have to stay untouched in between. The small notices at the end switch single objects on
 * and off.
 */
#include "gameplay/play_ui.h"

#include "ads/ads_manager.h"

#include "platform/engine.h"

namespace qs {

namespace {
// Set when a PlayUI wakes, so Instance() gives the one that woke last.
Handle<PlayUI> s_instance;

}  // namespace

// The strings are the names the members are registered under. They do not follow a renamed C++
// member, so whatever refers to a member by name depends on the string staying the same.
// OnRewardedVideo is not among the operations, because Awake connects it directly.
void PlayUI::Describe(ClassBuilder<PlayUI>& c) {
    c.Field("CargoJobSelectionPanel", &PlayUI::CargoJobSelectionPanel);
    c.Field("PassengersJobSelectionPanel", &PlayUI::PassengersJobSelectionPanel);
    c.Field("PlayPanel", &PlayUI::PlayPanel);
    c.Field("PausePanel", &PlayUI::PausePanel);
    c.Field("JobFailPanel", &PlayUI::JobFailPanel);
    c.Field("JobCompletePanel", &PlayUI::JobCompletePanel);
    c.Field("JobTimeUpPanel", &PlayUI::JobTimeUpPanel);
    c.Field("ParkingLevelFailPanel", &PlayUI::ParkingLevelFailPanel);
    c.Field("ParkingLevelCompletePanel", &PlayUI::ParkingLevelCompletePanel);
    c.Field("NoAdAvailablePanel", &PlayUI::NoAdAvailablePanel);
    c.Field("TutorialPanel", &PlayUI::TutorialPanel);
    c.Field("AutoParkingPanel", &PlayUI::AutoParkingPanel);
    c.Field("CargoJobsRect", &PlayUI::CargoJobsRect);
    c.Field("PassengerJobsRect", &PlayUI::PassengerJobsRect);
    c.Field("FuelRefillPanel", &PlayUI::FuelRefillPanel);
    c.Field("ShallowWaterWarningNotification", &PlayUI::ShallowWaterWarningNotification);
    c.Field("SosNotification", &PlayUI::SosNotification);
    c.Field("CargoJobNotification", &PlayUI::CargoJobNotification);
    c.Field("PassengerJobNotification", &PlayUI::PassengerJobNotification);
    c.Field("SosPanel", &PlayUI::SosPanel);
    c.Field("MiniMapImage", &PlayUI::MiniMapImage);
    c.Field("MiniMapObject", &PlayUI::MiniMapObject);
    c.Field("TimeObject", &PlayUI::TimeObject);
    c.Field("FuelFillBar", &PlayUI::FuelFillBar);
    c.Field("DamageFillBar", &PlayUI::DamageFillBar);
    c.Field("TimeLeft", &PlayUI::TimeLeft);
    c.Field("AutoDockWithCoins", &PlayUI::AutoDockWithCoins);
    c.Field("RescueWithCoinsButton", &PlayUI::RescueWithCoinsButton);
    c.Field("FuelRefillWithCoinsButton", &PlayUI::FuelRefillWithCoinsButton);
    c.Field("CloseButtonOnFuelPanel", &PlayUI::CloseButtonOnFuelPanel);
    c.Field("Steering", &PlayUI::Steering);
    c.Field("Arrows", &PlayUI::Arrows);
    c.Field("RudderSlider", &PlayUI::RudderSlider);
    c.Field("HandAnimated", &PlayUI::HandAnimated);
    c.Field("CockpitImage", &PlayUI::CockpitImage);
    c.Field("HeadlightButtonGlow", &PlayUI::HeadlightButtonGlow);
    c.Field("CameraNumberText", &PlayUI::CameraNumberText);
    c.Field("CoinsRewardTextOnJobComplete", &PlayUI::CoinsRewardTextOnJobComplete);
    c.Field("CoinsRewardTextOnParkingLevelComplete", &PlayUI::CoinsRewardTextOnParkingLevelComplete);
    c.Field("NextLevelButton", &PlayUI::NextLevelButton);
    c.Field("CargoJobTextDatas", &PlayUI::CargoJobTextDatas);
    c.Field("PassengerJobTextDatas", &PlayUI::PassengerJobTextDatas);
    c.Field("SelectedCargoJob", &PlayUI::SelectedCargoJob);
    c.Field("SelectedPassengerJob", &PlayUI::SelectedPassengerJob);
    c.Field("NextCargoJob", &PlayUI::NextCargoJob);
    c.Field("NextPassengerJob", &PlayUI::NextPassengerJob);
    // From here to time the fields are private in the class; their addresses can be taken because
    // Describe is itself a member. The same holds for NextLevelIndex below.
    c.Field("FuelAmount", &PlayUI::FuelAmount);
    c.Field("HealthAmount", &PlayUI::HealthAmount);
    c.Field("Min", &PlayUI::Min);
    c.Field("Sec", &PlayUI::Sec);
    c.Field("time", &PlayUI::time);
    c.Field("IsHeadlightsOn", &PlayUI::IsHeadlightsOn);
    c.Field("IsVideoAdCallForParking", &PlayUI::IsVideoAdCallForParking);
    c.Field("IsVideoAdCallForFuel", &PlayUI::IsVideoAdCallForFuel);
    c.Field("IsVideoAdCallForRescue", &PlayUI::IsVideoAdCallForRescue);
    c.Field("IsVideoAdCallForDoubleReward", &PlayUI::IsVideoAdCallForDoubleReward);
    c.Field("NextLevelIndex", &PlayUI::NextLevelIndex);
    c.Op("ShowCargoJobsPanel", &PlayUI::ShowCargoJobsPanel);
    c.Op("ShowPassengerJobsPanel", &PlayUI::ShowPassengerJobsPanel);
    c.Op("SelectCargoJob", &PlayUI::SelectCargoJob);
    c.Op("SelectPassengerJob", &PlayUI::SelectPassengerJob);
    c.Op("OnJobSelectionCloseClick", &PlayUI::OnJobSelectionCloseClick);
    c.Op("ShowJobTime", &PlayUI::ShowJobTime);
    c.Op("HideJobTime", &PlayUI::HideJobTime);
    c.Op("CloseTimeUpPanel", &PlayUI::CloseTimeUpPanel);
    c.Op("ShowLevelComplete", &PlayUI::ShowLevelComplete);
    c.Op("OnDoubleRewardButtonClick", &PlayUI::OnDoubleRewardButtonClick);
    c.Op("GoforDoubleReward", &PlayUI::GoforDoubleReward);
    c.Op("OnJobCompleteCloseClick", &PlayUI::OnJobCompleteCloseClick);
    c.Op("OnJobPanelFailCloseClick", &PlayUI::OnJobPanelFailCloseClick);
    c.Op("WaitForAd", &PlayUI::WaitForAd);
    c.Op("SetControl", &PlayUI::SetControl);
    c.Op("OnSkipTutorialClick", &PlayUI::OnSkipTutorialClick);
    c.Op("OnPauseButtonClick", &PlayUI::OnPauseButtonClick);
    c.Op("OnResumeButtonClick", &PlayUI::OnResumeButtonClick);
    c.Op("OnHomeButtonClick", &PlayUI::OnHomeButtonClick);
    c.Op("OnShipHornButtonClick", &PlayUI::OnShipHornButtonClick);
    c.Op("OnHeadlightsOnOff", &PlayUI::OnHeadlightsOnOff);
    c.Op("OnChangeCameraButtonClick", &PlayUI::OnChangeCameraButtonClick);
    c.Op("ShowMiniMap", &PlayUI::ShowMiniMap);
    c.Op("RateUs", &PlayUI::RateUs);
    c.Op("ShowShallowWaterWarning", &PlayUI::ShowShallowWaterWarning);
    c.Op("HideShallowWaterWarning", &PlayUI::HideShallowWaterWarning);
    c.Op("NoAdAvailable", &PlayUI::NoAdAvailable);
    c.Op("DeactiveNoAdPanel", &PlayUI::DeactiveNoAdPanel);
    c.Op("SetFuelAmount", &PlayUI::SetFuelAmount);
    c.Op("SetHealth", &PlayUI::SetHealth);
    c.Op("StartFuelConsumption", &PlayUI::StartFuelConsumption);
    c.Op("ShowFuelRefillPanel", &PlayUI::ShowFuelRefillPanel);
    c.Op("FillFuelWithCoins", &PlayUI::FillFuelWithCoins);
    c.Op("FillFuelWithVideoAd", &PlayUI::FillFuelWithVideoAd);
    c.Op("CloseFuelRefillPanel", &PlayUI::CloseFuelRefillPanel);
    c.Op("GoforFuelRefillAfterAd", &PlayUI::GoforFuelRefillAfterAd);
    c.Op("ApplyDamage", &PlayUI::ApplyDamage);
    c.Op("ShowEngineFailedNotification", &PlayUI::ShowEngineFailedNotification);
    c.Op("ShowShipRescuePanel", &PlayUI::ShowShipRescuePanel);
    c.Op("RescueWithCoins", &PlayUI::RescueWithCoins);
    c.Op("RescueWithVideoAd", &PlayUI::RescueWithVideoAd);
    c.Op("CloseEngineFailedPanel", &PlayUI::CloseEngineFailedPanel);
    c.Op("CloseSosPanel", &PlayUI::CloseSosPanel);
    c.Op("GoforRescueAfterAd", &PlayUI::GoforRescueAfterAd);
    c.Op("ShowParkingOptions", &PlayUI::ShowParkingOptions);
    c.Op("HideParkingOptions", &PlayUI::HideParkingOptions);
    c.Op("OnAutoParkWithCoinsButtonClick", &PlayUI::OnAutoParkWithCoinsButtonClick);
    c.Op("OnAutoParkWithVideoAdButtonClick", &PlayUI::OnAutoParkWithVideoAdButtonClick);
    c.Op("OnParkWithCaptainButtonClick", &PlayUI::OnParkWithCaptainButtonClick);
    c.Op("OnAutoParkCloseClick", &PlayUI::OnAutoParkCloseClick);
    c.Op("GoforAutoParkingAfterAd", &PlayUI::GoforAutoParkingAfterAd);
    c.Op("ParkingLevelComplete", &PlayUI::ParkingLevelComplete);
    c.Op("ParkingLevelFail", &PlayUI::ParkingLevelFail);
    c.Op("SaveGameStatusInParkingMode", &PlayUI::SaveGameStatusInParkingMode);
    c.Op("OnParkingLevelReplayClick", &PlayUI::OnParkingLevelReplayClick);
    c.Op("OnParkingNextLevelClick", &PlayUI::OnParkingNextLevelClick);
    c.Static("Instance", [] { return PlayUI::Instance(); });
}

PlayUI* PlayUI::Instance() {
    return s_instance.Get();
}

// The instance is set and the video route connected before WakeHud runs, so code reached from
// there can already use Instance().
void PlayUI::Awake() {
    s_instance = this;
    engine().Shared<RewardedVideoRoutes>().Hud.Connect(*this, &PlayUI::OnRewardedVideo);
    WakeHud();
    // The list contents' positions are noted at waking, before a job panel has been opened through
    // this object. If a rect is not set, its rest position stays at zero.
    if (GameObject* rect = CargoJobsRect.Get()) {
        m_cargoRectRest = rect->LocalPosition();
    }
    if (GameObject* rect = PassengerJobsRect.Get()) {
        m_passengerRectRest = rect->LocalPosition();
    }
}

// Any outcome other than NoVideo counts as a payout. NoVideo grants nothing and leaves the request
// flags alone; the next request overwrites them.
void PlayUI::OnRewardedVideo(VideoOutcome outcome) {
    if (outcome == VideoOutcome::NoVideo) {
        NoAdAvailable();
        return;
    }
    // The four arguments are all plain bools, so a swapped pair would still compile and grant the
    // wrong service. Keep them in the order parking, fuel, rescue, double reward. With the fuel
    // flag alone set, for example, the result is FuelRefill and GoforFuelRefillAfterAd runs.
    switch (FirstRequestedService(IsVideoAdCallForParking, IsVideoAdCallForFuel, IsVideoAdCallForRescue,
                                  IsVideoAdCallForDoubleReward)) {
        case RewardedService::AutoParking:
            GoforAutoParkingAfterAd();
            break;
        case RewardedService::FuelRefill:
            GoforFuelRefillAfterAd();
            break;
        case RewardedService::Rescue:
            GoforRescueAfterAd();
            break;
        case RewardedService::DoubleReward:
            GoforDoubleReward();
            break;
        case RewardedService::None:
            break;
    }
}

// The argument must be one of the four IsVideoAdCallFor flags, passed by reference. Since it
// aliases a flag that is cleared here, it has to be set after the clearing; set earlier, it would
// be wiped and the payout would find no service. A new fifth purpose would need clearing here too.
void PlayUI::RequestVideoFor(bool& purpose) {
    // Every request names its own purpose alone.
    IsVideoAdCallForParking = false;
    IsVideoAdCallForFuel = false;
    IsVideoAdCallForRescue = false;
    IsVideoAdCallForDoubleReward = false;
    purpose = true;
    // The video is asked for last, so an outcome delivered during this very call would already
    // find the right flag.
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowRewardedVideoAd();
    }
}

// Has no timer, unlike the no-ad notice: the warning stays until HideShallowWaterWarning is
// called. Repeated calls change nothing more.
void PlayUI::ShowShallowWaterWarning() {
    SetActive(ShallowWaterWarningNotification, true);
}

void PlayUI::HideShallowWaterWarning() {
    SetActive(ShallowWaterWarningNotification, false);
}

// The notice closes itself through a delayed call, so callers need not hide it.
void PlayUI::NoAdAvailable() {
    SetActive(NoAdAvailablePanel, true);
    Invoke([this] { DeactiveNoAdPanel(); }, 3.0);
}

// Also registered as an operation, so the notice can be closed before its delay is over; the
// delayed call then finds the panel already off.
void PlayUI::DeactiveNoAdPanel() {
    SetActive(NoAdAvailablePanel, false);
}

}  // namespace qs
