#pragma once
// The way from the showroom into the gameplay scene, one panel each:
//   MenuModes   /Canvas/ModeSelectionPanel   (prefab MenuModesPanel)   mode 0 parking, any other harbour
//   MenuPorts   /Canvas/PortSelectionPanel   (prefab MenuPortsPanel)   each control passes its port's index
//                                                                       and shows its name and colour
//   MenuLevels  /Canvas/LevelSelectionPanel  (prefab MenuLevelsPanel)  the level controls and play
// What they leave in the game manager for the gameplay scene: IsParkingMode, SelectedPortIndex and
// SelectedLevel (with SelectedShip from the showroom), as the driver's `play` command does.
//
// Level controls have the children "SelectText", "Lock" and "Glow"; they start non-interactable and
// locked in the scene, and the levels panel only opens them. A locked control answers a press all the
// same (its button's refusal, OnLockedLevelClick): the level whose win opens it. A level won before
// shows its child "Done" (its "IsCompleted" key, or the level after it open, as saves before the key
// have it).

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class MenuLevels;
class MenuLoading;
class MenuNotices;
class MenuPorts;

class MenuModes : public ComponentOf<MenuModes> {
public:
    static constexpr const char* kClassName = "MenuModes";
    static void Describe(ClassBuilder<MenuModes>& c);

    // Set on the scene's instance:
    Handle<MenuPorts> Ports;    // opened by the harbour mode
    Handle<MenuLevels> Levels;  // opened by the parking mode

    void OnModeSelectionClick(int m);
    void OnBackClick();
};

class MenuPorts : public ComponentOf<MenuPorts> {
public:
    static constexpr const char* kClassName = "MenuPorts";
    static void Describe(ClassBuilder<MenuPorts>& c);

    Handle<MenuLoading> Loading;  // started by a port control at once (set on the scene's instance)
    // Entry i shows port i + 1 (DataProvider::GetPortName and GetPortAccent) as the panel opens.
    std::vector<Handle<Text>> PortNames;
    std::vector<Handle<Image>> PortAccents;

    void OnPortSelectionButtonClick(int P);
    void OnBackClick();

    void OnEnable() override;
};

class MenuLevels : public ComponentOf<MenuLevels> {
public:
    static constexpr const char* kClassName = "MenuLevels";
    static void Describe(ClassBuilder<MenuLevels>& c);

    std::vector<Handle<GameObject>> ParkingLevels;  // one control per parking level, in catalogue order
    Handle<MenuLoading> Loading;           // started by the play control (set on the scene's instance)
    Handle<MenuNotices> Notices;           // where a locked level says what opens it (set on the instance)
    int MaxParkingLevelUnlockedIndex = 0;  // the last open level before the first locked one

    void CheckLevelsStatus();
    void GetMaxParkingLevelUnlockedIndex();
    void OnParkingLevelButtonClick(int level);
    // A locked level's control pressed (`level` 1 to 15): the click, and the level whose win opens it.
    void OnLockedLevelClick(int level);
    void OnLevelSelectionPlayButtonClick();
    void OnBackClick();
};

}  // namespace qs
