#pragma once
// Test-only scene controllers named "MainMenu" and "PlayUI": the fields, operations and static Instance
// that the ad manager reaches by name. Every operation they run is written into a shared journal as
// "Class.Operation" or "Class.Operation argument". Registering one in an engine replaces the game's own
// class of that name there (the registry keeps one class per name).

#include <memory>
#include <string>
#include <vector>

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
    void Awake() override { s_instance = this; }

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
    void Awake() override { s_instance = this; }

private:
    static void Note(const std::string& op) { CallSink()->push_back("PlayUI." + op); }
    static inline Handle<PlayUIFixture> s_instance;
};

// A controller with a class of the right name but no Instance accessor: never alive.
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
