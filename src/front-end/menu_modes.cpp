/*
 * Takes the player from the mode choice to the loading panel, leaving the choices in the game
 * manager on the way. The mode press records whether parking was chosen, then opens the ports or
 * the levels panel. A port press stores its number and starts loading at once, while a level press
 * only moves the selection and a separate play control starts loading. The levels panel is drawn
 * from the catalogue's locks and the stored preferences, and this must happen before the furthest
 * open level is preselected. Going back is left to the shared panel stack.
 */
#include "front-end/menu_modes.h"

#include <algorithm>

#include "front-end/menu_loading.h"
#include "front-end/menu_notices.h"
#include "front-end/menu_panels.h"
#include "game-state/data_provider.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {
constexpr const char* kLockedText = "LOCKED";  // what a locked level's control reads
constexpr const char* kSelectTextChild = "SelectText";
constexpr const char* kLockChild = "Lock";
constexpr const char* kGlowChild = "Glow";
constexpr const char* kDoneChild = "Done";    // the mark of a level won before
constexpr const char* kStarsChild = "Stars";  // its stars: Star1 to Star3, dim, each with a gold "Earned"
constexpr const char* kEarnedChild = "Earned";

// A null control or a missing child is passed over, so callers can hand in the result of a
// handle's Get() unchecked.
void SetChildShown(GameObject* control, const char* child, bool value) {
    if (GameObject* c = control != nullptr ? control->FindChild(child) : nullptr) {
        c->SetActive(value);
    }
}

// Whether the level at `index` has been won: its own mark, or (saves from before the mark) the level
// after it open.
bool LevelWon(const GameManager& game, PreferenceStore& prefs, std::size_t index) {
    // The index must be inside the catalogue; callers bound it before calling.
    const LevelItem& level = *game.ParkingLevelsDataList[index];
    if (prefs.GetInt(level.Name + GameUtils::TAG_IS_COMPLETED, 0) == 1) {
        return true;
    }
    // The last level has no level after it, so only its own mark can show it as won: with 15
    // levels, index 14 stops at the size test and the list is not read past its end.
    return index + 1 < game.ParkingLevelsDataList.size() && !game.ParkingLevelsDataList[index + 1]->IsLocked;
}

// The most stars a win of the level has earned (0 to 3; a value out of range reads as 0).
int StoredStars(PreferenceStore& prefs, const LevelItem& level) {
    const int stars = prefs.GetInt(level.Name + GameUtils::TAG_STARS, 0);
    return stars >= 0 && stars <= 3 ? stars : 0;
}

// A level control's row of three stars: hidden for a level not won (-1), else `stars` of them gold.
void ShowStars(GameObject* control, int stars) {
    GameObject* row = control != nullptr ? control->FindChild(kStarsChild) : nullptr;
    if (row == nullptr) {
        return;
    }
    row->SetActive(stars >= 0);
    int i = 0;
    for (GameObject* star : row->children()) {
        // With 2 stars, the children at 0 and 1 show their gold and the one at 2 hides it. With -1
        // none is gold, and the row itself is already hidden.
        SetChildShown(star, kEarnedChild, i < stars);
        ++i;
    }
}

void StartLoading(const Handle<MenuLoading>& loading) {
    if (MenuLoading* l = loading.Get()) {
        l->StartLoading();
    }
}
}  // namespace

// ---------------------------------------------------------------- MenuModes

void MenuModes::Describe(ClassBuilder<MenuModes>& c) {
    c.Field("Ports", &MenuModes::Ports);
    c.Field("Levels", &MenuModes::Levels);
    c.Op("OnModeSelectionClick", &MenuModes::OnModeSelectionClick).AnswersAs("MainMenu");
    c.Op("OnBackClick", &MenuModes::OnBackClick)
        .AnswersAs("MainMenu", "OnBackClick", Json::array({MenuBackCode::kModes}));
}

void MenuModes::OnModeSelectionClick(int m) {
    GameManager* game = GameManager::Instance();
    PanelStack& panels = engine().Shared<MenuShared>().panels;
    if (m != 0) {
        if (game != nullptr) {
            game->IsParkingMode = false;
        }
        panels.Open(PanelObject(Ports), &gameObject(), false);
    } else {
        if (game != nullptr) {
            game->IsParkingMode = true;
        }
        // The order matters: CheckLevelsStatus switches off the glow on the controls it visits,
        // and GetMaxParkingLevelUnlockedIndex then lights one. The other way round, the
        // preselected level would lose its glow.
        if (MenuLevels* levels = Levels.Get()) {
            levels->CheckLevelsStatus();
            levels->GetMaxParkingLevelUnlockedIndex();
        }
        panels.Open(PanelObject(Levels), &gameObject(), false);
    }
    PlayMenuClick();
}

void MenuModes::OnBackClick() {
    engine().Shared<MenuShared>().panels.Back(gameObject());
    PlayMenuClick();
}

// ---------------------------------------------------------------- MenuPorts

void MenuPorts::Describe(ClassBuilder<MenuPorts>& c) {
    c.Field("Loading", &MenuPorts::Loading);
    c.Field("PortNames", &MenuPorts::PortNames);
    c.Field("PortAccents", &MenuPorts::PortAccents);
    c.Op("OnPortSelectionButtonClick", &MenuPorts::OnPortSelectionButtonClick).AnswersAs("MainMenu");
    c.Op("OnBackClick", &MenuPorts::OnBackClick)
        .AnswersAs("MainMenu", "OnBackClick", Json::array({MenuBackCode::kPorts}));
}

void MenuPorts::OnEnable() {
    for (std::size_t i = 0; i < PortNames.size(); ++i) {
        if (Text* name = PortNames[i].Get()) {
            // Ports are numbered from 1 and the list from 0, so entry 0 asks for port 1.
            name->text = DataProvider::GetPortName(static_cast<int>(i) + 1);
        }
    }
    for (std::size_t i = 0; i < PortAccents.size(); ++i) {
        if (Image* accent = PortAccents[i].Get()) {
            accent->color = DataProvider::GetPortAccent(static_cast<int>(i) + 1);
        }
    }
}

void MenuPorts::OnPortSelectionButtonClick(int P) {
    PlayMenuClick();
    if (GameManager* game = GameManager::Instance()) {
        // Stored before loading starts, so the choice is in place by the time the routine changes
        // the scene.
        game->SelectedPortIndex = P;
    }
    StartLoading(Loading);
}

void MenuPorts::OnBackClick() {
    engine().Shared<MenuShared>().panels.Back(gameObject());
    PlayMenuClick();
}

// ---------------------------------------------------------------- MenuLevels

void MenuLevels::Describe(ClassBuilder<MenuLevels>& c) {
    c.Field("ParkingLevels", &MenuLevels::ParkingLevels);
    c.Field("Loading", &MenuLevels::Loading);
    c.Field("Notices", &MenuLevels::Notices);
    c.Field("MaxParkingLevelUnlockedIndex", &MenuLevels::MaxParkingLevelUnlockedIndex);
    c.Op("OnLockedLevelClick", &MenuLevels::OnLockedLevelClick);
    c.Op("CheckLevelsStatus", &MenuLevels::CheckLevelsStatus).AnswersAs("MainMenu");
    c.Op("GetMaxParkingLevelUnlockedIndex", &MenuLevels::GetMaxParkingLevelUnlockedIndex)
        .AnswersAs("MainMenu");
    c.Op("OnParkingLevelButtonClick", &MenuLevels::OnParkingLevelButtonClick).AnswersAs("MainMenu");
    c.Op("OnLevelSelectionPlayButtonClick", &MenuLevels::OnLevelSelectionPlayButtonClick)
        .AnswersAs("MainMenu");
    c.Op("OnBackClick", &MenuLevels::OnBackClick)
        .AnswersAs("MainMenu", "OnBackClick", Json::array({MenuBackCode::kLevels}));
}

// Brings each level control in line with the catalogue and the stored results. It opens controls
// but does not lock them again: the locked branch only sets the text, and relies on the control
// starting locked in the scene.
void MenuLevels::CheckLevelsStatus() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        return;
    }
    // The shorter of the two lists sets the limit, so a control without a level, or a level
    // without a control, is left alone.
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
        // Cleared on open and locked controls alike, which leaves the panel with no selection
        // until a level is preselected or pressed.
        SetChildShown(control, kGlowChild, false);
        const bool won = LevelWon(*game, engine().prefs(), i);
        SetChildShown(control, kDoneChild, won);
        // A card still locked (a save that won it by other means) keeps its lock and number alone.
        const bool open = !game->ParkingLevelsDataList[i]->IsLocked;
        // A won, open level with 2 stored stars passes 2. One with nothing stored passes 0, which
        // shows the row with all three dim. A level not won, or still locked, passes -1 and hides
        // the row.
        ShowStars(control, won && open ? StoredStars(engine().prefs(), *game->ParkingLevelsDataList[i]) : -1);
    }
}

// Preselects the furthest level that can be reached without crossing a lock. It lights one glow
// and clears none, so it counts on CheckLevelsStatus having run just before.
void MenuLevels::GetMaxParkingLevelUnlockedIndex() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        return;
    }
    const std::size_t count = std::min(ParkingLevels.size(), game->ParkingLevelsDataList.size());
    std::size_t k = 0;
    // Stops at the first lock, even if later levels are open: with open, open, locked, open, k
    // ends at 2 and the level at index 1 is chosen.
    while (k < count && !game->ParkingLevelsDataList[k]->IsLocked) {
        ++k;
    }
    if (k == 0) {
        return;  // the first level is never locked; a catalogue without one open has nothing to preselect
    }
    MaxParkingLevelUnlockedIndex = static_cast<int>(k) - 1;
    SetChildShown(ParkingLevels[k - 1].Get(), kGlowChild, true);
    // Gives the play control a level to start even if no level control is pressed.
    game->SelectedLevel = game->ParkingLevelsDataList[k - 1];
}

void MenuLevels::OnParkingLevelButtonClick(int level) {
    GameManager* game = GameManager::Instance();
    const int index = IndexOfNumber(level);
    // The index is used on both the catalogue and the controls, so it has to fit both. A number
    // that fails leaves the selection and the glow unchanged, and the press only clicks.
    if (game != nullptr && index >= 0 && index < static_cast<int>(game->ParkingLevelsDataList.size()) &&
        index < static_cast<int>(ParkingLevels.size())) {
        game->SelectedLevel = game->ParkingLevelsDataList[index];
        // Every glow is cleared before the chosen one is lit, so the previous selection, whether
        // preselected or pressed, does not stay lit beside it.
        for (const auto& control : ParkingLevels) {
            SetChildShown(control.Get(), kGlowChild, false);
        }
        SetChildShown(ParkingLevels[index].Get(), kGlowChild, true);
    }
    PlayMenuClick();
}

void MenuLevels::OnLockedLevelClick(int level) {
    PlayMenuClick();
    // Level 1 has no level before it to win, so it gets no notice. A press on locked level 4 names
    // level 3.
    if (MenuNotices* notices = Notices.Get(); notices != nullptr && level > 1) {
        notices->ShowLevelLocked(level - 1);  // each win opens the level after it
    }
}

// Starts whatever SelectedLevel already holds, from the preselection or from the last accepted
// level press.
void MenuLevels::OnLevelSelectionPlayButtonClick() {
    PlayMenuClick();
    StartLoading(Loading);
}

void MenuLevels::OnBackClick() {
    engine().Shared<MenuShared>().panels.Back(gameObject());
    PlayMenuClick();
}

}  // namespace qs
