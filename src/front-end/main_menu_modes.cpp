// Modes, ports and parking levels: the way from the showroom into the gameplay scene, with the level
// locks and the highlight, and the loading routine with its interstitial turn.

#include <algorithm>

#include "ads/ads_manager.h"
#include "front-end/main_menu.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"

namespace qs {

namespace {
constexpr const char* kGameplayScene = "GamePlay";
constexpr const char* kLockedText = "LOCKED";  // what a locked level's control reads
constexpr const char* kSelectTextChild = "SelectText";
constexpr const char* kLockChild = "Lock";
constexpr const char* kGlowChild = "Glow";
constexpr double kLoadingPanelSeconds = 2.0;  // the loading panel alone, before the ad turn
constexpr double kAfterAdSeconds = 1.0;       // after the ad turn, before the scene change

// Accepts a null control and a control without the named child, so callers can pass handle lookups
// straight in without checking them.
void SetChildShown(GameObject* control, const char* child, bool value) {
    if (GameObject* c = control != nullptr ? control->FindChild(child) : nullptr) {
        c->SetActive(value);
    }
}

}  // namespace

void MainMenu::OnPlayClick() {
    AdjustPanel(ShipSelectionPanel.Get(), MainMenuPanel.Get());
    PlayMenuClick();
}

void MainMenu::OnShipSelectionPlayClick() {
    AdjustPanel(ModeSelectionPanel.Get(), ShipSelectionPanel.Get());
    PlayMenuClick();
    CPPopUpAd* popUp = cppopUpAd.Get();
    // The flag is set only when a loaded pop-up is really opened, so a press made before the ad
    // has loaded leaves the turn to a later press. While the flag stays true this handler skips
    // the pop-up.
    if (popUp != nullptr && popUp->IsAdLoaded && !IsPopUpAdShown) {
        IsPopUpAdShown = true;
        popUp->OpenPopUpAd();
    }
}

// Mode 0 is parking and leads to the levels; any other value leads to the ports. The panel changes
// even without a game manager, but then the mode is not recorded.
void MainMenu::OnModeSelectionClick(int m) {
    GameManager* game = GameManager::Instance();
    if (m != 0) {
        if (game != nullptr) {
            game->IsParkingMode = false;
        }
        AdjustPanel(PortSelectionPanel.Get(), ModeSelectionPanel.Get());
    } else {
        if (game != nullptr) {
            game->IsParkingMode = true;
        }
        // The order matters: CheckLevelsStatus switches the glows off and
        // GetMaxParkingLevelUnlockedIndex then lights one. Swapped, the preselected level would
        // lose its highlight.
        CheckLevelsStatus();
        GetMaxParkingLevelUnlockedIndex();
        AdjustPanel(LevelSelectionPanel.Get(), ModeSelectionPanel.Get());
    }
    PlayMenuClick();
}

void MainMenu::CheckLevelsStatus() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        return;
    }
    // Controls and level records are separate lists, so the shorter one bounds the loop. With 12
    // controls and 15 records, only indices 0 to 11 are touched.
    const std::size_t count = std::min(ParkingLevels.size(), game->ParkingLevelsDataList.size());
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* control = ParkingLevels[i].Get();
        if (control == nullptr) {
            continue;
        }
        if (game->ParkingLevelsDataList[i]->IsLocked) {
            GameObject* label = control->FindChild(kSelectTextChild);
            if (Text* text = label != nullptr ? label->GetComponent<Text>() : nullptr) {
                text->text = kLockedText;
            }
        } else {
            if (Button* button = control->GetComponent<Button>()) {
                button->interactable = true;
            }
            SetChildShown(control, kLockChild, false);
        }
        SetChildShown(control, kGlowChild, false);
    }
}

void MainMenu::GetMaxParkingLevelUnlockedIndex() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        return;
    }
    const std::size_t count = std::min(ParkingLevels.size(), game->ParkingLevelsDataList.size());
    // Counts the unbroken run of open levels from the start. With levels 1 to 3 open, 4 locked and
    // 5 open, k stops at 3, so index 2 (level 3) is preselected and level 5 is not considered.
    std::size_t k = 0;
    while (k < count && !game->ParkingLevelsDataList[k]->IsLocked) {
        ++k;
    }
    if (k == 0) {
        return;  // the first level is never locked; a catalogue without one open has nothing to preselect
    }
    MaxParkingLevelUnlockedIndex = static_cast<int>(k) - 1;
    SetChildShown(ParkingLevels[k - 1].Get(), kGlowChild, true);
    // Selecting here means the level panel's play control has a level to start even if no level
    // control is pressed first.
    game->SelectedLevel = game->ParkingLevelsDataList[k - 1];
}

void MainMenu::OnParkingLevelButtonClick(int level) {
    GameManager* game = GameManager::Instance();
    const int index = IndexOfNumber(level);
    // The index must fit both lists, since it reads a record and a control. A number that fails
    // keeps the earlier selection and glow, and only the click is heard.
    if (game != nullptr && index >= 0 && index < static_cast<int>(game->ParkingLevelsDataList.size()) &&
        index < static_cast<int>(ParkingLevels.size())) {
        game->SelectedLevel = game->ParkingLevelsDataList[index];
        for (const auto& control : ParkingLevels) {
            SetChildShown(control.Get(), kGlowChild, false);
        }
        SetChildShown(ParkingLevels[index].Get(), kGlowChild, true);
    }
    PlayMenuClick();
}

void MainMenu::OnLevelSelectionPlayButtonClick() {
    PlayMenuClick();
    StartLoading();
}

void MainMenu::OnPortSelectionButtonClick(int P) {
    PlayMenuClick();
    if (GameManager* game = GameManager::Instance()) {
        game->SelectedPortIndex = P;
    }
    StartLoading();
}

void MainMenu::StartLoading() {
    StartRoutine(Loading());
}

// Suspends between steps instead of blocking. Without an ads manager the scene changes after 2 + 1
// = 3 seconds; with one, the wait for the ad comes on top.
Routine MainMenu::Loading() {
    SetShown(LoadingPanel, true);
    co_await WaitForSeconds(kLoadingPanelSeconds);
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInterstitial();
        // The manager is looked up afresh at each check instead of keeping `ads` across the
        // suspension, so if it goes away the wait ends and loading carries on.
        co_await WaitUntil([] {
            AdsManager* live = AdsManager::Instance();
            return live == nullptr || live->MoveOnAfterAd();
        });
    }
    co_await WaitForSeconds(kAfterAdSeconds);
    engine().LoadScene(kGameplayScene);
}

}  // namespace qs
