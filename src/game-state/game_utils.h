#pragma once
// GameUtils: the preference keys and the constants that the game's state is stored under.
// Composed keys are plain concatenations with no separator: ship name + "Fuel" ("Ship2Fuel"),
// level name + "IsLocked" ("Level7IsLocked", see TAG_IS_LOCKED), ship name + job name + "IsCompleted"
// ("Ship1Job2.3IsCompleted"), level name + "IsCompleted" ("Level15IsCompleted": 1 once the level has been
// won, which the level menu marks; saves from before it mark a level whose next level is open).
//
// Also the int arithmetic that operations, stored values and fields set from outside go through: any
// int may arrive there, so sums are held to the int range and 1-based numbers become indices only when
// they have one.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qs {

// a + b held to the range of a 32-bit int instead of wrapping.
constexpr int AddClamped(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The 0-based index of a 1-based number (a catalogue Id, a level or port number); -1 for a number below
// 1, which names no entry.
constexpr int IndexOfNumber(int number) {
    return number >= 1 ? number - 1 : -1;
}

// The 1-based number of a 0-based index; 0 (no number) for an index below 0 or one without a successor.
constexpr int NumberOfIndex(int index) {
    return index >= 0 && index < std::numeric_limits<int>::max() ? index + 1 : 0;
}

struct GameUtils {
    static constexpr const char* TAG_CURRENCY = "Curreny";  // the coin balance (the stored key is spelt so)
    static constexpr const char* SELECTED_SHIP = "SelectedTruck";
    static constexpr const char* PLAYER_CONTROL = "PlayerControl";
    static constexpr const char* QUALITY_LEVEL = "GraphicsQuality";
    static constexpr const char* SOUND_STATUS = "Sound";
    static constexpr const char* MUSIC_STATUS = "Music";
    static constexpr const char* TAG_TUTORIAL_SKIPPED = "TutorialSkipped";
    static constexpr const char* GAME_START_COUNT = "GameStartCount";
    // The game's own: whether the best run of a parking level sails as a ghost beside the player (1, the
    // default) or not (0); the settings panel's GHOST SHIP switch.
    static constexpr const char* GHOST_SHIP = "GhostShip";
    // First-run markers of the harbour's hints of where to go (1 once shown): that jobs are taken at the
    // green point, that the gold line leads to the berth.
    static constexpr const char* TAG_JOB_POINT_HINT = "JobPointHintShown";
    static constexpr const char* TAG_ROUTE_HINT = "RouteHintShown";
    // The suffix "IsLocked" is stored with two opposite meanings. Saved games rely on both, so the string
    // stays; code uses the constant that says which meaning it reads or writes.
    static constexpr const char* TAG_IS_LOCKED = "IsLocked";
    // ship or level Name + this ("Ship2IsLocked", "Level7IsLocked"): 0 owned or open; 1 or absent locked.
    static constexpr const char* TAG_SHIP_LEVEL_LOCKED = TAG_IS_LOCKED;
    // ship Name + job Name + this ("Ship1Job2IsLocked"): 1 the job is OPEN for that ship; 0 or absent
    // locked. The reverse of the ship and level keys.
    static constexpr const char* TAG_JOB_OPEN = TAG_IS_LOCKED;
    static constexpr const char* TAG_FUEL = "Fuel";
    static constexpr const char* TAG_HEALTH = "Health";
    static constexpr const char* TAG_IS_COMPLETED = "IsCompleted";
    // level Name + this ("Level7Stars"): int 0 to 3, the most stars a win of the level has earned.
    static constexpr const char* TAG_STARS = "Stars";
    // level Name + this ("Level7BestTime"): float, the fastest win's game seconds; absent until a win.
    static constexpr const char* TAG_BEST_TIME = "BestTime";
    static constexpr int START_CURRENCY = 100;  // credited whenever the stored balance reads 0 at start
};

}  // namespace qs
