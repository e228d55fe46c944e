/*
 * Loads the player's stored progress and settings into the live game manager at start, and writes
 * later changes back. Awake claims the single instance; Start, which runs on for the claimed one
 * only, sets the run's flags and then takes three steps: fresh catalogue lists, stored progress
 * laid over them, stored settings applied. After that the Update methods carry changes, setting
 * the member or the part concerned and the matching preference key. Sound and music also go out as
 * signals through the engine's shared SettingsSignals.
 */
#include "game-state/game_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game-state/data_provider.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/single_instance.h"

namespace qs {

namespace {
// Claimed in Awake and compared in Start, so a second copy can tell that it is not the one in
// charge.
Handle<GameManager> s_instance;
}  // namespace

void GameManager::Describe(ClassBuilder<GameManager>& c) {
    c.Field("ShipsDataList", &GameManager::ShipsDataList);
    c.Field("CargoJobsDataList", &GameManager::CargoJobsDataList);
    c.Field("ParkingLevelsDataList", &GameManager::ParkingLevelsDataList);
    c.Field("IsGameFirstLoop", &GameManager::IsGameFirstLoop);
    c.Field("IsRewardedVideoAvailable", &GameManager::IsRewardedVideoAvailable);
    c.Field("IsVideoRewardEarned", &GameManager::IsVideoRewardEarned);
    c.Field("IsCurrencyUpdated", &GameManager::IsCurrencyUpdated);
    c.Field("Currency", &GameManager::Currency);
    c.Field("SelectedShipIndex", &GameManager::SelectedShipIndex);
    c.Field("SelectedPortIndex", &GameManager::SelectedPortIndex);
    c.Field("SelectedParkingLevelIndex", &GameManager::SelectedParkingLevelIndex);
    c.Field("GameStartCount", &GameManager::GameStartCount);
    c.Field("rewardedVideoCount", &GameManager::rewardedVideoCount);
    c.Field("RewardedVideoCount", &GameManager::RewardedVideoCount);
    c.Field("SelectedShip", &GameManager::SelectedShip);
    c.Field("SelectedLevel", &GameManager::SelectedLevel);
    c.Field("IsSteeringControl", &GameManager::IsSteeringControl);
    c.Field("IsSliderControl", &GameManager::IsSliderControl);
    c.Field("IsArrowsControl", &GameManager::IsArrowsControl);
    c.Field("IsMusicOn", &GameManager::IsMusicOn);
    c.Field("IsSoundOn", &GameManager::IsSoundOn);
    c.Field("IsGamePaused", &GameManager::IsGamePaused);
    c.Field("IsGameEnded", &GameManager::IsGameEnded);
    c.Field("IsGameLoaded", &GameManager::IsGameLoaded);
    c.Field("IsParkingMode", &GameManager::IsParkingMode);
    c.Field("IsNextLevelClick", &GameManager::IsNextLevelClick);
    c.Op("UpdateCurrencyStatus", &GameManager::UpdateCurrencyStatus);
    c.Op("UpdateSelectedShipIndex", &GameManager::UpdateSelectedShipIndex);
    c.Op("UpdateFuelAmount", &GameManager::UpdateFuelAmount);
    c.Op("UpdateHealthAmount", &GameManager::UpdateHealthAmount);
    c.Op("UpdatePlayerControls", &GameManager::UpdatePlayerControls);
    c.Op("UpdateQualitySettings", &GameManager::UpdateQualitySettings);
    c.Op("UpdateSoundSettings", &GameManager::UpdateSoundSettings);
    c.Op("UpdateMusicSettings", &GameManager::UpdateMusicSettings);
    c.Op("TutorialSkipped", &GameManager::TutorialSkipped);
    c.Op("GetTutorialStatus", &GameManager::GetTutorialStatus);
    c.Op("SetData", &GameManager::SetData);
    c.Op("SetShipsLockedStatus", &GameManager::SetShipsLockedStatus);
    c.Op("SetSettingsData", &GameManager::SetSettingsData);
    c.Static("Instance", [] { return GameManager::Instance(); });
}

GameManager* GameManager::Instance() {
    return LiveInstance(s_instance);
}

void GameManager::Awake() {
    // A copy in a reloaded scene: the running manager stays, this one never starts.
    ClaimInstance(s_instance, *this);
}

PreferenceStore& GameManager::Prefs() const {
    return engine().prefs();
}

void GameManager::Start() {
    // Without this check a second copy would go on to SetData and raise the stored start count
    // again.
    if (s_instance.Get() != this) {
        return;
    }
    IsGameFirstLoop = true;
    IsRewardedVideoAvailable = false;
    IsVideoRewardEarned = false;
    IsCurrencyUpdated = false;
    // Stands only if the stored code is outside 0 to 2: an absent key reads as 0 in
    // SetSettingsData, which turns this into Steering.
    SetControlScheme(ControlScheme::Arrows);
    RewardedVideoCount = 0;
    SelectedShip.reset();
    IsGamePaused = false;
    IsGameEnded = false;
    IsGameLoaded = false;
    IsParkingMode = false;
    // SetData has to come first: SetShipsLockedStatus walks the lists it fills, and on empty lists
    // no lock, fuel or health would be restored.
    SetData();
    SetShipsLockedStatus();
    SetSettingsData();
}

void GameManager::SetData() {
    // These are new records, so locks, fuel and health are back at the catalogue's values until
    // SetShipsLockedStatus runs again, and a SelectedShip kept from before would no longer be an
    // element of the list.
    ShipsDataList = DataProvider::GetVehiclesDataList();
    ParkingLevelsDataList = DataProvider::GetParkingLevelsDataList();
    PreferenceStore& prefs = Prefs();
    // Clamped, so a stored count of 2147483647 stays there instead of wrapping to a negative
    // number.
    prefs.SetInt(GameUtils::GAME_START_COUNT, AddClamped(prefs.GetInt(GameUtils::GAME_START_COUNT, 0), 1));
    GameStartCount = prefs.GetInt(GameUtils::GAME_START_COUNT, 0);
    engine().app().SetScreenNeverSleeps(true);
}

void GameManager::SetShipsLockedStatus() {
    PreferenceStore& prefs = Prefs();
    Currency = prefs.GetInt(GameUtils::TAG_CURRENCY, 0);
    SelectedShipIndex = prefs.GetInt(GameUtils::SELECTED_SHIP, 0);
    // Currency must already hold the stored balance, because the credit is added to it: 0 + 100
    // gives 100. A player who had spent everything is credited again at the next start; a negative
    // balance is not.
    if (Currency == 0) {
        UpdateCurrencyStatus(GameUtils::START_CURRENCY);
    }
    for (const auto& ship : ShipsDataList) {
        const int locked = prefs.GetInt(ship->Name + GameUtils::TAG_SHIP_LEVEL_LOCKED, 1);
        ship->Fuel = ReadableLevel(prefs.GetFloat(ship->Name + GameUtils::TAG_FUEL, 1.0f));
        ship->Health = ReadableLevel(prefs.GetFloat(ship->Name + GameUtils::TAG_HEALTH, 1.0f));
        // Stored keys only ever open a ship: a value other than 0 leaves IsLocked as the catalogue
        // has it.
        if (locked == 0) {
            ship->IsLocked = false;
        }
    }
    for (const auto& level : ParkingLevelsDataList) {
        if (prefs.GetInt(level->Name + GameUtils::TAG_SHIP_LEVEL_LOCKED, 1) == 0) {
            level->IsLocked = false;
            // Each open level overwrites the one before, so the last in list order wins: with Ids
            // 1, 2 and 3 stored as open, the index ends at 2. With no stored 0 it keeps its
            // earlier value.
            SelectedParkingLevelIndex = IndexOfNumber(level->Id);
        }
    }
}

// Matched case by case rather than cast, since a cast of 3 would give a ControlScheme value that
// no branch knows.
std::optional<ControlScheme> ControlSchemeOfCode(int code) {
    switch (code) {
        case static_cast<int>(ControlScheme::Steering):
            return ControlScheme::Steering;
        case static_cast<int>(ControlScheme::Arrows):
            return ControlScheme::Arrows;
        case static_cast<int>(ControlScheme::Slider):
            return ControlScheme::Slider;
        default:
            return std::nullopt;
    }
}

// The first flag set wins: with steering and slider both true the answer is Steering.
std::optional<ControlScheme> GameManager::ChosenControlScheme() const {
    if (IsSteeringControl) {
        return ControlScheme::Steering;
    }
    if (IsArrowsControl) {
        return ControlScheme::Arrows;
    }
    if (IsSliderControl) {
        return ControlScheme::Slider;
    }
    return std::nullopt;
}

void GameManager::SetControlScheme(ControlScheme scheme) {
    IsSteeringControl = scheme == ControlScheme::Steering;
    IsArrowsControl = scheme == ControlScheme::Arrows;
    IsSliderControl = scheme == ControlScheme::Slider;
}

// An unknown code leaves the scheme in force untouched.
void GameManager::ApplyControlScheme(int value) {
    if (const std::optional<ControlScheme> scheme = ControlSchemeOfCode(value)) {
        SetControlScheme(*scheme);
    }
}

// Values other than 0 and 1 change nothing and send no signal. The flag is set before the signal
// goes out, so a listener that reads IsSoundOn sees the new state; the signal is sent even when
// the state is the same as before.
void GameManager::ApplySound(int value) {
    if (value != 0 && value != 1) {
        return;
    }
    IsSoundOn = value == 1;
    engine().Shared<SettingsSignals>().SoundSetting.Emit(IsSoundOn);
}

void GameManager::ApplyMusic(int value) {
    if (value != 0 && value != 1) {
        return;
    }
    IsMusicOn = value == 1;
    engine().Shared<SettingsSignals>().MusicSetting.Emit(IsMusicOn);
}

// Goes through the Apply methods rather than the Update ones, so defaults used for absent keys are
// not written to the store.
void GameManager::SetSettingsData() {
    PreferenceStore& prefs = Prefs();
    ApplyControlScheme(prefs.GetInt(GameUtils::PLAYER_CONTROL, 0));
    engine().app().SetQualityLevel(prefs.GetInt(GameUtils::QUALITY_LEVEL, 1));  // refused unless a level
    ApplySound(prefs.GetInt(GameUtils::SOUND_STATUS, 1));
    ApplyMusic(prefs.GetInt(GameUtils::MUSIC_STATUS, 1));
}

float GameManager::ReadableLevel(float stored) {
    // Tested before the clamp, because comparisons with NaN are false and std::clamp would hand
    // the NaN back. Other values are held: 1.7 becomes 1 and -0.2 becomes 0.
    if (std::isnan(stored)) {
        return 1.0f;
    }
    return std::clamp(stored, 0.0f, 1.0f);
}

// A negative value takes coins away: 600 with -500 leaves 100. The sum is held to the int range
// but not to zero, so the caller checks first that the player can pay.
void GameManager::UpdateCurrencyStatus(int value) {
    Currency = AddClamped(Currency, value);
    Prefs().SetInt(GameUtils::TAG_CURRENCY, Currency);
    Prefs().Save();
    IsCurrencyUpdated = true;
}

// Changes the index only; SelectedShip keeps pointing to its record until it is set separately.
void GameManager::UpdateSelectedShipIndex(int index) {
    SelectedShipIndex = index;
    Prefs().SetInt(GameUtils::SELECTED_SHIP, index);
    Prefs().Save();
}

// Writes to the record shared with ShipsDataList, so the list shows the new level too. The key is
// built from the ship's name, which keeps a separate level for each ship name. The value is stored
// as given and held to 0 to 1 when it is next loaded.
void GameManager::UpdateFuelAmount(float fuel) {
    if (!SelectedShip) {
        return;
    }
    SelectedShip->Fuel = fuel;
    Prefs().SetFloat(SelectedShip->Name + GameUtils::TAG_FUEL, fuel);
    Prefs().Save();
}

// Works as UpdateFuelAmount does, under the health key; with no ship selected nothing is stored.
void GameManager::UpdateHealthAmount(float heath) {
    if (!SelectedShip) {
        return;
    }
    SelectedShip->Health = heath;
    Prefs().SetFloat(SelectedShip->Name + GameUtils::TAG_HEALTH, heath);
    Prefs().Save();
}

void GameManager::UpdatePlayerControls(int value) {
    Prefs().SetInt(GameUtils::PLAYER_CONTROL, value);
    ApplyControlScheme(value);
    Prefs().Save();
}

void GameManager::UpdateQualitySettings(int value) {
    Prefs().SetInt(GameUtils::QUALITY_LEVEL, value);
    engine().app().SetQualityLevel(value);  // refused unless a level
    Prefs().Save();
}

void GameManager::UpdateSoundSettings(int value) {
    Prefs().SetInt(GameUtils::SOUND_STATUS, value);
    ApplySound(value);
    Prefs().Save();
}

void GameManager::UpdateMusicSettings(int value) {
    Prefs().SetInt(GameUtils::MUSIC_STATUS, value);
    ApplyMusic(value);
    Prefs().Save();
}

// No member mirrors this mark: GetTutorialStatus reads it from the store on each call, and gets 0
// while the key is absent.
void GameManager::TutorialSkipped() {
    Prefs().SetInt(GameUtils::TAG_TUTORIAL_SKIPPED, 1);
}

int GameManager::GetTutorialStatus() {
    return Prefs().GetInt(GameUtils::TAG_TUTORIAL_SKIPPED, 0);
}

}  // namespace qs
