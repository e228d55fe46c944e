#include "gameplay/parking_result_panels.h"

#include <string>

#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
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
    // The level's best time and its best run go together: the run that is faster than the best is kept.
    if (recorder != nullptr && !replay && recorder->BeatsBestRun()) {
        recorder->KeepAsBestRun();
    }
    ShowBigBanner();
    Show(true);
    const int reward = gm->SelectedLevel ? gm->SelectedLevel->Reward : 0;
    SetText(CoinsRewardTextOnParkingLevelComplete, std::to_string(reward));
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
    }
    SetActive(NextLevelButton, LevelAfter(*gm) != nullptr);
    WaitForAd();
    engine().clock().timeScale = 0.0;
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
