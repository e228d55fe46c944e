#pragma once
// MenuNotices: the menu's short messages, on /Canvas/NotificationsPanel (prefab MenuNotifications). Its
// direct children are the messages; showing one shows the panel too, and every showing schedules its own
// hide of the whole panel 3 s later.

#include <string>

#include "ads/rewarded_video_routes.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class MenuNotices : public ComponentOf<MenuNotices> {
public:
    static constexpr const char* kClassName = "MenuNotices";
    static void Describe(ClassBuilder<MenuNotices>& c);

    Handle<GameObject> NewShipUnlockMsg;  // a ship was unlocked with coins
    Handle<GameObject> EarnedCoinsMsg;    // coins were earned from a video
    Handle<GameObject> NoAdAvailableMsg;  // no video was available
    std::string EaseInwards = "OutBack";  // ease of the scale-in: Linear, InQuad, OutQuad, InOutQuad, OutBack

    void ShowNotificationWithScale(GameObject& message);
    // The same for a message named by its path ("" or an unknown path does nothing): the form that
    // scene controls and the driver use, since operations take plain values only.
    void ShowNotificationWithScale(std::string path);
    void HideNotifications();
    void ShowNotificationWithScaleAction(GameObject& message);
    void ShowNotificationWithScaleAction(std::string path);
    // A rewarded video's outcome in the menu: the earned-coins or the no-ad message.
    void ShowVideoOutcome(VideoOutcome outcome);
};

}  // namespace qs
