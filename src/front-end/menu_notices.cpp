/*
 * Shows the menu's short messages by switching the panel's children on and off. The Show methods
 * write any number or address into a message's text and then pass it to ShowAlone, which clears
 * the other children and ends in ShowNotificationWithScale. That call switches on the panel and
 * the message and sets a timer for HideNotifications, which switches the children and then the
 * panel off again. ShowVideoOutcome goes straight to ShowNotificationWithScale and so leaves other
 * messages as they are.
 */
#include "front-end/menu_notices.h"

#include "front-end/menu_top_bar.h"
#include "game-state/game_texts.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace qs {

namespace {
constexpr double kNotificationSeconds = 3.0;  // how long a notification stays up
constexpr float kScaleInSeconds = 0.2f;       // the scale-in of ShowNotificationWithScaleAction

// The match is exact and case-sensitive. "OutQuad" has no branch of its own: it reaches the last
// return, as does an empty or misspelt name.
Ease EaseByName(const std::string& name) {
    if (name == "Linear") {
        return Ease::Linear;
    }
    if (name == "InQuad") {
        return Ease::InQuad;
    }
    if (name == "InOutQuad") {
        return Ease::InOutQuad;
    }
    if (name == "OutBack") {
        return Ease::OutBack;
    }
    return Ease::OutQuad;
}
}  // namespace

void MenuNotices::Describe(ClassBuilder<MenuNotices>& c) {
    c.Field("NewShipUnlockMsg", &MenuNotices::NewShipUnlockMsg);
    c.Field("EarnedCoinsMsg", &MenuNotices::EarnedCoinsMsg);
    c.Field("NoAdAvailableMsg", &MenuNotices::NoAdAvailableMsg);
    c.Field("EaseInwards", &MenuNotices::EaseInwards);
    c.Field("CoinsNeededMsg", &MenuNotices::CoinsNeededMsg);
    c.Field("CoinsNeededText", &MenuNotices::CoinsNeededText);
    c.Field("CoinsNeededFormat", &MenuNotices::CoinsNeededFormat);
    c.Field("LevelLockedMsg", &MenuNotices::LevelLockedMsg);
    c.Field("LevelLockedText", &MenuNotices::LevelLockedText);
    c.Field("LevelLockedFormat", &MenuNotices::LevelLockedFormat);
    c.Field("LinkOpenedMsg", &MenuNotices::LinkOpenedMsg);
    c.Field("LinkNotOpenedMsg", &MenuNotices::LinkNotOpenedMsg);
    c.Field("LinkAddressText", &MenuNotices::LinkAddressText);
    c.Field("NoSoundDeviceMsg", &MenuNotices::NoSoundDeviceMsg);
    c.Field("TopBar", &MenuNotices::TopBar);
    c.Op("OnWatchVideoClick", &MenuNotices::OnWatchVideoClick);
    // The cast picks the string overload; without it the address of an overloaded method would be
    // ambiguous.
    c.Op("ShowNotificationWithScale",
         static_cast<void (MenuNotices::*)(std::string)>(&MenuNotices::ShowNotificationWithScale))
        .AnswersAs("MainMenu");
    c.Op("HideNotifications", &MenuNotices::HideNotifications).AnswersAs("MainMenu");
    c.Op("ShowNotificationWithScaleAction",
         static_cast<void (MenuNotices::*)(std::string)>(&MenuNotices::ShowNotificationWithScaleAction))
        .AnswersAs("MainMenu");
}

void MenuNotices::ShowNotificationWithScale(GameObject& message) {
    // HideNotifications leaves the panel itself inactive, so switching on the message alone would
    // show nothing.
    gameObject().SetActive(true);
    message.SetActive(true);
    Invoke([this] { HideNotifications(); }, kNotificationSeconds);
}

void MenuNotices::ShowNotificationWithScale(std::string path) {
    if (GameObject* message = path.empty() ? nullptr : world().FindByPath(path)) {
        // The dereferenced pointer selects the GameObject overload, so this does not call itself.
        ShowNotificationWithScale(*message);
    }
}

void MenuNotices::HideNotifications() {
    for (GameObject* child : gameObject().children()) {
        child->SetActive(false);
    }
    gameObject().SetActive(false);
}

void MenuNotices::ShowNotificationWithScaleAction(GameObject& message) {
    // Only the end scale, 1, is given here. The tween starts from the scale the message has at the
    // time, so a message already at 1 does not visibly grow.
    TweenScale(message, glm::vec3(1.0f), kScaleInSeconds, TweenOptions{.ease = EaseByName(EaseInwards)});
}

void MenuNotices::ShowNotificationWithScaleAction(std::string path) {
    if (GameObject* message = path.empty() ? nullptr : world().FindByPath(path)) {
        ShowNotificationWithScaleAction(*message);
    }
}

void MenuNotices::ShowVideoOutcome(VideoOutcome outcome) {
    // Any outcome other than PaidOut gets the no-ad message.
    const Handle<GameObject>& message = outcome == VideoOutcome::PaidOut ? EarnedCoinsMsg : NoAdAvailableMsg;
    if (GameObject* panel = message.Get()) {
        ShowNotificationWithScale(*panel);
    }
}

void MenuNotices::ShowAlone(const Handle<GameObject>& message) {
    GameObject* shown = message.Get();
    // The test comes before the loop, so an empty handle leaves the messages now on screen
    // untouched.
    if (shown == nullptr) {
        return;
    }
    for (GameObject* child : gameObject().children()) {
        if (child != shown) {
            child->SetActive(false);
        }
    }
    ShowNotificationWithScale(*shown);
}

void MenuNotices::ShowCoinsNeeded(int missing) {
    // The text is filled before the panel appears. Without a text object the message is still
    // shown, with whatever wording it holds.
    if (Text* text = CoinsNeededText.Get()) {
        // A shortfall of 9800 goes in as "9,800", so the format "{0} more coins needed" reads
        // "9,800 more coins needed".
        text->text = FillIn(CoinsNeededFormat, GroupedNumber(missing));
    }
    ShowAlone(CoinsNeededMsg);
}

void MenuNotices::ShowLevelLocked(int openedByLevel) {
    if (Text* text = LevelLockedText.Get()) {
        text->text = FillIn(LevelLockedFormat, std::to_string(openedByLevel));
    }
    ShowAlone(LevelLockedMsg);
}

void MenuNotices::ShowLinkAnswer(bool opened, const std::string& address) {
    if (opened) {
        ShowAlone(LinkOpenedMsg);
        return;
    }
    // The address is needed only here, where the player has to open it elsewhere.
    if (Text* text = LinkAddressText.Get()) {
        text->text = address;
    }
    ShowAlone(LinkNotOpenedMsg);
}

void MenuNotices::ShowNoSoundDevice() {
    ShowAlone(NoSoundDeviceMsg);
}

void MenuNotices::OnWatchVideoClick() {
    // Hiding comes first so that it cannot wipe out a message shown in the course of
    // OnWatchAdClick.
    HideNotifications();
    if (MenuTopBar* bar = TopBar.Get()) {
        bar->OnWatchAdClick();
    }
}

}  // namespace qs
