#pragma once
// The HUD's notices, each a component on its own notice under /Canvas/PlayUI:
//   JobNotice            the cargo or passenger notice (`Passengers`): on 4 s after a job of its kind is
//                        chosen (JobChosen) and off 3 s later, in real time
//   ShallowWaterNotice   the shallow-water warning, while the ship is in a "Boundry" band; a failed
//                        engine takes it away
//   SosNotice            the call for help, from the engine's failure until the rescue, swelling and
//                        shrinking so that it is not missed; its button opens the rescue offer
//   NoAdPanel            "No video available", for 3 s of game time

#include "gameplay/hud_panel.h"

namespace qs {

class JobNotice : public HudPanelOf<JobNotice> {
public:
    static constexpr const char* kClassName = "JobNotice";
    static void Describe(ClassBuilder<JobNotice>& c);

    bool Passengers = false;  // the passenger notice, else the cargo notice

    void Join(HudState& hud) override;

private:
    Routine ShowLater();
};

class ShallowWaterNotice : public HudPanelOf<ShallowWaterNotice> {
public:
    static constexpr const char* kClassName = "ShallowWaterNotice";
    static void Describe(ClassBuilder<ShallowWaterNotice>& c);

    void ShowShallowWaterWarning() { Show(true); }
    void HideShallowWaterWarning() { Show(false); }

    void Join(HudState& hud) override;
};

class SosNotice : public HudPanelOf<SosNotice> {
public:
    static constexpr const char* kClassName = "SosNotice";
    static void Describe(ClassBuilder<SosNotice>& c);

    float PulseSeconds = 1.2f;  // one swell of the notice while it shows
    float PulseScale = 0.08f;   // how much bigger it grows at the top of a swell

    void Join(HudState& hud) override;

private:
    Routine Pulse();
};

class NoAdPanel : public HudPanelOf<NoAdPanel> {
public:
    static constexpr const char* kClassName = "NoAdPanel";
    static void Describe(ClassBuilder<NoAdPanel>& c);

    void NoAdAvailable();
    void DeactiveNoAdPanel() { Show(false); }

    void Join(HudState& hud) override;
};

}  // namespace qs
