#pragma once
// MenuNotices: the menu's short messages, on /Canvas/NotificationsPanel (prefab MenuNotifications). Its
// direct children are the messages; showing one shows the panel too, and every showing schedules its own
// hide of the whole panel 3 s later.
//
// Besides the messages of the game's design (a ship unlocked, coins earned, no video), the answers to
// presses that cannot do what they ask: a purchase short of coins (how many are missing, with a video
// to earn some), a locked level (the level whose win opens it), a link that cannot be opened here (and
// one that went to the browser), and a machine with no sound device (once a run). Their texts are the
// scene's: a "{0}" in a message's text is where its number goes. Each answer shows alone: the other
// messages go first.

#include <string>

#include "ads/rewarded_video_routes.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class MenuTopBar;

class MenuNotices : public ComponentOf<MenuNotices> {
public:
    static constexpr const char* kClassName = "MenuNotices";
    static void Describe(ClassBuilder<MenuNotices>& c);

    Handle<GameObject> NewShipUnlockMsg;  // a ship was unlocked with coins
    Handle<GameObject> EarnedCoinsMsg;    // coins were earned from a video
    Handle<GameObject> NoAdAvailableMsg;  // no video was available
    std::string EaseInwards = "OutBack";  // ease of the scale-in: Linear, InQuad, OutQuad, InOutQuad, OutBack

    Handle<GameObject> CoinsNeededMsg;    // a purchase short of coins, with a video to earn some
    Handle<Text> CoinsNeededText;         // its text: CoinsNeededFormat with the coins missing
    std::string CoinsNeededFormat;        // "{0} more coins needed"
    Handle<GameObject> LevelLockedMsg;    // a locked level was pressed
    Handle<Text> LevelLockedText;         // its text: LevelLockedFormat with the level that opens it
    std::string LevelLockedFormat;        // "Win level {0} to open this"
    Handle<GameObject> LinkOpenedMsg;     // a link went to the browser
    Handle<GameObject> LinkNotOpenedMsg;  // a link that cannot be opened here
    Handle<Text> LinkAddressText;         // the address it would open, to type in elsewhere
    Handle<GameObject> NoSoundDeviceMsg;  // no sound device: the game plays silent
    Handle<MenuTopBar> TopBar;            // plays the video a short purchase offers (set in the scene)

    // The answers. Coins and levels are counted as the player counts them (9,800; level 3).
    void ShowCoinsNeeded(int missing);
    void ShowLevelLocked(int openedByLevel);
    void ShowLinkAnswer(bool opened, const std::string& address);
    void ShowNoSoundDevice();
    // The video offered with a short purchase: the top bar's watch-ad control.
    void OnWatchVideoClick();

    void ShowNotificationWithScale(GameObject& message);
    // The same for a message named by its path ("" or an unknown path does nothing): the form that
    // scene controls and the driver use, since operations take plain values only.
    void ShowNotificationWithScale(std::string path);
    void HideNotifications();
    void ShowNotificationWithScaleAction(GameObject& message);
    void ShowNotificationWithScaleAction(std::string path);
    // A rewarded video's outcome in the menu: the earned-coins or the no-ad message.
    void ShowVideoOutcome(VideoOutcome outcome);

private:
    void ShowAlone(const Handle<GameObject>& message);
};

}  // namespace qs
