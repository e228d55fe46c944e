#pragma once
// What the main menu's panels share: the rule for Back (a PanelStack), the click sound and a show/hide
// helper. Each panel group of the menu is one component on its own panel object, built from its own
// prefab (assets/prefabs/Menu*.json) and wired to its own parts by relative references:
//   MenuHome       /Canvas/MainMenuPanel        play, settings, the outside links, exit
//   MenuShowroom   /Canvas/ShipSelectionPanel   browsing, buying, sailing on to the modes
//   ShipStats      /Canvas/ShipSelectionPanel/Stats   the three stat bars of the ship on display
//   MenuModes      /Canvas/ModeSelectionPanel   harbour mode or parking mode
//   MenuPorts      /Canvas/PortSelectionPanel   one control per port
//   MenuLevels     /Canvas/LevelSelectionPanel  the parking level controls, locks and highlight
//   MenuSettings   /Canvas/SettingsPanel        control scheme, graphics, sound, music
//   MenuTopBar     /Canvas/TopBar               the coin balance and the watch-ad control
//   MenuNotices    /Canvas/NotificationsPanel   the short messages
//   MenuLoading    /Canvas/LoadingPanel         the loading routine into the gameplay scene
// A panel that opens another holds a handle to it, set on its instance in the scene. MainMenu (on
// /MainMenu) stays the set of operations and fields the game's design names and forwards each to its
// panel.
//
// Back: every panel that a Back control closes was opened through the menu's PanelStack, which notes who
// opened it; Back shows that panel again. One stack per engine: engine.Shared<MenuShared>().panels.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

namespace qs {

class PanelStack {
public:
    // Shows `panel`, then hides `opener` unless the panel is an `overlay` (it lies on top of its opener,
    // which stays shown), and notes the opening. Either may be null: what is missing is neither shown
    // nor hidden, and nothing is noted.
    void Open(GameObject* panel, GameObject* opener, bool overlay);
    // Back from `panel`: hides it, then shows the panel that opened it if that opening hid it, and
    // forgets the opening. A panel shown without an opening on note (by the scene, or by the old back
    // codes) is only hidden. Returns the panel shown again, or null.
    GameObject* Back(GameObject& panel);
    // Forgets `panel`'s opening: it was closed without Back.
    void Forget(const GameObject& panel);
    // The panel that opened `panel`, while the opening is on note and that panel is still there.
    GameObject* OpenerOf(const GameObject& panel) const;
    // Forgets every opening (a new visit of the menu).
    void Clear() { m_openings.clear(); }

private:
    struct Opening {
        Handle<GameObject> panel;
        Handle<GameObject> opener;
        bool overlay = false;
    };
    std::vector<Opening> m_openings;  // oldest first, at most one per panel
};

// What the menu's panels share, one per engine: engine.Shared<MenuShared>().
struct MenuShared {
    PanelStack panels;
    bool noSoundDeviceTold = false;  // the notice that there is no sound device has been shown this run
};

// The object a panel's component is on; null for an empty handle.
template <class C>
GameObject* PanelObject(const Handle<C>& panel) {
    C* c = panel.Get();
    return c != nullptr ? &c->gameObject() : nullptr;
}

// The numeric back codes of MainMenu.OnBackClick, each the Back of one panel. The panels' Back controls
// carry none; QA scripts still call and tap with them.
namespace MenuBackCode {
constexpr int kShowroom = 1;  // show the main panel, hide the showroom
constexpr int kPorts = 2;     // show the modes, hide the ports
constexpr int kSettings = 3;  // hide the settings
constexpr int kCalendar = 5;  // hide the daily-reward calendar
constexpr int kLevels = 6;    // show the modes, hide the levels
constexpr int kModes = 7;     // show the showroom, hide the modes
}  // namespace MenuBackCode

// Click sound of every menu control: the sound manager's, when there is one.
void PlayMenuClick();
// Shows or hides an object a handle names; nothing when it names nothing.
void SetShown(const Handle<GameObject>& object, bool value);

}  // namespace qs
