#pragma once
// Where the ad manager tells what a rewarded video came to. The scene controllers that ask for videos
// connect here when they wake (the main menu to Menu, the gameplay HUD to Hud) and their connections drop
// with them, so the ad manager neither knows them nor reaches them by name. One hub per engine:
// engine.Shared<RewardedVideoRoutes>().
//
// The ad manager's routing (AdsManager::RewardedVideoAdResult):
//   - no video: Menu hears NoVideo when the menu is there; else Hud hears NoVideo when the HUD is.
//   - paid out: when the menu is there, the ad manager pays the menu's 500 coins and Menu hears PaidOut;
//     then, judged afresh, Hud hears PaidOut when the HUD is there. The HUD runs the service that
//     FirstRequestedService picks from its request flags.

#include "platform/signal.h"

namespace qs {

enum class VideoOutcome {
    NoVideo,  // nothing could be shown: no coins, no service
    PaidOut,  // the video was watched to its end
};

// The HUD's services bought with a video, and the rule that picks one from its request flags: the first
// flag set in the order parking, fuel, rescue, double reward decides; with none set, none.
enum class RewardedService { None, AutoParking, FuelRefill, Rescue, DoubleReward };

constexpr RewardedService FirstRequestedService(bool parking, bool fuel, bool rescue, bool doubleReward) {
    return parking        ? RewardedService::AutoParking
           : fuel         ? RewardedService::FuelRefill
           : rescue       ? RewardedService::Rescue
           : doubleReward ? RewardedService::DoubleReward
                          : RewardedService::None;
}

struct RewardedVideoRoutes {
    Signal<VideoOutcome> Menu;  // the main menu: the no-ad or the earned-coins message
    Signal<VideoOutcome> Hud;   // the gameplay HUD: NoAdAvailable, or the service its flags ask for
};

}  // namespace qs
