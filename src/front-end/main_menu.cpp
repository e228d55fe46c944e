/*
 * Runs the menu scene's controller as a thin layer over its panels: an operation or field access
 * on MainMenu looks up the component on the panel object concerned and hands the work to it. The
 * lookups are made afresh on each call and nothing is cached, so a panel that has gone turns the
 * forward into a no-op. Awake publishes the static instance before it fills the settings and the
 * showroom, and Start then wakes the daily calendar's view. Back codes run through a small table
 * of panel pairs, except the calendar's, whose panel may belong to an object that outlives this
 * scene.
 */
#include "front-end/main_menu.h"

#include <vector>

#include "front-end/daily_rewards_interface.h"
#include "front-end/menu_home.h"
#include "front-end/menu_loading.h"
#include "front-end/menu_modes.h"
#include "front-end/menu_notices.h"
#include "front-end/menu_panels.h"
#include "front-end/menu_settings.h"
#include "front-end/menu_showroom.h"
#include "front-end/menu_top_bar.h"
#include "platform/engine.h"

namespace qs {

namespace {
// Written by Awake and read through Instance(). Being a handle and not a raw pointer, it can be
// asked after the menu is gone and then yields null.
Handle<MainMenu> s_instance;

// The common lookup behind the panel accessors: handle to object, object to component. Null comes
// back both when the object is missing and when it lacks a P, so callers need a single check.
template <class P>
P* PanelOn(const Handle<GameObject>& panel) {
    GameObject* o = panel.Get();
    return o != nullptr ? o->GetComponent<P>() : nullptr;
}

// Declared without a body because it is named only inside decltype: overload deduction takes M out
// of a pointer to member, and nothing is ever called. A real call would fail at link time.
template <class P, class M>
M FieldTypeOf(M P::*);

// Lists a panel's field in MainMenu's table under `name`: `Panel` finds the panel, `Field` is its field
// (while the panel is missing, reads find nothing and writes are dropped).
template <auto Panel, auto Field>
void Forward(ClassBuilder<MainMenu>& c, std::string name) {
    using M = decltype(FieldTypeOf(Field));
    // The lambda captures nothing, since Panel and Field are template arguments; the panel is
    // found when the accessor runs, not when the table is built. For "SpeedText" it calls
    // m.Stats() and returns the address of that component's SpeedText, or null while there is no
    // showroom.
    c.template FieldIn<M>(std::move(name), [](MainMenu& m) -> M* {
        auto* panel = (m.*Panel)();
        return panel != nullptr ? &(panel->*Field) : nullptr;
    });
}

// The back codes as panel switches: show `in` (when given), hide `out`.
struct BackSwitch {
    // Compared with the number a back control passes to OnBackClick.
    int code;
    // Null when nothing has to be shown again, as for the settings, which only get hidden.
    Handle<GameObject> MainMenu::*in;
    // Must be set in every row: OnBackClick applies it without a null check. The panel it names
    // may still be absent at run time.
    Handle<GameObject> MainMenu::*out;
};
// Members are stored, not panels, so one constant table serves whichever menu instance is live and
// reads its handles at the moment of the click. The calendar has no row because its panel may have
// to come from the calendar object and not from a field of the menu.
const BackSwitch kBackSwitches[] = {
    {MenuBackCode::kShowroom, &MainMenu::MainMenuPanel, &MainMenu::ShipSelectionPanel},
    {MenuBackCode::kPorts, &MainMenu::ModeSelectionPanel, &MainMenu::PortSelectionPanel},
    {MenuBackCode::kSettings, nullptr, &MainMenu::SettingsPanel},
    {MenuBackCode::kLevels, &MainMenu::ModeSelectionPanel, &MainMenu::LevelSelectionPanel},
    {MenuBackCode::kModes, &MainMenu::ShipSelectionPanel, &MainMenu::ModeSelectionPanel},
};
}  // namespace

// The strings here are the names by which scenes and scripts reach the menu, so renaming a C++
// member is harmless but changing its string breaks them. A forwarded field needs both an accessor
// of MainMenu and a member of the component that accessor returns.
void MainMenu::Describe(ClassBuilder<MainMenu>& c) {
    // In the order the menu has always listed them; the panels' own fields are read through the panels.
    c.Field("MainMenuPanel", &MainMenu::MainMenuPanel);
    c.Field("ShipSelectionPanel", &MainMenu::ShipSelectionPanel);
    Forward<&MainMenu::Showroom, &MenuShowroom::PlayButtonOnShipSelection>(c, "PlayButtonOnShipSelection");
    Forward<&MainMenu::Showroom, &MenuShowroom::BuyButtonOnShipSelection>(c, "BuyButtonOnShipSelection");
    Forward<&MainMenu::Showroom, &MenuShowroom::ShipPriceText>(c, "ShipPriceText");
    Forward<&MainMenu::Bar, &MenuTopBar::TotalCoins>(c, "TotalCoins");
    // The ship figures hang one step deeper than the other forwards: Stats() goes through the
    // showroom first, so these six fields vanish with either of the two.
    Forward<&MainMenu::Stats, &ShipStats::SpeedFillBar>(c, "SpeedFillBar");
    Forward<&MainMenu::Stats, &ShipStats::LengthFillBar>(c, "LengthFillBar");
    Forward<&MainMenu::Stats, &ShipStats::WeightFillBar>(c, "WeightFillBar");
    Forward<&MainMenu::Stats, &ShipStats::SpeedText>(c, "SpeedText");
    Forward<&MainMenu::Stats, &ShipStats::LengthText>(c, "LengthText");
    Forward<&MainMenu::Stats, &ShipStats::WeightText>(c, "WeightText");
    Forward<&MainMenu::Showroom, &MenuShowroom::ShipsView>(c, "ShipsView");
    Forward<&MainMenu::Showroom, &MenuShowroom::MainCamera>(c, "MainCamera");
    c.Field("NotificationsPanel", &MainMenu::NotificationsPanel);
    Forward<&MainMenu::Notices, &MenuNotices::NewShipUnlockMsg>(c, "NewShipUnlockMsg");
    Forward<&MainMenu::Notices, &MenuNotices::EarnedCoinsMsg>(c, "EarnedCoinsMsg");
    Forward<&MainMenu::Notices, &MenuNotices::NoAdAvailableMsg>(c, "NoAdAvailableMsg");
    Forward<&MainMenu::Notices, &MenuNotices::EaseInwards>(c, "EaseInwards");
    c.Field("ModeSelectionPanel", &MainMenu::ModeSelectionPanel);
    c.Field("PortSelectionPanel", &MainMenu::PortSelectionPanel);
    c.Field("LevelSelectionPanel", &MainMenu::LevelSelectionPanel);
    c.Field("LoadingPanel", &MainMenu::LoadingPanel);
    c.Field("DailyRewardPanel", &MainMenu::DailyRewardPanel);
    Forward<&MainMenu::Levels, &MenuLevels::ParkingLevels>(c, "ParkingLevels");
    Forward<&MainMenu::Showroom, &MenuShowroom::cppopUpAd>(c, "cppopUpAd");
    c.Field("SettingsPanel", &MainMenu::SettingsPanel);
    Forward<&MainMenu::Settings, &MenuSettings::SteeringGlow>(c, "SteeringGlow");
    Forward<&MainMenu::Settings, &MenuSettings::ArrowsGlow>(c, "ArrowsGlow");
    Forward<&MainMenu::Settings, &MenuSettings::SliderGlow>(c, "SliderGlow");
    Forward<&MainMenu::Settings, &MenuSettings::LowGlow>(c, "LowGlow");
    Forward<&MainMenu::Settings, &MenuSettings::MidGlow>(c, "MidGlow");
    Forward<&MainMenu::Settings, &MenuSettings::HighGlow>(c, "HighGlow");
    Forward<&MainMenu::Settings, &MenuSettings::SoundOn>(c, "SoundOn");
    Forward<&MainMenu::Settings, &MenuSettings::SoundOff>(c, "SoundOff");
    Forward<&MainMenu::Settings, &MenuSettings::MusicOn>(c, "MusicOn");
    Forward<&MainMenu::Settings, &MenuSettings::MusicOff>(c, "MusicOff");
    Forward<&MainMenu::Showroom, &MenuShowroom::SelectedShipIndex>(c, "SelectedShipIndex");
    Forward<&MainMenu::Showroom, &MenuShowroom::IsPopUpAdShown>(c, "IsPopUpAdShown");
    Forward<&MainMenu::Levels, &MenuLevels::MaxParkingLevelUnlockedIndex>(c, "MaxParkingLevelUnlockedIndex");
    c.Field("TopBar", &MainMenu::TopBar);

    c.Op("SetData", &MainMenu::SetData);
    // The name is overloaded, so the cast is needed to pick a member. The string version is the
    // one listed here, taking a path; the version taking a GameObject reference is for C++
    // callers.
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
    // Returns nothing in spite of its name; the index itself is read from the field
    // MaxParkingLevelUnlockedIndex or through PreselectedLevelIndex().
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
    // A static entry, so the live menu can be asked for without already holding one.
    c.Static("Instance", [] { return MainMenu::Instance(); });
}

// A menu whose object is queued for destruction can still be reached through its handle, so that
// case is tested separately and reported as no menu. Callers must accept null.
MainMenu* MainMenu::Instance() {
    MainMenu* live = s_instance.Get();
    return live != nullptr && !live->gameObject().IsDestroyQueued() ? live : nullptr;
}

MenuHome* MainMenu::Home() const {
    return PanelOn<MenuHome>(MainMenuPanel);
}
MenuShowroom* MainMenu::Showroom() const {
    return PanelOn<MenuShowroom>(ShipSelectionPanel);
}
// Either step can fail: no showroom, or a showroom whose Stats handle is empty. Both give null.
ShipStats* MainMenu::Stats() const {
    MenuShowroom* showroom = Showroom();
    return showroom != nullptr ? showroom->Stats.Get() : nullptr;
}
MenuModes* MainMenu::Modes() const {
    return PanelOn<MenuModes>(ModeSelectionPanel);
}
MenuPorts* MainMenu::Ports() const {
    return PanelOn<MenuPorts>(PortSelectionPanel);
}
MenuLevels* MainMenu::Levels() const {
    return PanelOn<MenuLevels>(LevelSelectionPanel);
}
MenuSettings* MainMenu::Settings() const {
    return PanelOn<MenuSettings>(SettingsPanel);
}
MenuNotices* MainMenu::Notices() const {
    return PanelOn<MenuNotices>(NotificationsPanel);
}
MenuLoading* MainMenu::Loader() const {
    return PanelOn<MenuLoading>(LoadingPanel);
}
MenuTopBar* MainMenu::Bar() const {
    return PanelOn<MenuTopBar>(TopBar);
}

// The instance is set before the two data calls, so panel code they reach can already find this
// menu through Instance(). Clearing the shared panel stack matters because it lives in the engine
// and still holds entries from the last visit.
void MainMenu::Awake() {
    engine().clock().timeScale = 1.0;
    s_instance = this;
    engine().Shared<MenuShared>().panels.Clear();  // a new visit: nothing has been opened yet
    SetSettingsData();
    SetData();
}

void MainMenu::Start() {
    // Back in the menu: the live calendar (kept across scenes) shows its panel again by its own rule.
    DailyRewards* calendar = DailyRewards::Instance();
    // The view is looked up on the calendar's own object, where it sits beside DailyRewards, and
    // not through this scene's DailyRewardPanel.
    if (auto* view =
            calendar != nullptr ? calendar->gameObject().GetComponent<DailyRewardsInterface>() : nullptr) {
        // A view that has not started yet is left alone here; only one that is already running,
        // such as one carried over from an earlier scene, gets the call. The arguments report a
        // start-up without error and with no message.
        if (view->HasStarted()) {
            view->OnInitialize(false, "");
        }
    }
}

void MainMenu::OnDestroy() {
    // The calendar's panel travels with the calendar across scenes; it belongs on the menu only.
    if (GameObject* panel = CalendarPanel()) {
        // Without this a panel belonging to a surviving calendar would stay visible over the next
        // scene.
        panel->SetActive(false);
    }
}

// Tries the panel wired in this scene first, then the live calendar's canvas. The result is null
// when neither can be found, so each caller checks it before use.
GameObject* MainMenu::CalendarPanel() const {
    // A panel queued for destruction counts as gone already; otherwise a reloaded menu could
    // switch the doomed copy and leave the visible one untouched.
    if (GameObject* panel = DailyRewardPanel.Get(); panel != nullptr && !panel->IsDestroyQueued()) {
        return panel;
    }
    // The calendar survives scene loads, and a reloaded menu's copy of it destroys itself as it wakes:
    // then the panel is the live calendar's own.
    DailyRewards* calendar = DailyRewards::Instance();
    // Each link is checked in turn: calendar, view, canvas.
    auto* view = calendar != nullptr ? calendar->gameObject().GetComponent<DailyRewardsInterface>() : nullptr;
    return view != nullptr ? view->canvas.Get() : nullptr;
}

// ---------------------------------------------------------------- what the menu does itself

void MainMenu::SetData() {
    // The two parts are independent: a missing showroom does not keep the coins from being shown.
    if (MenuShowroom* showroom = Showroom()) {
        showroom->SetData();
    }
    if (MenuTopBar* bar = Bar()) {
        bar->ShowCoins();
    }
}

// The order matters if both arguments are the same object: it is switched on, then off, and ends
// hidden.
void MainMenu::AdjustPanel(GameObject* InObj, GameObject* OutObj) {
    if (InObj != nullptr) {
        InObj->SetActive(true);
    }
    if (OutObj != nullptr) {
        OutObj->SetActive(false);
    }
}

// For example, MenuBackCode::kPorts matches the row that shows ModeSelectionPanel, hides
// PortSelectionPanel and makes the stack forget the latter. An unknown code matches no row and
// changes no panel.
void MainMenu::OnBackClick(int b) {
    PanelStack& panels = engine().Shared<MenuShared>().panels;
    for (const BackSwitch& s : kBackSwitches) {
        if (s.code == b) {
            GameObject* out = (this->*s.out).Get();
            // The null test must come before the member pointer is applied, since applying a null
            // one is undefined. AdjustPanel then copes with a panel that is missing from the
            // scene.
            AdjustPanel(s.in != nullptr ? (this->*s.in).Get() : nullptr, out);
            if (out != nullptr) {
                // Forget takes a reference, hence the check above. Only the hidden panel is
                // reported to the stack; the one shown again is not added here.
                panels.Forget(*out);
            }
        }
    }
    // Handled outside the table and without touching the panel stack.
    if (b == MenuBackCode::kCalendar) {
        if (GameObject* panel = CalendarPanel()) {
            panel->SetActive(false);
        }
    }
    // Reached for every code, whether or not a panel was switched.
    PlayMenuClick();
}

// ---------------------------------------------------------------- forwards to the panels

void MainMenu::ShowNotificationWithScale(GameObject& message) {
    if (MenuNotices* notices = Notices()) {
        notices->ShowNotificationWithScale(message);
    }
}
// The path is handed on as it came; finding the message object is left to the notices panel.
void MainMenu::ShowNotificationWithScale(std::string path) {
    if (MenuNotices* notices = Notices()) {
        notices->ShowNotificationWithScale(std::move(path));
    }
}
void MainMenu::HideNotifications() {
    if (MenuNotices* notices = Notices()) {
        notices->HideNotifications();
    }
}
void MainMenu::ShowNotificationWithScaleAction(GameObject& message) {
    if (MenuNotices* notices = Notices()) {
        notices->ShowNotificationWithScaleAction(message);
    }
}
void MainMenu::ShowNotificationWithScaleAction(std::string path) {
    if (MenuNotices* notices = Notices()) {
        notices->ShowNotificationWithScaleAction(std::move(path));
    }
}
void MainMenu::OnExitClick() {
    if (MenuHome* home = Home()) {
        home->OnExitClick();
    }
}

void MainMenu::SetViewContents() {
    if (MenuShowroom* showroom = Showroom()) {
        showroom->SetViewContents();
    }
}
void MainMenu::ShowShip() {
    if (MenuShowroom* showroom = Showroom()) {
        showroom->ShowShip();
    }
}
void MainMenu::OnShipSelectionLeftArrowButtonClicked() {
    if (MenuShowroom* showroom = Showroom()) {
        showroom->OnShipSelectionLeftArrowButtonClicked();
    }
}
void MainMenu::OnShipSelectionRightArrowButtonClicked() {
    if (MenuShowroom* showroom = Showroom()) {
        showroom->OnShipSelectionRightArrowButtonClicked();
    }
}
// The value goes through unchecked, so any limit on it is the showroom's to keep. The same holds
// for the mode, level, port, control and graphics numbers forwarded below.
void MainMenu::UpdateSelectedTruckIndex(int value) {
    if (MenuShowroom* showroom = Showroom()) {
        showroom->UpdateSelectedTruckIndex(value);
    }
}
void MainMenu::OnBuyShipButtonClicked() {
    if (MenuShowroom* showroom = Showroom()) {
        showroom->OnBuyShipButtonClicked();
    }
}

void MainMenu::OnPlayClick() {
    if (MenuHome* home = Home()) {
        home->OnPlayClick();
    }
}
void MainMenu::OnShipSelectionPlayClick() {
    if (MenuShowroom* showroom = Showroom()) {
        showroom->OnShipSelectionPlayClick();
    }
}
void MainMenu::OnModeSelectionClick(int m) {
    if (MenuModes* modes = Modes()) {
        modes->OnModeSelectionClick(m);
    }
}
void MainMenu::CheckLevelsStatus() {
    if (MenuLevels* levels = Levels()) {
        levels->CheckLevelsStatus();
    }
}
void MainMenu::GetMaxParkingLevelUnlockedIndex() {
    if (MenuLevels* levels = Levels()) {
        levels->GetMaxParkingLevelUnlockedIndex();
    }
}
void MainMenu::OnParkingLevelButtonClick(int level) {
    if (MenuLevels* levels = Levels()) {
        levels->OnParkingLevelButtonClick(level);
    }
}
void MainMenu::OnLevelSelectionPlayButtonClick() {
    if (MenuLevels* levels = Levels()) {
        levels->OnLevelSelectionPlayButtonClick();
    }
}
void MainMenu::OnPortSelectionButtonClick(int P) {
    if (MenuPorts* ports = Ports()) {
        ports->OnPortSelectionButtonClick(P);
    }
}

void MainMenu::SetSettingsData() {
    if (MenuSettings* settings = Settings()) {
        settings->SetSettingsData();
    }
}
// Opening and closing have different owners: the home panel opens the settings, the settings panel
// closes itself. Closing therefore still works when the home panel is missing.
void MainMenu::OnSettingsButtonClick() {
    if (MenuHome* home = Home()) {
        home->OnSettingsButtonClick();
    }
}
void MainMenu::OnCloseSettingsButtonClick() {
    if (MenuSettings* settings = Settings()) {
        settings->OnCloseSettingsButtonClick();
    }
}
void MainMenu::OnChangeControlClick(int c) {
    if (MenuSettings* settings = Settings()) {
        settings->OnChangeControlClick(c);
    }
}
void MainMenu::OnChangeGraphicsClick(int g) {
    if (MenuSettings* settings = Settings()) {
        settings->OnChangeGraphicsClick(g);
    }
}
void MainMenu::OnSoundOnOffClick() {
    if (MenuSettings* settings = Settings()) {
        settings->OnSoundOnOffClick();
    }
}
void MainMenu::OnMusicOnOffClick() {
    if (MenuSettings* settings = Settings()) {
        settings->OnMusicOnOffClick();
    }
}
void MainMenu::RateUs() {
    if (MenuHome* home = Home()) {
        home->RateUs();
    }
}
void MainMenu::OnPrivacyClick() {
    if (MenuHome* home = Home()) {
        home->OnPrivacyClick();
    }
}
void MainMenu::OnMoreGamesClick() {
    if (MenuHome* home = Home()) {
        home->OnMoreGamesClick();
    }
}
// Held by the top bar, not by the home panel that takes the other links.
void MainMenu::OnWatchAdClick() {
    if (MenuTopBar* bar = Bar()) {
        bar->OnWatchAdClick();
    }
}

// A missing showroom also gives 0, so a caller cannot tell that case from index 0 being on
// display.
int MainMenu::ShownShipIndex() const {
    MenuShowroom* showroom = Showroom();
    return showroom != nullptr ? showroom->SelectedShipIndex : 0;
}

// Reads the stored index without recomputing it; 0 also stands for a missing levels panel.
int MainMenu::PreselectedLevelIndex() const {
    MenuLevels* levels = Levels();
    return levels != nullptr ? levels->MaxParkingLevelUnlockedIndex : 0;
}

}  // namespace qs
