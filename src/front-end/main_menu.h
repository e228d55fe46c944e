#pragma once
// MainMenu: the controller of the "MainMenu" scene, on /MainMenu. The menu's work is done by its panels,
// one component each on its own panel object (front-end/menu_panels.h lists them); MainMenu stays the
// set of operations and fields the game's design names, each forwarding to the panel that holds it, so
// that buttons, QA scripts and the driver (`get`, `set`, `call`, `tap`) reach them as they always have.
// What MainMenu does itself: it wakes the menu (time scale 1, settings pictures, the stored ship, the
// coins), publishes its static Instance (empty once its scene has gone), answers the old numeric back
// codes, and shows and hides the daily-reward calendar's panel as the menu comes and goes.
//
// Its own fields are the panels, set in the scene: MainMenuPanel, ShipSelectionPanel, ModeSelectionPanel,
// PortSelectionPanel, LevelSelectionPanel, SettingsPanel, NotificationsPanel, LoadingPanel, TopBar (each an
// object carrying its panel's component) and DailyRewardPanel (the calendar's panel). Every other field
// of its field table is a panel's own (MainMenu.SpeedText is ShipStats.SpeedText of the showroom's Stats);
// while that panel is missing it reads as empty and takes no writes.
//
// What the menu leaves in the game manager for the gameplay scene: SelectedShip (an unlocked ship),
// IsParkingMode, SelectedPortIndex and SelectedLevel.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class MenuHome;
class MenuLevels;
class MenuLoading;
class MenuModes;
class MenuNotices;
class MenuPorts;
class MenuSettings;
class MenuShowroom;
class MenuTopBar;
class ShipStats;

class MainMenu : public ComponentOf<MainMenu> {
public:
    static constexpr const char* kClassName = "MainMenu";
    static void Describe(ClassBuilder<MainMenu>& c);
    // The live controller of the loaded menu scene; nullptr once that scene has gone.
    static MainMenu* Instance();

    // The panels (all set in the scene)
    Handle<GameObject> MainMenuPanel;        // MenuHome: play, settings and the links
    Handle<GameObject> ShipSelectionPanel;   // MenuShowroom
    Handle<GameObject> ModeSelectionPanel;   // MenuModes: harbour mode or parking mode
    Handle<GameObject> PortSelectionPanel;   // MenuPorts: one control per port
    Handle<GameObject> LevelSelectionPanel;  // MenuLevels: the level controls and a play control
    Handle<GameObject> SettingsPanel;        // MenuSettings: the settings overlay
    Handle<GameObject> NotificationsPanel;   // MenuNotices: its direct children are the messages
    Handle<GameObject> LoadingPanel;         // MenuLoading: covers the menu while the loading routine runs
    Handle<GameObject> TopBar;               // MenuTopBar: the coin balance and the watch-ad control
    Handle<GameObject> DailyRewardPanel;     // the daily-reward calendar's panel; back code 5 closes it

    // The panels' components; nullptr for a panel that is not there.
    MenuHome* Home() const;
    MenuShowroom* Showroom() const;
    ShipStats* Stats() const;  // the showroom's
    MenuModes* Modes() const;
    MenuPorts* Ports() const;
    MenuLevels* Levels() const;
    MenuSettings* Settings() const;
    MenuNotices* Notices() const;
    MenuLoading* Loader() const;
    MenuTopBar* Bar() const;

    // Waking, the coin display, notifications
    void SetData();
    void ShowNotificationWithScale(GameObject& message);
    void ShowNotificationWithScale(std::string path);
    void HideNotifications();
    void ShowNotificationWithScaleAction(GameObject& message);
    void ShowNotificationWithScaleAction(std::string path);
    // Shows InObj, then hides OutObj; either may be null.
    void AdjustPanel(GameObject* InObj, GameObject* OutObj);
    // The old back codes: 1 shows the main panel and hides the showroom, 2 the modes over the ports,
    // 3 hides the settings, 5 the calendar, 6 the modes over the levels, 7 the showroom over the modes;
    // any other code only clicks.
    void OnBackClick(int b);
    void OnExitClick();

    // Showroom
    void SetViewContents();
    void ShowShip();
    void OnShipSelectionLeftArrowButtonClicked();
    void OnShipSelectionRightArrowButtonClicked();
    void UpdateSelectedTruckIndex(int value);
    void OnBuyShipButtonClicked();

    // Modes, ports and levels
    void OnPlayClick();
    void OnShipSelectionPlayClick();
    void OnModeSelectionClick(int m);
    void CheckLevelsStatus();
    void GetMaxParkingLevelUnlockedIndex();
    void OnParkingLevelButtonClick(int level);
    void OnLevelSelectionPlayButtonClick();
    void OnPortSelectionButtonClick(int P);

    // Settings and links
    void SetSettingsData();
    void OnSettingsButtonClick();
    void OnCloseSettingsButtonClick();
    void OnChangeControlClick(int c);
    void OnChangeGraphicsClick(int g);
    void OnSoundOnOffClick();
    void OnMusicOnOffClick();
    void RateUs();
    void OnPrivacyClick();
    void OnMoreGamesClick();
    void OnWatchAdClick();

    // For tests and the driver: the ship on display and the preselected parking level.
    int ShownShipIndex() const;
    int PreselectedLevelIndex() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // DailyRewardPanel, or the live calendar's panel when the one wired in this scene has gone.
    GameObject* CalendarPanel() const;
};

}  // namespace qs
