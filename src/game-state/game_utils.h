#pragma once
// GameUtils: the preference keys and the constants that the game's state is stored under.
// Composed keys are plain concatenations with no separator: ship name + "Fuel" ("Ship2Fuel"),
// level name + "IsLocked" ("Level7IsLocked"), ship name + job name + "IsCompleted"
// ("Ship1Job2.3IsCompleted").

namespace qs {

struct GameUtils {
    static constexpr const char* TAG_CURRENCY = "Curreny";  // the coin balance (the stored key is spelt so)
    static constexpr const char* SELECTED_SHIP = "SelectedTruck";
    static constexpr const char* PLAYER_CONTROL = "PlayerControl";
    static constexpr const char* QUALITY_LEVEL = "GraphicsQuality";
    static constexpr const char* SOUND_STATUS = "Sound";
    static constexpr const char* MUSIC_STATUS = "Music";
    static constexpr const char* TAG_TUTORIAL_SKIPPED = "TutorialSkipped";
    static constexpr const char* GAME_START_COUNT = "GameStartCount";
    static constexpr const char* TAG_IS_LOCKED = "IsLocked";
    static constexpr const char* TAG_FUEL = "Fuel";
    static constexpr const char* TAG_HEALTH = "Health";
    static constexpr const char* TAG_IS_COMPLETED = "IsCompleted";
    static constexpr int START_CURRENCY = 100;  // credited whenever the stored balance reads 0 at start
};

}  // namespace qs
