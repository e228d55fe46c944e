#pragma once
// MenuShowroom: the ship showroom, on /Canvas/ShipSelectionPanel (prefab MenuShowroomPanel): the ship on
// display with its stats, browsing with wrap-around, buying with coins, and sailing on to the modes
// (where the cross-promotion pop-up opens once a menu visit). ShipStats, on its Stats part, shows the
// three stat bars.
//
// The ships stand in the scene at their own places; showing one only gives the menu camera that ship's
// viewpoint as its target. Browsing onto an unlocked ship stores it as the selection at once; a locked one
// only shows its price and the buy control. Buying with too few coins buys nothing and tells how many are
// missing, with a video to earn some (MenuNotices::ShowCoinsNeeded).

#include <vector>

#include "ads/cp_popup_ad.h"
#include "ambience/camera_look_at_target.h"
#include "game-state/catalogue_items.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class MenuModes;
class MenuNotices;
class MenuTopBar;

// The stat bars of the ship on display. The texts are the clamped fills times 100 (speed, weight) or
// 1000 (length), printed with at most 7 significant digits: ship 1 shows 30, 360 and 45.
class ShipStats : public ComponentOf<ShipStats> {
public:
    static constexpr const char* kClassName = "ShipStats";
    static void Describe(ClassBuilder<ShipStats>& c);

    Handle<Image> SpeedFillBar;   // speed rating, fill 0 to 1
    Handle<Image> LengthFillBar;  // length rating, fill 0 to 1
    Handle<Image> WeightFillBar;  // weight rating, fill 0 to 1
    Handle<Text> SpeedText;       // speed fill times 100
    Handle<Text> LengthText;      // length fill times 1000
    Handle<Text> WeightText;      // weight fill times 100

    void Show(const VehicleItem& ship);
};

class MenuShowroom : public ComponentOf<MenuShowroom> {
public:
    static constexpr const char* kClassName = "MenuShowroom";
    static void Describe(ClassBuilder<MenuShowroom>& c);

    Handle<GameObject> PlayButtonOnShipSelection;  // on to the modes; shown only for an unlocked ship
    Handle<GameObject> BuyButtonOnShipSelection;   // buys the ship on display; shown only for a locked one
    Handle<Text> ShipPriceText;                    // price of the locked ship on display
    Handle<ShipStats> Stats;                       // the stat bars
    // Set on the scene's instance:
    std::vector<Handle<GameObject>> ShipsView;  // one camera viewpoint per catalogue ship, in order
    Handle<CameraLookAtTarget> MainCamera;      // the menu camera; showing a ship sets its Target
    Handle<CPPopUpAd> cppopUpAd;                // the cross-promotion pop-up view of the menu, if any
    Handle<MenuModes> Modes;                    // opened by the sail control
    Handle<MenuTopBar> TopBar;                  // the coin balance, redrawn at once after a purchase
    Handle<MenuNotices> Notices;                // where a purchase is told

    int SelectedShipIndex = 0;    // the ship on display, an index into ShipsDataList
    bool IsPopUpAdShown = false;  // the pop-up has been opened in this menu visit

    // The stored selection, and the showroom filled with it shortly after (the menu's waking).
    void SetData();
    void SetViewContents();
    void ShowShip();
    void OnShipSelectionLeftArrowButtonClicked();
    void OnShipSelectionRightArrowButtonClicked();
    void UpdateSelectedTruckIndex(int value);
    void OnBuyShipButtonClicked();
    void OnShipSelectionPlayClick();
    void OnBackClick();
};

}  // namespace qs
