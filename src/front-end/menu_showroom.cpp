/*
 * Runs the ship showroom: which ship is on display, its stat bars, its price and its purchase.
 * SelectedShipIndex and the GameManager's SelectedShip describe the same ship and must be changed
 * together, index first, before ShowShip redraws the camera target, stats and buttons from them.
 * SetData starts this when the menu wakes, the arrow handlers repeat it with a stepped index, and
 * buying acts on the ship that was last set.
 */
#include "front-end/menu_showroom.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "front-end/menu_modes.h"
#include "front-end/menu_notices.h"
#include "front-end/menu_panels.h"
#include "front-end/menu_top_bar.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

namespace {
// SetViewContents reads the selection again when this delay is over, so a change made in between
// is picked up.
constexpr double kSetViewContentsDelay = 0.1;  // seconds after waking until the showroom is filled
constexpr float kSpeedTextScale = 100.0f;      // the speed text is the fill times this
constexpr float kLengthTextScale = 1000.0f;    // the length text is the fill times this
constexpr float kWeightTextScale = 100.0f;     // the weight text is the fill times this

// A single-precision number in the general format with at most 7 significant digits: 30, 360, 45.5,
// 1E-05.
std::string GeneralNumber(float value) {
    // With 7 significant digits even a negative number with an exponent, such as -1.234567E-38,
    // takes 13 characters, well inside the buffer.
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
    // The clamped value is handed back so that text and bar agree: a rating of 1.4 fills the bar
    // to 1 and a speed text then reads 100, not 140.
    image->fillAmount = std::clamp(value, 0.0f, 1.0f);
    return image->fillAmount;
}

void SetText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) {
        t->text = value;
    }
}

}  // namespace

// ---------------------------------------------------------------- ShipStats

void ShipStats::Describe(ClassBuilder<ShipStats>& c) {
    c.Field("SpeedFillBar", &ShipStats::SpeedFillBar);
    c.Field("LengthFillBar", &ShipStats::LengthFillBar);
    c.Field("WeightFillBar", &ShipStats::WeightFillBar);
    c.Field("SpeedText", &ShipStats::SpeedText);
    c.Field("LengthText", &ShipStats::LengthText);
    c.Field("WeightText", &ShipStats::WeightText);
}

// The texts are made from the fills the bars hold, not from the raw ratings, so a missing bar
// gives the text "0". A speed of 0.3 comes out of the single-precision product as about 30.000002,
// and the 7 digits of GeneralNumber print it as 30.
void ShipStats::Show(const VehicleItem& ship) {
    const float speed = SetFill(SpeedFillBar, ship.Speed);
    const float length = SetFill(LengthFillBar, ship.Length);
    const float weight = SetFill(WeightFillBar, ship.Weight);
    SetText(SpeedText, GeneralNumber(speed * kSpeedTextScale));
    SetText(WeightText, GeneralNumber(weight * kWeightTextScale));
    SetText(LengthText, GeneralNumber(length * kLengthTextScale));
}

// ---------------------------------------------------------------- MenuShowroom

void MenuShowroom::Describe(ClassBuilder<MenuShowroom>& c) {
    c.Field("PlayButtonOnShipSelection", &MenuShowroom::PlayButtonOnShipSelection);
    c.Field("BuyButtonOnShipSelection", &MenuShowroom::BuyButtonOnShipSelection);
    c.Field("ShipPriceText", &MenuShowroom::ShipPriceText);
    c.Field("Stats", &MenuShowroom::Stats);
    c.Field("ShipsView", &MenuShowroom::ShipsView);
    c.Field("MainCamera", &MenuShowroom::MainCamera);
    c.Field("cppopUpAd", &MenuShowroom::cppopUpAd);
    c.Field("Modes", &MenuShowroom::Modes);
    c.Field("TopBar", &MenuShowroom::TopBar);
    c.Field("Notices", &MenuShowroom::Notices);
    c.Field("SelectedShipIndex", &MenuShowroom::SelectedShipIndex);
    c.Field("IsPopUpAdShown", &MenuShowroom::IsPopUpAdShown);

    c.Op("SetViewContents", &MenuShowroom::SetViewContents).AnswersAs("MainMenu");
    c.Op("ShowShip", &MenuShowroom::ShowShip).AnswersAs("MainMenu");
    c.Op("OnShipSelectionLeftArrowButtonClicked", &MenuShowroom::OnShipSelectionLeftArrowButtonClicked)
        .AnswersAs("MainMenu");
    c.Op("OnShipSelectionRightArrowButtonClicked", &MenuShowroom::OnShipSelectionRightArrowButtonClicked)
        .AnswersAs("MainMenu");
    c.Op("UpdateSelectedTruckIndex", &MenuShowroom::UpdateSelectedTruckIndex).AnswersAs("MainMenu");
    c.Op("OnBuyShipButtonClicked", &MenuShowroom::OnBuyShipButtonClicked).AnswersAs("MainMenu");
    c.Op("OnShipSelectionPlayClick", &MenuShowroom::OnShipSelectionPlayClick).AnswersAs("MainMenu");
    c.Op("OnBackClick", &MenuShowroom::OnBackClick)
        .AnswersAs("MainMenu", "OnBackClick", Json::array({MenuBackCode::kShowroom}));
}

void MenuShowroom::SetData() {
    if (GameManager* game = GameManager::Instance()) {
        // The index is set at once, so that it is already right for anything that uses it before
        // the delayed fill.
        SelectedShipIndex = game->SelectedShipIndex;
    }
    Invoke([this] { SetViewContents(); }, kSetViewContentsDelay);
}

void MenuShowroom::SetViewContents() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        return;
    }
    SelectedShipIndex = game->SelectedShipIndex;
    // A stored index may not fit the catalogue, or the catalogue may be empty. The return then
    // leaves SelectedShip and the display as they were.
    if (SelectedShipIndex < 0 || SelectedShipIndex >= static_cast<int>(game->ShipsDataList.size())) {
        return;
    }
    // SelectedShip has to be set before ShowShip, which reads the ship from there and uses the
    // index just for the viewpoint and the stored selection.
    game->SelectedShip = game->ShipsDataList[SelectedShipIndex];
    ShowShip();
}

void MenuShowroom::ShowShip() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr || !game->SelectedShip) {
        return;
    }
    // The viewpoints are a list of their own, set in the scene, and may be shorter than the
    // catalogue. A ship without one leaves the camera on its former target, and the rest is still
    // drawn.
    if (SelectedShipIndex >= 0 && SelectedShipIndex < static_cast<int>(ShipsView.size())) {
        if (CameraLookAtTarget* camera = MainCamera.Get()) {
            camera->Target = ShipsView[SelectedShipIndex];
        }
    }
    const VehicleItem& ship = *game->SelectedShip;
    if (ShipStats* stats = Stats.Get()) {
        stats->Show(ship);
    }
    if (ship.IsLocked) {
        SetShown(PlayButtonOnShipSelection, false);
        SetShown(BuyButtonOnShipSelection, true);
        SetText(ShipPriceText, std::to_string(ship.Price));
    } else {
        SetShown(PlayButtonOnShipSelection, true);
        SetShown(BuyButtonOnShipSelection, false);
        // Reached for unlocked ships only, so browsing past a locked ship does not change the
        // stored selection.
        game->UpdateSelectedShipIndex(SelectedShipIndex);
    }
}

void MenuShowroom::OnShipSelectionLeftArrowButtonClicked() {
    // The step comes first: with a catalogue that is not empty it always leaves the index in
    // range, which the direct indexing below relies on.
    UpdateSelectedTruckIndex(-1);
    if (GameManager* game = GameManager::Instance(); game != nullptr && !game->ShipsDataList.empty()) {
        game->SelectedShip = game->ShipsDataList[SelectedShipIndex];
        ShowShip();
    }
    PlayMenuClick();
}

void MenuShowroom::OnShipSelectionRightArrowButtonClicked() {
    UpdateSelectedTruckIndex(1);
    // An empty catalogue leaves the index unstepped, and this test then keeps it from being used;
    // the click still sounds.
    if (GameManager* game = GameManager::Instance(); game != nullptr && !game->ShipsDataList.empty()) {
        game->SelectedShip = game->ShipsDataList[SelectedShipIndex];
        ShowShip();
    }
    PlayMenuClick();
}

void MenuShowroom::UpdateSelectedTruckIndex(int value) {
    GameManager* game = GameManager::Instance();
    const int count = game != nullptr ? static_cast<int>(game->ShipsDataList.size()) : 0;
    if (count == 0) {
        return;
    }
    // Stepped in 64 bits: a step of any size, from an index set to anything, wraps at the ends.
    const int64_t next = static_cast<int64_t>(SelectedShipIndex) + value;
    // Going past an end lands on the opposite end, whatever the size of the step. With 5 ships, 4
    // plus 1 gives 5 and becomes 0, and 0 minus 1 gives -1 and becomes 4; a step of 3 from index 4
    // also lands on 0, not on 2.
    if (next >= count) {
        SelectedShipIndex = 0;
    } else if (next < 0) {
        SelectedShipIndex = count - 1;
    } else {
        SelectedShipIndex = static_cast<int>(next);
    }
}

void MenuShowroom::OnBuyShipButtonClicked() {
    PlayMenuClick();
    GameManager* game = GameManager::Instance();
    // An already unlocked ship is turned away here, so a second press after a purchase does not
    // charge again.
    if (game == nullptr || !game->SelectedShip || !game->SelectedShip->IsLocked) {
        return;
    }
    VehicleItem& ship = *game->SelectedShip;
    // A balance equal to the price is enough.
    if (game->Currency < ship.Price) {
        // Nothing is bought; the player is told how far off the price is, with a video to earn coins.
        if (MenuNotices* notices = Notices.Get()) {
            // The difference is taken in 64 bits because a negative balance makes it larger than
            // the price, possibly too large for an int; the next line caps it before narrowing. A
            // price of 5000 with 1200 coins gives 3800.
            const int64_t missing = static_cast<int64_t>(ship.Price) - game->Currency;
            notices->ShowCoinsNeeded(static_cast<int>(std::min<int64_t>(missing, INT32_MAX)));
        }
        return;
    }
    PreferenceStore& prefs = engine().prefs();
    {
        // The ship, its price and the selection are one purchase, in the saved game whole or not at all.
        PreferenceStore::Batch purchase(prefs);
        // The lock is stored per ship under its name plus the tag, with 0 for unlocked, so
        // renaming a ship would lose track of its purchase.
        prefs.SetInt(ship.Name + GameUtils::TAG_SHIP_LEVEL_LOCKED, 0);
        prefs.Save();
        // The ship in memory is unlocked as well, since ShowShip and the check at the top of this
        // method read this flag and not the preferences.
        ship.IsLocked = false;
        // The method takes a change, not a new balance, hence the minus sign.
        game->UpdateCurrencyStatus(-ship.Price);
        // While the ship was locked ShowShip did not store it as the selection, so that is made up
        // for here.
        game->UpdateSelectedShipIndex(SelectedShipIndex);
    }
    // The balance is redrawn after the block has ended and the batch is closed.
    if (MenuTopBar* bar = TopBar.Get()) {
        bar->ShowCoins();
    }
    // The two buttons are swapped directly; the camera, stats and ship have not changed, so
    // ShowShip is not needed.
    SetShown(PlayButtonOnShipSelection, true);
    SetShown(BuyButtonOnShipSelection, false);
    MenuNotices* notices = Notices.Get();
    // The message handle is tested too, because the next line dereferences it.
    if (notices != nullptr && notices->NewShipUnlockMsg) {
        notices->ShowNotificationWithScale(*notices->NewShipUnlockMsg);
    }
}

void MenuShowroom::OnShipSelectionPlayClick() {
    // The modes are not opened as an overlay, so the showroom is hidden and their Back brings it
    // up again.
    engine().Shared<MenuShared>().panels.Open(PanelObject(Modes), &gameObject(), false);
    PlayMenuClick();
    CPPopUpAd* popUp = cppopUpAd.Get();
    // The flag is set only when the pop-up really opens. If the ad has not loaded yet, a later
    // press in the same visit can still show it.
    if (popUp != nullptr && popUp->IsAdLoaded && !IsPopUpAdShown) {
        IsPopUpAdShown = true;
        popUp->OpenPopUpAd();
    }
}

void MenuShowroom::OnBackClick() {
    // Back switches on the panel that opened the showroom before it hides this one; with no
    // opening on note the showroom is just hidden.
    engine().Shared<MenuShared>().panels.Back(gameObject());
    PlayMenuClick();
}

}  // namespace qs
