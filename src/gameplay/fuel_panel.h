#pragma once
// FuelPanel: the refill panel (on /Canvas/PlayUI/FuelRefillPanel) and the fuel it sells: the tank's
// starting level and the drain.
//
// The ship goes through three states here: sailing with the drain running; held at the refill panel
// (frozen, engine off, drain stopped) until the tank is filled, or closed while it still holds fuel;
// and with a failed engine (engine off, drain stopped) until a rescue tows it to port with a repaired
// hull, which starts the drain again. Only one drain runs at a time: starting it again replaces the one
// running. The drain raises TankEmpty as the tank runs dry, which opens this panel. While the panel is
// up it is the one offer: it raises RefillOffered(true), and the SOS notice and the rescue offer step
// back until it closes (RefillOffered(false)), so a press meant for the refill never buys a tow.

#include "gameplay/hud_panel.h"

namespace qs {

class FuelPanel : public HudPanelOf<FuelPanel> {
public:
    static constexpr const char* kClassName = "FuelPanel";
    static void Describe(ClassBuilder<FuelPanel>& c);

    static constexpr int kRefillPrice = 200;  // coins (or a watched rewarded video)
    // The drain: after kFuelDrainDelay seconds of game time, kFuelPerTick every kFuelTick seconds.
    static constexpr double kFuelDrainDelay = 2.0;
    static constexpr double kFuelTick = 0.1;
    static constexpr float kFuelPerTick = 0.0001f;
    // A tank at or below kEmptyTank is empty; a scene starts an empty tank at kStartFuelWhenEmpty.
    static constexpr float kEmptyTank = 0.01f;
    static constexpr float kStartFuelWhenEmpty = 0.3f;

    Handle<Button> FuelRefillWithCoinsButton;
    Handle<GameObject> CloseButtonOnFuelPanel;  // offered only with fuel in the tank

    // The tank as the scene starts it, from the ship's stored level.
    void SetFuelAmount();
    // Starts the drain afresh: 2 s of game time, then a tick every 0.1 s while the tank is not empty.
    void StartFuelConsumption();
    void ShowFuelRefillPanel();
    void FillFuelWithCoins();
    void FillFuelWithVideoAd();
    void CloseFuelRefillPanel();  // only with fuel in the tank
    void GoforFuelRefillAfterAd();

    void Join(HudState& hud) override;
    void HudStart() override { SetFuelAmount(); }

private:
    Routine ConsumeFuel();
    void SetLevel(float level);
    void Refill();
    // After a refill or a close: the panel off, the ship released, and (unless the engine has failed)
    // the engine started and the drain running again.
    void SailOnFromRefill();
    void StopDrain() { StopRoutine(m_fuelDrain); }
    void SetRefillOpen(bool open);

    RoutineHandle m_fuelDrain;
};

}  // namespace qs
