/*
 * Runs the menu controller's life in the scene: it wakes with normal time, takes the instance
 * slot, listens for rewarded-video outcomes, then loads the settings and the selected ship. The
 * coin text is redrawn on waking and whenever the game manager raises its currency flag, which the
 * per-frame update polls and clears. Notifications and back codes work by switching panel objects
 * on and off. The calendar may outlive the scene, so its panel is looked up on each use and hidden
 * when this controller is destroyed.
 */
#include "front-end/main_menu.h"

#include "front-end/daily_rewards_interface.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

namespace {
// Set by each MainMenu as it wakes, so the latest one to wake is the one Instance() reports.
// Nothing here clears it; Instance() relies on the handle reading as null once the controller has
// gone.
Handle<MainMenu> s_instance;

constexpr double kSetViewContentsDelay = 0.1;  // seconds after waking until the showroom is filled
constexpr double kNotificationSeconds = 3.0;   // how long a notification stays up
constexpr float kScaleInSeconds = 0.2f;        // the scale-in of ShowNotificationWithScaleAction

// Maps the scene's EaseInwards string to an ease by exact, case-sensitive match. "OutQuad" has no
// branch of its own: it and any unknown or misspelt name reach the final return, so a bad scene
// value still animates.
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

void PlayMenuClick() {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayButtonClickSound();
    }
}

void SetShown(const Handle<GameObject>& object, bool value) {
    if (GameObject* o = object.Get()) {
        o->SetActive(value);
    }
}

// The strings are the names scene data and controls use, so renaming one breaks scenes that
// mention it, even if the C++ member keeps its name. Private members can be listed because this is
// a member function.
void MainMenu::Describe(ClassBuilder<MainMenu>& c) {
    c.Field("MainMenuPanel", &MainMenu::MainMenuPanel);
    c.Field("ShipSelectionPanel", &MainMenu::ShipSelectionPanel);
    c.Field("PlayButtonOnShipSelection", &MainMenu::PlayButtonOnShipSelection);
    c.Field("BuyButtonOnShipSelection", &MainMenu::BuyButtonOnShipSelection);
    c.Field("ShipPriceText", &MainMenu::ShipPriceText);
    c.Field("TotalCoins", &MainMenu::TotalCoins);
    c.Field("SpeedFillBar", &MainMenu::SpeedFillBar);
    c.Field("LengthFillBar", &MainMenu::LengthFillBar);
    c.Field("WeightFillBar", &MainMenu::WeightFillBar);
    c.Field("SpeedText", &MainMenu::SpeedText);
    c.Field("LengthText", &MainMenu::LengthText);
    c.Field("WeightText", &MainMenu::WeightText);
    c.Field("ShipsView", &MainMenu::ShipsView);
    c.Field("MainCamera", &MainMenu::MainCamera);
    c.Field("NotificationsPanel", &MainMenu::NotificationsPanel);
    c.Field("NewShipUnlockMsg", &MainMenu::NewShipUnlockMsg);
    c.Field("EarnedCoinsMsg", &MainMenu::EarnedCoinsMsg);
    c.Field("NoAdAvailableMsg", &MainMenu::NoAdAvailableMsg);
    c.Field("EaseInwards", &MainMenu::EaseInwards);
    c.Field("ModeSelectionPanel", &MainMenu::ModeSelectionPanel);
    c.Field("PortSelectionPanel", &MainMenu::PortSelectionPanel);
    c.Field("LevelSelectionPanel", &MainMenu::LevelSelectionPanel);
    c.Field("LoadingPanel", &MainMenu::LoadingPanel);
    c.Field("DailyRewardPanel", &MainMenu::DailyRewardPanel);
    c.Field("ParkingLevels", &MainMenu::ParkingLevels);
    c.Field("cppopUpAd", &MainMenu::cppopUpAd);
    c.Field("SettingsPanel", &MainMenu::SettingsPanel);
    c.Field("SteeringGlow", &MainMenu::SteeringGlow);
    c.Field("ArrowsGlow", &MainMenu::ArrowsGlow);
    c.Field("SliderGlow", &MainMenu::SliderGlow);
    c.Field("LowGlow", &MainMenu::LowGlow);
    c.Field("MidGlow", &MainMenu::MidGlow);
    c.Field("HighGlow", &MainMenu::HighGlow);
    c.Field("SoundOn", &MainMenu::SoundOn);
    c.Field("SoundOff", &MainMenu::SoundOff);
    c.Field("MusicOn", &MainMenu::MusicOn);
    c.Field("MusicOff", &MainMenu::MusicOff);
    c.Field("SelectedShipIndex", &MainMenu::SelectedShipIndex);
    c.Field("IsPopUpAdShown", &MainMenu::IsPopUpAdShown);
    c.Field("MaxParkingLevelUnlockedIndex", &MainMenu::MaxParkingLevelUnlockedIndex);

    c.Op("SetData", &MainMenu::SetData);
    // The cast picks the path overload; the bare member name is ambiguous between the GameObject&
    // and string forms. The same applies to ShowNotificationWithScaleAction below.
    c.Op("ShowNotificationWithScale",
         static_cast<void (MainMenu::*)(std::string)>(&MainMenu::ShowNotificationWithScale));
    c.Op("HideNotifications", &MainMenu::HideNotifications);
    c.Op("ShowNotificationWithScaleAction",
         static_cast<void (MainMenu::*)(std::string)>(&MainMenu::ShowNotificationWithScaleAction));
    c.Op("OnBackClick", &MainMenu::OnBackClick);
    c.Op("OnExitClick", &MainMenu::OnExitClick);

    c.Op("SetViewContents", &MainMenu::SetViewContents);
    c.Op("ShowShip", &MainMenu::ShowShip);
    c.Op("OnShipSelectionLeftArrowButtonClicked", &MainMenu::OnShipSelectionLeftArrowButtonClicked);
    c.Op("OnShipSelectionRightArrowButtonClicked", &MainMenu::OnShipSelectionRightArrowButtonClicked);
    c.Op("UpdateSelectedTruckIndex", &MainMenu::UpdateSelectedTruckIndex);
    c.Op("OnBuyShipButtonClicked", &MainMenu::OnBuyShipButtonClicked);

    c.Op("OnPlayClick", &MainMenu::OnPlayClick);
    c.Op("OnShipSelectionPlayClick", &MainMenu::OnShipSelectionPlayClick);
    c.Op("OnModeSelectionClick", &MainMenu::OnModeSelectionClick);
    c.Op("CheckLevelsStatus", &MainMenu::CheckLevelsStatus);
    c.Op("GetMaxParkingLevelUnlockedIndex", &MainMenu::GetMaxParkingLevelUnlockedIndex);
    c.Op("OnParkingLevelButtonClick", &MainMenu::OnParkingLevelButtonClick);
    c.Op("OnLevelSelectionPlayButtonClick", &MainMenu::OnLevelSelectionPlayButtonClick);
    c.Op("OnPortSelectionButtonClick", &MainMenu::OnPortSelectionButtonClick);

    c.Op("SetSettingsData", &MainMenu::SetSettingsData);
    c.Op("OnSettingsButtonClick", &MainMenu::OnSettingsButtonClick);
    c.Op("OnCloseSettingsButtonClick", &MainMenu::OnCloseSettingsButtonClick);
    c.Op("OnChangeControlClick", &MainMenu::OnChangeControlClick);
    c.Op("OnChangeGraphicsClick", &MainMenu::OnChangeGraphicsClick);
    c.Op("OnSoundOnOffClick", &MainMenu::OnSoundOnOffClick);
    c.Op("OnMusicOnOffClick", &MainMenu::OnMusicOnOffClick);
    c.Op("RateUs", &MainMenu::RateUs);
    c.Op("OnPrivacyClick", &MainMenu::OnPrivacyClick);
    c.Op("OnMoreGamesClick", &MainMenu::OnMoreGamesClick);
    c.Op("OnWatchAdClick", &MainMenu::OnWatchAdClick);
    c.Static("Instance", [] { return MainMenu::Instance(); });
}

MainMenu* MainMenu::Instance() {
    MainMenu* live = s_instance.Get();
    // A controller queued for destruction can still be reached through the handle, so it is
    // filtered out here and callers never get one that is about to go.
    return live != nullptr && !live->gameObject().IsDestroyQueued() ? live : nullptr;
}

void MainMenu::Awake() {
    // Invoke counts game time, so a scale left at 0 by an earlier scene would hold back the
    // showroom fill that SetData schedules and the hiding of notifications.
    engine().clock().timeScale = 1.0;
    s_instance = this;
    engine().Shared<RewardedVideoRoutes>().Menu.Connect(*this, &MainMenu::OnRewardedVideo);
    SetSettingsData();
    SetData();
}

void MainMenu::Start() {
    // Back in the menu: the live calendar (kept across scenes) shows its panel again by its own rule.
    DailyRewards* calendar = DailyRewards::Instance();
    if (auto* view =
            calendar != nullptr ? calendar->gameObject().GetComponent<DailyRewardsInterface>() : nullptr) {
        // A view that has not started yet is skipped, because it binds its buttons on starting.
        // Only a calendar carried over from an earlier scene normally passes this test.
        if (view->HasStarted()) {
            view->OnInitialize(false, "");
        }
    }
}

void MainMenu::OnDestroy() {
    // The calendar's panel travels with the calendar across scenes; it belongs on the menu only.
    if (GameObject* panel = CalendarPanel()) {
        panel->SetActive(false);
    }
}

void MainMenu::Update() {
    GameManager* game = GameManager::Instance();
    // The flag is cleared only after the redraw, and the text is read from the preference store.
    // Code that changes the balance must therefore store it before raising the flag, or the old
    // number is shown and the flag is spent.
    if (game != nullptr && game->IsCurrencyUpdated) {
        ShowCoins();
        game->IsCurrencyUpdated = false;
    }
}

void MainMenu::ShowCoins() {
    if (Text* coins = TotalCoins.Get()) {
        coins->text = std::to_string(engine().prefs().GetInt(GameUtils::TAG_CURRENCY, 0));
    }
}

void MainMenu::SetData() {
    if (GameManager* game = GameManager::Instance()) {
        // Without a game manager the index keeps its present value, 0 unless the scene sets it.
        SelectedShipIndex = game->SelectedShipIndex;
    }
    ShowCoins();
    Invoke([this] { SetViewContents(); }, kSetViewContentsDelay);
}

// The message should be a direct child of NotificationsPanel: HideNotifications switches off only
// those children, so a message placed elsewhere would stay up after the 3 seconds.
void MainMenu::ShowNotificationWithScale(GameObject& message) {
    SetShown(NotificationsPanel, true);
    message.SetActive(true);
    Invoke([this] { HideNotifications(); }, kNotificationSeconds);
}

void MainMenu::ShowNotificationWithScale(std::string path) {
    if (GameObject* message = path.empty() ? nullptr : world().FindByPath(path)) {
        ShowNotificationWithScale(*message);
    }
}

void MainMenu::HideNotifications() {
    GameObject* panel = NotificationsPanel.Get();
    if (panel == nullptr) {
        return;
    }
    // The messages are switched off one by one as well as the panel. A child left active would
    // reappear beside the next message as soon as the panel is shown again.
    for (GameObject* child : panel->children()) {
        child->SetActive(false);
    }
    panel->SetActive(false);
}

void MainMenu::OnRewardedVideo(VideoOutcome outcome) {
    // Every outcome other than PaidOut leads to the no-ad message.
    const Handle<GameObject>& message = outcome == VideoOutcome::PaidOut ? EarnedCoinsMsg : NoAdAvailableMsg;
    if (GameObject* panel = message.Get()) {
        ShowNotificationWithScale(*panel);
    }
}

// Only animates the scale to 1 over 0.2 seconds. It neither activates the message or its panel nor
// schedules their hiding, so the message must be shown separately.
void MainMenu::ShowNotificationWithScaleAction(GameObject& message) {
    TweenScale(message, glm::vec3(1.0f), kScaleInSeconds, TweenOptions{.ease = EaseByName(EaseInwards)});
}

void MainMenu::ShowNotificationWithScaleAction(std::string path) {
    if (GameObject* message = path.empty() ? nullptr : world().FindByPath(path)) {
        ShowNotificationWithScaleAction(*message);
    }
}

// Either argument may be null and is then skipped, so a panel missing from the scene does not stop
// the other from switching. The incoming panel is shown before the outgoing one is hidden.
void MainMenu::AdjustPanel(GameObject* InObj, GameObject* OutObj) {
    if (InObj != nullptr) {
        InObj->SetActive(true);
    }
    if (OutObj != nullptr) {
        OutObj->SetActive(false);
    }
}

// Each code names the panel being left. Leaving the modes with 7 shows the showroom, and 1 from
// there shows the main panel; 2 and 6 both lead back to the modes. Codes 3 and 5 close overlays,
// so nothing is shown in their place. An unlisted code such as 4 switches nothing but still plays
// the click.
void MainMenu::OnBackClick(int b) {
    switch (b) {
        case 1:
            AdjustPanel(MainMenuPanel.Get(), ShipSelectionPanel.Get());
            break;
        case 2:
            AdjustPanel(ModeSelectionPanel.Get(), PortSelectionPanel.Get());
            break;
        case 3:
            SetShown(SettingsPanel, false);
            break;
        case 5:
            if (GameObject* panel = CalendarPanel()) {
                panel->SetActive(false);
            }
            break;
        case 6:
            AdjustPanel(ModeSelectionPanel.Get(), LevelSelectionPanel.Get());
            break;
        case 7:
            AdjustPanel(ShipSelectionPanel.Get(), ModeSelectionPanel.Get());
            break;
        default:
            break;
    }
    PlayMenuClick();
}

GameObject* MainMenu::CalendarPanel() const {
    // The queued check matters because a duplicate calendar's panel can still resolve through the
    // handle while its destruction is pending; switching that one would leave the visible panel
    // untouched.
    if (GameObject* panel = DailyRewardPanel.Get(); panel != nullptr && !panel->IsDestroyQueued()) {
        return panel;
    }
    // The calendar survives scene loads, and a reloaded menu's copy of it destroys itself as it wakes:
    // then the panel is the live calendar's own.
    DailyRewards* calendar = DailyRewards::Instance();
    auto* view = calendar != nullptr ? calendar->gameObject().GetComponent<DailyRewardsInterface>() : nullptr;
    // Null when there is no calendar, no view on it or no canvas, so callers must test the result.
    return view != nullptr ? view->canvas.Get() : nullptr;
}

void MainMenu::OnExitClick() {
    engine().log().Write("Exit");
    engine().app().Quit();
}

}  // namespace qs
