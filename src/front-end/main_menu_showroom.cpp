// The ship showroom: the ship on display, its stat bars and texts, browsing with wrap-around and buying
// with coins.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "front-end/main_menu.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

namespace {
constexpr float kSpeedTextScale = 100.0f;    // the speed text is the fill times this
constexpr float kLengthTextScale = 1000.0f;  // the length text is the fill times this
constexpr float kWeightTextScale = 100.0f;   // the weight text is the fill times this

// A single-precision number in the general format with at most 7 significant digits: 30, 360, 45.5,
// 1E-05.
std::string GeneralNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

// Sets a fill bar as the image clamps it and returns the fill now held; 0 with no bar.
float SetFill(const Handle<Image>& bar, float value) {
    Image* image = bar.Get();
    if (image == nullptr) {
        return 0.0f;
    }
    image->fillAmount = std::clamp(value, 0.0f, 1.0f);
    return image->fillAmount;
}

void SetText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) {
        t->text = value;
    }
}

}  // namespace

void MainMenu::SetViewContents() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        return;
    }
    SelectedShipIndex = game->SelectedShipIndex;
    if (SelectedShipIndex < 0 || SelectedShipIndex >= static_cast<int>(game->ShipsDataList.size())) {
        return;
    }
    game->SelectedShip = game->ShipsDataList[SelectedShipIndex];
    ShowShip();
}

void MainMenu::ShowShip() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr || !game->SelectedShip) {
        return;
    }
    if (SelectedShipIndex >= 0 && SelectedShipIndex < static_cast<int>(ShipsView.size())) {
        if (CameraLookAtTarget* camera = MainCamera.Get()) {
            camera->Target = ShipsView[SelectedShipIndex];
        }
    }
    const VehicleItem& ship = *game->SelectedShip;
    const float speed = SetFill(SpeedFillBar, ship.Speed);
    const float length = SetFill(LengthFillBar, ship.Length);
    const float weight = SetFill(WeightFillBar, ship.Weight);
    SetText(SpeedText, GeneralNumber(speed * kSpeedTextScale));
    SetText(WeightText, GeneralNumber(weight * kWeightTextScale));
    SetText(LengthText, GeneralNumber(length * kLengthTextScale));
    if (ship.IsLocked) {
        SetShown(PlayButtonOnShipSelection, false);
        SetShown(BuyButtonOnShipSelection, true);
        SetText(ShipPriceText, std::to_string(ship.Price));
    } else {
        SetShown(PlayButtonOnShipSelection, true);
        SetShown(BuyButtonOnShipSelection, false);
        game->UpdateSelectedShipIndex(SelectedShipIndex);
    }
}

void MainMenu::OnShipSelectionLeftArrowButtonClicked() {
    UpdateSelectedTruckIndex(-1);
    if (GameManager* game = GameManager::Instance(); game != nullptr && !game->ShipsDataList.empty()) {
        game->SelectedShip = game->ShipsDataList[SelectedShipIndex];
        ShowShip();
    }
    PlayMenuClick();
}

void MainMenu::OnShipSelectionRightArrowButtonClicked() {
    UpdateSelectedTruckIndex(1);
    if (GameManager* game = GameManager::Instance(); game != nullptr && !game->ShipsDataList.empty()) {
        game->SelectedShip = game->ShipsDataList[SelectedShipIndex];
        ShowShip();
    }
    PlayMenuClick();
}

void MainMenu::UpdateSelectedTruckIndex(int value) {
    GameManager* game = GameManager::Instance();
    const int count = game != nullptr ? static_cast<int>(game->ShipsDataList.size()) : 0;
    if (count == 0) {
        return;
    }
    // Stepped in 64 bits: a step of any size, from an index set to anything, wraps at the ends.
    const int64_t next = static_cast<int64_t>(SelectedShipIndex) + value;
    if (next >= count) {
        SelectedShipIndex = 0;
    } else if (next < 0) {
        SelectedShipIndex = count - 1;
    } else {
        SelectedShipIndex = static_cast<int>(next);
    }
}

void MainMenu::OnBuyShipButtonClicked() {
    PlayMenuClick();
    GameManager* game = GameManager::Instance();
    if (game == nullptr || !game->SelectedShip || !game->SelectedShip->IsLocked) {
        return;
    }
    VehicleItem& ship = *game->SelectedShip;
    if (game->Currency < ship.Price) {
        return;
    }
    PreferenceStore& prefs = engine().prefs();
    prefs.SetInt(ship.Name + GameUtils::TAG_SHIP_LEVEL_LOCKED, 0);
    prefs.Save();
    ship.IsLocked = false;
    game->UpdateCurrencyStatus(-ship.Price);
    game->UpdateSelectedShipIndex(SelectedShipIndex);
    ShowCoins();
    SetShown(PlayButtonOnShipSelection, true);
    SetShown(BuyButtonOnShipSelection, false);
    if (GameObject* message = NewShipUnlockMsg.Get()) {
        ShowNotificationWithScale(*message);
    }
}

}  // namespace qs
