#include "gameplay/parking_result_panels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "gameplay/level_manager.h"
#include "gameplay/parking_level_info.h"
#include "gameplay/run_recorder.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

std::shared_ptr<LevelItem> LevelAfter(const GameManager& gm) {
    if (!gm.SelectedLevel || gm.SelectedLevel->Id < 1) {
        return nullptr;
    }
    const auto next = static_cast<std::size_t>(gm.SelectedLevel->Id);  // the level of Id + 1 sits there
    return next < gm.ParkingLevelsDataList.size() ? gm.ParkingLevelsDataList[next] : nullptr;
}

void ParkingWonPanel::Describe(ClassBuilder<ParkingWonPanel>& c) {
    c.Field("CoinsRewardTextOnParkingLevelComplete", &ParkingWonPanel::CoinsRewardTextOnParkingLevelComplete);
    c.Field("NextLevelButton", &ParkingWonPanel::NextLevelButton);
    c.Field("NextLevelIndex", &ParkingWonPanel::NextLevelIndex);
    c.Field("EarnedStars", &ParkingWonPanel::EarnedStars);
    c.Field("TimeText", &ParkingWonPanel::TimeText);
    c.Field("BestTimeText", &ParkingWonPanel::BestTimeText);
    c.Field("Stars", &ParkingWonPanel::Stars);
    c.Field("RunSeconds", &ParkingWonPanel::RunSeconds);
    c.Op("ParkingLevelComplete", &ParkingWonPanel::ParkingLevelComplete);
    c.Op("SaveGameStatusInParkingMode", &ParkingWonPanel::SaveGameStatusInParkingMode);
    c.Op("OnParkingNextLevelClick", &ParkingWonPanel::OnParkingNextLevelClick);
}

void ParkingWonPanel::ParkingLevelComplete() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->IsGameEnded) {
        return;
    }
    RunRecorder* recorder = RunRecorder::Instance();
    if (recorder != nullptr) {
        recorder->RunEnded(true);  // before anything else the win does: the run ends with this step
    }
    // A replay shows the win as it was; it pays nothing (its sandbox would forget the coins anyway).
    const bool replay = recorder != nullptr && recorder->IsPlayingBack;
    ShowBigBanner();
    Show(true);
    const int reward = gm->SelectedLevel ? gm->SelectedLevel->Reward : 0;
    SetText(CoinsRewardTextOnParkingLevelComplete, std::to_string(reward));
    bool newBest = false;
    {
        // The reward, the level it opens and the level's win mark are saved together or not at all.
        PreferenceStore::Batch win(engine().prefs());
        if (gm->SelectedLevel) {
            // The level menu marks a level won.
            engine().prefs().SetInt(gm->SelectedLevel->Name + GameUtils::TAG_IS_COMPLETED, 1);
        }
        if (!replay) {
            gm->UpdateCurrencyStatus(reward);
        }
        gm->IsGameEnded = true;
        SaveGameStatusInParkingMode();
        if (gm->SelectedLevel) {
            newBest = SaveStarsAndBestTime(*gm->SelectedLevel);
        }
    }
    // The level's best time and its best run go together: the run that sets a new best time is kept, and
    // so is a faster one when the best run's file is gone or from another build, so the ghost stays.
    if (recorder != nullptr && !replay && (newBest || recorder->BeatsBestRun())) {
        recorder->KeepAsBestRun();
    }
    SetActive(NextLevelButton, LevelAfter(*gm) != nullptr);
    WaitForAd();
    engine().clock().timeScale = 0.0;
}

bool ParkingWonPanel::SaveStarsAndBestTime(const LevelItem& level) {
    const LevelManager* levels = LevelManager::Instance();
    const ParkingLevelInfo* info = levels != nullptr ? levels->LevelInfo() : nullptr;
    const GameManager* gm = GameManager::Instance();
    const double seconds = levels != nullptr ? engine().clock().gameTime - levels->ParkingStartTime : 0.0;
    const float health = gm != nullptr && gm->SelectedShip ? gm->SelectedShip->Health : 1.0f;
    const float hullLost = levels != nullptr ? std::max(levels->ParkingStartHealth - health, 0.0f) : 0.0f;
    RunSeconds = static_cast<float>(std::max(seconds, 0.0));
    Stars = info != nullptr ? info->StarsFor(RunSeconds, hullLost) : 1;

    PreferenceStore& prefs = engine().prefs();
    const std::string starsKey = level.Name + GameUtils::TAG_STARS;
    const std::string bestKey = level.Name + GameUtils::TAG_BEST_TIME;
    // A stored value out of its range (a hand-edited or damaged save) counts as none.
    int storedStars = prefs.GetInt(starsKey, 0);
    storedStars = storedStars >= 0 && storedStars <= 3 ? storedStars : 0;
    const float storedBest = prefs.GetFloat(bestKey, -1.0f);
    const bool hadBest = prefs.HasKey(bestKey) && std::isfinite(storedBest) && storedBest > 0.0f;
    if (Stars > storedStars) {
        prefs.SetInt(starsKey, Stars);
    }
    const bool newBest = !hadBest || RunSeconds < storedBest;
    if (newBest) {
        prefs.SetFloat(bestKey, RunSeconds);
    }
    prefs.Save();

    for (std::size_t i = 0; i < EarnedStars.size(); ++i) {
        SetActive(EarnedStars[i], static_cast<int>(i) < Stars);
    }
    SetText(TimeText, "Time " + RunTimeText(RunSeconds));
    SetText(BestTimeText, newBest ? std::string(hadBest ? "New best time!" : "Best time: this one")
                                  : "Best " + RunTimeText(storedBest));
    return newBest;
}

void ParkingWonPanel::SaveGameStatusInParkingMode() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->SelectedLevel) {
        return;
    }
    NextLevelIndex = gm->SelectedLevel->Id;
    const std::shared_ptr<LevelItem> next = LevelAfter(*gm);
    if (next == nullptr) {
        return;  // the last level opens none
    }
    PreferenceStore& prefs = engine().prefs();
    const std::string key = next->Name + GameUtils::TAG_SHIP_LEVEL_LOCKED;
    if (prefs.GetInt(key, 1) == 1) {
        prefs.SetInt(key, 0);
        DebugLog("Unlocked");
    }
    // The level menu reads the game manager's list: it shows the level open without reading the store.
    next->IsLocked = false;
    prefs.Save();
}

void ParkingWonPanel::OnParkingNextLevelClick() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->IsGameEnded) {
        return;
    }
    const std::shared_ptr<LevelItem> next = LevelAfter(*gm);
    if (next == nullptr || next->IsLocked) {
        return;
    }
    gm->SelectedLevel = next;
    HideBigBanner();
    engine().LoadScene("GamePlay");
}

void ParkingLostPanel::Describe(ClassBuilder<ParkingLostPanel>& c) {
    c.Op("ParkingLevelFail", &ParkingLostPanel::ParkingLevelFail);
}

void ParkingLostPanel::ParkingLevelFail() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->IsGameEnded) {
        return;
    }
    if (RunRecorder* recorder = RunRecorder::Instance()) {
        recorder->RunEnded(false);
    }
    ShowBigBanner();
    Show(true);
    gm->IsGameEnded = true;
    WaitForAd();
    engine().clock().timeScale = 0.0;
}

}  // namespace qs
