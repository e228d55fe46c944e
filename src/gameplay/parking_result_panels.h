#pragma once
// The parking levels' result panels, each on its own panel under /Canvas/PlayUI:
//   ParkingWonPanel    ParkingLevelCompletePanel: won by holding the berth; the reward paid, the next
//                      level opened and offered when there is one, the win rated 1 to 3 stars from its
//                      time and the hull it cost (the level's ParkingLevelInfo), its time and the best
//   ParkingLostPanel   ParkingLevelFailPanel: lost on a hurdle
// A parking level runs from the scene's load until its first result: GameManager::IsGameEnded makes that
// result final, and time stands still from then until the scene is left. Each result comes with the big
// banner and an interstitial turn.

#include <memory>
#include <vector>

#include "game-state/catalogue_items.h"
#include "gameplay/hud_panel.h"

namespace qs {

class GameManager;

class ParkingWonPanel : public HudPanelOf<ParkingWonPanel> {
public:
    static constexpr const char* kClassName = "ParkingWonPanel";
    static void Describe(ClassBuilder<ParkingWonPanel>& c);

    Handle<Text> CoinsRewardTextOnParkingLevelComplete;
    Handle<GameObject> NextLevelButton;  // shown only when a next level exists
    int NextLevelIndex = 0;
    // The win's rating: the gold stars shown over three dim ones, as many as it earned; its time and
    // the level's best.
    std::vector<Handle<GameObject>> EarnedStars;
    Handle<Text> TimeText;
    Handle<Text> BestTimeText;
    int Stars = 0;         // the stars this win earned (0 before a win)
    float RunSeconds = 0;  // this win's game seconds from the level's start

    void ParkingLevelComplete();
    void SaveGameStatusInParkingMode();
    // The level's stars and best time in the store: raised by a better win, never lowered by a worse.
    // True when this win set a new best time.
    bool SaveStarsAndBestTime(const LevelItem& level);
    // After a win: the next level of the catalogue, when there is one (it has just been opened).
    void OnParkingNextLevelClick();
};

class ParkingLostPanel : public HudPanelOf<ParkingLostPanel> {
public:
    static constexpr const char* kClassName = "ParkingLostPanel";
    static void Describe(ClassBuilder<ParkingLostPanel>& c);

    void ParkingLevelFail();
};

// The level after the one being played, or none after the last (or without a level).
std::shared_ptr<LevelItem> LevelAfter(const GameManager& gm);

}  // namespace qs
