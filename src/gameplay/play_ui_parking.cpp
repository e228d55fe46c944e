// PlayUI's berths: the auto-docking offer in front of a job's destination berth, and the result panels
// of the parking levels (won by holding the berth, lost on a hurdle), with the next level opened on a win.
//
// A parking level runs from the scene's load until its first result: GameManager::IsGameEnded makes that
// result final, and time stands still from then until the scene is left.

#include <string>

#include "ads/ads_manager.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_manager.h"
#include "gameplay/play_ui.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

namespace {

bool JobRunning() {
    LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->IsInJob;
}

void StartDocking() {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->AutoParking();
    }
}

// The level after the one being played, or none after the last (or without a level).
std::shared_ptr<LevelItem> LevelAfter(const GameManager& gm) {
    if (!gm.SelectedLevel || gm.SelectedLevel->Id < 1) {
        return nullptr;
    }
    const auto next = static_cast<std::size_t>(gm.SelectedLevel->Id);  // the level of Id + 1 sits there
    return next < gm.ParkingLevelsDataList.size() ? gm.ParkingLevelsDataList[next] : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- the auto-docking offer

void PlayUI::ShowParkingOptions() {
    SetActive(AutoParkingPanel, true);
    if (Button* coins = AutoDockWithCoins.Get()) {
        GameManager* gm = GameManager::Instance();
        coins->interactable = gm != nullptr && gm->Currency >= kAutoParkingPrice;
    }
}

void PlayUI::HideParkingOptions() {
    SetActive(AutoParkingPanel, false);
}

void PlayUI::OnAutoParkWithCoinsButtonClick() {
    GameManager* gm = GameManager::Instance();
    // The docking sequence completes the running job: with no job there is nothing to buy.
    if (gm == nullptr || gm->Currency < kAutoParkingPrice || !JobRunning()) {
        return;
    }
    gm->UpdateCurrencyStatus(-kAutoParkingPrice);
    StartDocking();
    SetActive(AutoParkingPanel, false);
}

void PlayUI::OnAutoParkWithVideoAdButtonClick() {
    RequestVideoFor(IsVideoAdCallForParking);
}

void PlayUI::GoforAutoParkingAfterAd() {
    // The job may have run out of time (or the hull given out) while the video played: a job that has
    // ended is not docked and paid after all.
    if (!JobRunning()) {
        return;
    }
    StartDocking();
    SetActive(AutoParkingPanel, false);
}

void PlayUI::OnParkWithCaptainButtonClick() {
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->ResumeShipSpeed();
    }
    SetActive(AutoParkingPanel, false);
}

void PlayUI::OnAutoParkCloseClick() {
    OnParkWithCaptainButtonClick();
}

// ---------------------------------------------------------------- parking levels

void PlayUI::ParkingLevelComplete() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->IsGameEnded) {
        return;
    }
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBigBanner();
    }
    SetActive(ParkingLevelCompletePanel, true);
    const int reward = gm->SelectedLevel ? gm->SelectedLevel->Reward : 0;
    if (Text* text = CoinsRewardTextOnParkingLevelComplete.Get()) {
        text->text = std::to_string(reward);
    }
    gm->UpdateCurrencyStatus(reward);
    gm->IsGameEnded = true;
    SaveGameStatusInParkingMode();
    SetActive(NextLevelButton, LevelAfter(*gm) != nullptr);
    WaitForAd();
    engine().clock().timeScale = 0.0;
}

void PlayUI::SaveGameStatusInParkingMode() {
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

void PlayUI::ParkingLevelFail() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->IsGameEnded) {
        return;
    }
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBigBanner();
    }
    SetActive(ParkingLevelFailPanel, true);
    gm->IsGameEnded = true;
    WaitForAd();
    engine().clock().timeScale = 0.0;
}

void PlayUI::OnParkingLevelReplayClick() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBigBanner();
    }
    engine().LoadScene("GamePlay");
}

void PlayUI::OnParkingNextLevelClick() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->IsGameEnded) {
        return;
    }
    const std::shared_ptr<LevelItem> next = LevelAfter(*gm);
    if (next == nullptr || next->IsLocked) {
        return;
    }
    gm->SelectedLevel = next;
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBigBanner();
    }
    engine().LoadScene("GamePlay");
}

}  // namespace qs
