#pragma once
// MenuTopBar: the strip along the top of the menu, on /Canvas/TopBar (prefab MenuTopBar): the player's
// coin balance and the control that plays a rewarded video for coins. It is what asks for the menu's
// videos, so it is what hears how they went (RewardedVideoRoutes::Menu, from when it wakes) and hands the
// outcome to the notices.
//
// Coins: every frame the bar polls GameManager.IsCurrencyUpdated (raised by every coin change) and
// redraws TotalCoins from the stored "Curreny", so a change made anywhere (a video reward, the calendar)
// shows on the next frame; a purchase in the showroom redraws it at once (ShowCoins).
//
// With no sound device the bar has the notices say so, once a run, when no panel in front hides it.

#include "ads/rewarded_video_routes.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class MenuNotices;

class MenuTopBar : public ComponentOf<MenuTopBar> {
public:
    static constexpr const char* kClassName = "MenuTopBar";
    static void Describe(ClassBuilder<MenuTopBar>& c);

    Handle<Text> TotalCoins;      // the player's coin balance
    Handle<MenuNotices> Notices;  // where a video's outcome is told (set on the scene's instance)

    // TotalCoins from the stored balance.
    void ShowCoins();
    void OnWatchAdClick();

    void Awake() override;
    void Update() override;

private:
    void OnRewardedVideo(VideoOutcome outcome);
};

}  // namespace qs
