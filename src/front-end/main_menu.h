#pragma once
// MainMenu: the controller of the "MainMenu" scene. It comes up with the stored ship on display, keeps
// the coin display in step with the game manager, shows short notifications, and runs every panel of the
// menu. Its operations are split by panel group across files:
//   main_menu.cpp           fields, waking, the coin display, notifications, panel switching, back codes
//   main_menu_showroom.cpp  the ship showroom: browsing, stat bars, buying
//   main_menu_modes.cpp     modes, ports, parking levels and the loading routine into "GamePlay"
//   main_menu_settings.cpp  the settings panel, the outside links and the watch-ad control
//
// The ships stand in the scene at their own places; showing one only gives the menu camera that ship's
// viewpoint as its target. What the menu leaves in the game manager for the gameplay scene:
// SelectedShip (an unlocked ship), IsParkingMode, SelectedPortIndex and SelectedLevel.

#include <string>
#include <vector>

#include "ads/cp_popup_ad.h"
#include "ads/rewarded_video_routes.h"
#include "ambience/camera_look_at_target.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"

namespace qs {

class MainMenu : public ComponentOf<MainMenu> {
public:
    static constexpr const char* kClassName = "MainMenu";
    static void Describe(ClassBuilder<MainMenu>& c);
    // The live controller of the loaded menu scene; nullptr once that scene has gone.
    static MainMenu* Instance();

    // Showroom (all set in the scene)
    Handle<GameObject> MainMenuPanel;              // the first panel: play, settings and the links
    Handle<GameObject> ShipSelectionPanel;         // the showroom
    Handle<GameObject> PlayButtonOnShipSelection;  // on to the modes; shown only for an unlocked ship
    Handle<GameObject> BuyButtonOnShipSelection;   // buys the ship on display; shown only for a locked one
    Handle<Text> ShipPriceText;                    // price of the locked ship on display
    Handle<Text> TotalCoins;                       // the player's coin balance
    Handle<Image> SpeedFillBar;                    // speed rating, fill 0 to 1
    Handle<Image> LengthFillBar;                   // length rating, fill 0 to 1
    Handle<Image> WeightFillBar;                   // weight rating, fill 0 to 1
    Handle<Text> SpeedText;                        // speed fill times 100
    Handle<Text> LengthText;                       // length fill times 1000
    Handle<Text> WeightText;                       // weight fill times 100
    std::vector<Handle<GameObject>> ShipsView;     // one camera viewpoint per catalogue ship, in order
    Handle<CameraLookAtTarget> MainCamera;         // the menu camera; showing a ship sets its Target
    Handle<GameObject> NotificationsPanel;         // its direct children are the messages
    Handle<GameObject> NewShipUnlockMsg;           // a ship was unlocked with coins
    Handle<GameObject> EarnedCoinsMsg;             // coins were earned from a video
    Handle<GameObject> NoAdAvailableMsg;           // no video was available
    std::string EaseInwards = "OutBack";           // ease of the scale-in: Linear, InQuad, OutQuad, ...

    // Modes, ports and parking levels (all set in the scene)
    Handle<GameObject> ModeSelectionPanel;   // harbour mode or parking mode
    Handle<GameObject> PortSelectionPanel;   // one control per port
    Handle<GameObject> LevelSelectionPanel;  // the level controls and a play control
    Handle<GameObject> LoadingPanel;         // covers the menu while the loading routine runs
    Handle<GameObject> DailyRewardPanel;     // the daily-reward calendar's panel; back code 5 closes it
    std::vector<Handle<GameObject>> ParkingLevels;  // one control per parking level, in catalogue order
    Handle<CPPopUpAd> cppopUpAd;                    // the cross-promotion pop-up view of the menu, if any

    // Settings (all set in the scene)
    Handle<GameObject> SettingsPanel;  // the settings overlay
    Handle<GameObject> SteeringGlow;   // control scheme: steering wheel chosen
    Handle<GameObject> ArrowsGlow;     // control scheme: arrow buttons chosen
    Handle<GameObject> SliderGlow;     // control scheme: rudder slider chosen
    Handle<GameObject> LowGlow;        // graphics quality 0 chosen
    Handle<GameObject> MidGlow;        // graphics quality 1 chosen
    Handle<GameObject> HighGlow;       // graphics quality 2 chosen
    Handle<GameObject> SoundOn;        // shown while the sound setting is on
    Handle<GameObject> SoundOff;       // shown while the sound setting is off
    Handle<GameObject> MusicOn;        // shown while the music setting is on
    Handle<GameObject> MusicOff;       // shown while the music setting is off

    // Waking, the coin display, notifications (main_menu.cpp)
    void SetData();
    void ShowNotificationWithScale(GameObject& message);
    // The same for a message named by its path ("" or an unknown path does nothing): the form that
    // scene controls and the driver use, since operations take plain values only.
    void ShowNotificationWithScale(std::string path);
    // A rewarded video's outcome, from the ad manager: the earned-coins or the no-ad message.
    void OnRewardedVideo(VideoOutcome outcome);
    void HideNotifications();
    void ShowNotificationWithScaleAction(GameObject& message);
    void ShowNotificationWithScaleAction(std::string path);
    void AdjustPanel(GameObject* InObj, GameObject* OutObj);
    void OnBackClick(int b);
    void OnExitClick();

    // Showroom (main_menu_showroom.cpp)
    void SetViewContents();
    void ShowShip();
    void OnShipSelectionLeftArrowButtonClicked();
    void OnShipSelectionRightArrowButtonClicked();
    void UpdateSelectedTruckIndex(int value);
    void OnBuyShipButtonClicked();

    // Modes, ports and levels (main_menu_modes.cpp)
    void OnPlayClick();
    void OnShipSelectionPlayClick();
    void OnModeSelectionClick(int m);
    void CheckLevelsStatus();
    void GetMaxParkingLevelUnlockedIndex();
    void OnParkingLevelButtonClick(int level);
    void OnLevelSelectionPlayButtonClick();
    void OnPortSelectionButtonClick(int P);
    Routine Loading();

    // Settings and links (main_menu_settings.cpp)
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
    int ShownShipIndex() const { return SelectedShipIndex; }
    int PreselectedLevelIndex() const { return MaxParkingLevelUnlockedIndex; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowCoins();
    // DailyRewardPanel, or the live calendar's panel when the one wired in this scene has gone.
    GameObject* CalendarPanel() const;
    void StartLoading();

    int SelectedShipIndex = 0;             // the ship on display, an index into ShipsDataList
    bool IsPopUpAdShown = false;           // the pop-up has been opened in this menu visit
    int MaxParkingLevelUnlockedIndex = 0;  // the last open level before the first locked one
};

// Click sound of every menu control: the sound manager's, when there is one.
void PlayMenuClick();
// Shows or hides an object a handle names; nothing when it names nothing.
void SetShown(const Handle<GameObject>& object, bool value);

}  // namespace qs
