#pragma once
// GameManager: the one object that lives for the whole run and carries the player's state from scene
// to scene: coins, the ship and parking-level catalogue with stored locks, fuel and health, the menu's
// choices, the mode and the settings. Every change goes to the preference store at once.

#include <memory>
#include <optional>

#include "game-state/catalogue_items.h"
#include "platform/scene/component.h"
#include "platform/signal.h"

namespace qs {

class PreferenceStore;

// The settings the game manager applies that other parts carry out (the sound manager connects when it
// wakes). One hub per engine: engine.Shared<SettingsSignals>().
struct SettingsSignals {
    Signal<bool> SoundSetting;  // the sound setting was applied: true on, false off (everything muted)
    Signal<bool> MusicSetting;  // the music setting was applied: true on, false off
};

// The control schemes by their "PlayerControl" codes. The game manager keeps the scheme in force as three
// flags, IsSteeringControl, IsArrowsControl and IsSliderControl, one of them true.
enum class ControlScheme : int { Steering = 0, Arrows = 1, Slider = 2 };

// The scheme of a stored or pressed code; none for a code outside 0 to 2.
std::optional<ControlScheme> ControlSchemeOfCode(int code);

class GameManager : public ComponentOf<GameManager> {
public:
    static constexpr const char* kClassName = "GameManager";
    static void Describe(ClassBuilder<GameManager>& c);

    // The live manager: the registered one, else the first found in the loaded scenes (then registered
    // and kept across loads); nullptr when there is none.
    static GameManager* Instance();

    VehicleList ShipsDataList;        // the five ships with stored lock, fuel and health
    CargoJobList CargoJobsDataList;   // declared only
    LevelList ParkingLevelsDataList;  // the fifteen levels with stored locks
    bool IsGameFirstLoop = true;      // until the loading scene has run once
    bool IsRewardedVideoAvailable = false;
    bool IsVideoRewardEarned = false;
    bool IsCurrencyUpdated = false;     // raised by every coin change; the menu clears it
    int Currency = 0;                   // mirrored in "Curreny"
    int SelectedShipIndex = 0;          // mirrored in "SelectedTruck"
    int SelectedPortIndex = 0;          // 0 to 7, not stored
    int SelectedParkingLevelIndex = 0;  // position of the last open level
    int GameStartCount = 0;             // mirrored in "GameStartCount"
    int rewardedVideoCount = 0;         // declared only
    int RewardedVideoCount = 0;
    std::shared_ptr<VehicleItem> SelectedShip;  // an element of ShipsDataList; empty until the menu sets it
    std::shared_ptr<LevelItem> SelectedLevel;   // an element of ParkingLevelsDataList
    bool IsSteeringControl = false;             // exactly one of the three control flags is true: the
    bool IsSliderControl = false;               // scheme in force (SetControlScheme); read them through
    bool IsArrowsControl = true;                // ChosenControlScheme
    bool IsMusicOn = false;
    bool IsSoundOn = false;
    bool IsGamePaused = false;
    bool IsGameEnded = false;  // a parking level has been won or lost
    bool IsGameLoaded = false;
    bool IsParkingMode = false;     // false harbour mode, true parking mode
    bool IsNextLevelClick = false;  // declared only

    // The scheme the flags choose, in the settings panel's order: steering, then arrows, then slider (the
    // driver may set the flags one by one); none while no flag is set.
    std::optional<ControlScheme> ChosenControlScheme() const;
    // Sets the flags for `scheme`: its own true, the other two false. Stores nothing.
    void SetControlScheme(ControlScheme scheme);

    // A fuel or hull level as the game can use it, whatever a hand-edited or damaged store held: NaN
    // reads as an absent key (1, full), anything else is held to 0 to 1.
    static float ReadableLevel(float stored);

    void UpdateCurrencyStatus(int value);
    void UpdateSelectedShipIndex(int index);
    void UpdateFuelAmount(float fuel);
    void UpdateHealthAmount(float heath);
    void UpdatePlayerControls(int value);
    void UpdateQualitySettings(int value);
    void UpdateSoundSettings(int value);
    void UpdateMusicSettings(int value);
    void TutorialSkipped();
    int GetTutorialStatus();

    // The start-up steps, in this order.
    void SetData();
    void SetShipsLockedStatus();
    void SetSettingsData();

    void Awake() override;
    void Start() override;

private:
    PreferenceStore& Prefs() const;
    void ApplyControlScheme(int value);
    void ApplySound(int value);
    void ApplyMusic(int value);
};

}  // namespace qs
