#pragma once
// Test-only scene controllers named "MainMenu" and "PlayUI": they connect to the ad manager's rewarded
// video routes when they wake, as the game's own do, and write what they would run into a shared journal
// as "Class.Operation" or "Class.Operation argument". Registering one in an engine replaces the game's
// own class of that name there (the registry keeps one class per name).

#include <memory>
#include <string>
#include <vector>

#include "ads/rewarded_video_routes.h"
#include "platform/engine.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs::test {

using Calls = std::vector<std::string>;

inline std::shared_ptr<Calls>& CallSink() {
    static std::shared_ptr<Calls> sink = std::make_shared<Calls>();
    return sink;
}

class MainMenuFixture : public ComponentOf<MainMenuFixture> {
public:
    static constexpr const char* kClassName = "MainMenu";
    static void Describe(ClassBuilder<MainMenuFixture>& c) {
        c.Field("NoAdAvailableMsg", &MainMenuFixture::NoAdAvailableMsg);
        c.Field("EarnedCoinsMsg", &MainMenuFixture::EarnedCoinsMsg);
        c.Op("ShowNotificationWithScale", &MainMenuFixture::ShowNotificationWithScale);
        c.Static("Instance", [] { return s_instance.Get(); });
    }

    Handle<GameObject> NoAdAvailableMsg;  // the no-ad message panel
    Handle<GameObject> EarnedCoinsMsg;    // the earned-coins message panel

    void ShowNotificationWithScale(std::string panelPath) {
        CallSink()->push_back("MainMenu.ShowNotificationWithScale " + panelPath);
    }
    void OnRewardedVideo(VideoOutcome outcome) {
        const GameObject* panel =
            (outcome == VideoOutcome::PaidOut ? EarnedCoinsMsg : NoAdAvailableMsg).Get();
        ShowNotificationWithScale(panel != nullptr ? panel->Path() : "");
    }
    void Awake() override {
        s_instance = this;
        engine().Shared<RewardedVideoRoutes>().Menu.Connect(*this, &MainMenuFixture::OnRewardedVideo);
    }

private:
    static inline Handle<MainMenuFixture> s_instance;
};

class PlayUIFixture : public ComponentOf<PlayUIFixture> {
public:
    static constexpr const char* kClassName = "PlayUI";
    static void Describe(ClassBuilder<PlayUIFixture>& c) {
        c.Field("IsVideoAdCallForParking", &PlayUIFixture::IsVideoAdCallForParking);
        c.Field("IsVideoAdCallForFuel", &PlayUIFixture::IsVideoAdCallForFuel);
        c.Field("IsVideoAdCallForRescue", &PlayUIFixture::IsVideoAdCallForRescue);
        c.Field("IsVideoAdCallForDoubleReward", &PlayUIFixture::IsVideoAdCallForDoubleReward);
        c.Op("NoAdAvailable", &PlayUIFixture::NoAdAvailable);
        c.Op("GoforAutoParkingAfterAd", &PlayUIFixture::GoforAutoParkingAfterAd);
        c.Op("GoforFuelRefillAfterAd", &PlayUIFixture::GoforFuelRefillAfterAd);
        c.Op("GoforRescueAfterAd", &PlayUIFixture::GoforRescueAfterAd);
        c.Op("GoforDoubleReward", &PlayUIFixture::GoforDoubleReward);
        c.Static("Instance", [] { return s_instance.Get(); });
    }

    bool IsVideoAdCallForParking = false;       // a video was asked for the automatic docking
    bool IsVideoAdCallForFuel = false;          // ... for a refuel
    bool IsVideoAdCallForRescue = false;        // ... for a rescue tow
    bool IsVideoAdCallForDoubleReward = false;  // ... for a doubled job reward

    void NoAdAvailable() { Note("NoAdAvailable"); }
    void GoforAutoParkingAfterAd() { Note("GoforAutoParkingAfterAd"); }
    void GoforFuelRefillAfterAd() { Note("GoforFuelRefillAfterAd"); }
    void GoforRescueAfterAd() { Note("GoforRescueAfterAd"); }
    void GoforDoubleReward() { Note("GoforDoubleReward"); }
    // As the game's HUD: the service that the ad manager's rule picks from the flags.
    void OnRewardedVideo(VideoOutcome outcome) {
        if (outcome == VideoOutcome::NoVideo) {
            NoAdAvailable();
            return;
        }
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
    void Awake() override {
        s_instance = this;
        engine().Shared<RewardedVideoRoutes>().Hud.Connect(*this, &PlayUIFixture::OnRewardedVideo);
    }

private:
    static void Note(const std::string& op) { CallSink()->push_back("PlayUI." + op); }
    static inline Handle<PlayUIFixture> s_instance;
};

// A controller with a class of the right name that never connects to the routes: it hears nothing.
class PlayUIWithoutInstance : public ComponentOf<PlayUIWithoutInstance> {
public:
    static constexpr const char* kClassName = "PlayUI";
    static void Describe(ClassBuilder<PlayUIWithoutInstance>& c) {
        c.Field("IsVideoAdCallForFuel", &PlayUIWithoutInstance::IsVideoAdCallForFuel);
        c.Op("GoforFuelRefillAfterAd", &PlayUIWithoutInstance::GoforFuelRefillAfterAd);
    }

    bool IsVideoAdCallForFuel = true;  // set, to prove it is not read

    void GoforFuelRefillAfterAd() { CallSink()->push_back("PlayUI.GoforFuelRefillAfterAd"); }
};

}  // namespace qs::test
