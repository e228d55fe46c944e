#pragma once
// HudPanel: a panel of the gameplay HUD, a component on its panel's object in the HUD prefab that holds
// only its own handles, wired by relative references. A panel shares state and hears the others through
// HudState (engine.Shared<HudState>()), never through another panel.
//
// Most panels are hidden when the scene loads, and a hidden panel does not wake: the HUD root (PlayUI)
// calls Join on every panel below it, shown or not, in scene order, when it wakes, and HudStart when it
// starts. A panel connects to the HUD's signals in Join. Its routines run as long as it exists
// (StartPanelRoutine): a pause hides the play panel, but not the job's clock.
//
// A new panel: its objects in assets/prefabs/GameplayHud.json with the component on the panel's object,
// a class deriving from HudPanelOf<It>, and its line in RegisterGameComponents.

#include <string>

#include "gameplay/hud_state.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class Engine;

class HudPanel : public Component {
public:
    // When the HUD root wakes: connect to the HUD's signals, note what the scene lays out.
    virtual void Join(HudState& hud) { (void)hud; }
    // When the HUD root starts (before the first frame of the scene).
    virtual void HudStart() {}

protected:
    HudState& hud() const;
    // A routine that runs as long as the panel exists, shown or hidden.
    RoutineHandle StartPanelRoutine(Routine routine);
    // An interstitial turn: asks for an interstitial and waits (real time) until it is over, then 1 s.
    void WaitForAd();
    // Asks for a rewarded video bought for `service` alone; its payout comes back as VideoWatched.
    void RequestVideoFor(RewardedService service);
    // Shows or hides the panel's own object.
    void Show(bool shown) { gameObject().SetActive(shown); }
};

template <class C>
class HudPanelOf : public HudPanel {
public:
    const ComponentClass& GetClass() const override { return ClassOf<C>(); }
};

// An interstitial turn as a routine of its own (PlayUI.WaitForAd runs one too). The routine is a member
// function of an object that lives for the whole run: in the sanitised fuzz build clang 14 fails on a
// coroutine that is not a member function ("Cannot represent a difference across sections").
class InterstitialTurn {
public:
    static Routine Start();

private:
    Routine Run() const;
};

// Small steps the panels share.
void PlayClick();
int Coins();
// Takes `price` coins when the player has them.
bool Pay(int price);
void ShowBigBanner();
void HideBigBanner();
void SetText(const Handle<Text>& text, std::string value);
void SetInteractable(const Handle<Button>& button, bool value);
// A bar shows a level within its range, whatever the level holds.
void ShowLevel(const Handle<Image>& bar, float level);
// The ship in play carries passengers.
bool PassengerShip();
// The way home (the pause menu's and the parking results' button): the sound back as the setting has
// it, the loading scene.
void GoHome(Engine& engine);
// A parking level played again from its start.
void ReplayParkingLevel(Engine& engine);

}  // namespace qs
