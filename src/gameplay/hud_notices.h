#pragma once
// The HUD's notices, each a component on its own notice under /Canvas/PlayUI:
//   JobNotice            the cargo or passenger notice (`Passengers`): on 4 s after a job of its kind is
//                        chosen (JobChosen) and off 3 s later, in real time
//   ShallowWaterNotice   the shallow-water warning, while the ship is in a "Boundry" band; a failed
//                        engine takes it away
//   SosNotice            the call for help, from the engine's failure until the rescue, away while the
//                        refill offer is up, swelling and shrinking so that it is not missed; its button
//                        opens the rescue offer
//   NoAdPanel            "No video available", for 3 s of game time
//   HudAnswer            a short answer to a press that cannot do what it asks (a locked job, a link
//                        that cannot be opened here, a service short of coins), for `Seconds` of real
//                        time (the pause menu's too)

#include <string>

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
    // Shows or hides the call; each time it comes up it starts to swell.
    void ShowCall(bool show);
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

class HudAnswer : public HudPanelOf<HudAnswer> {
public:
    static constexpr const char* kClassName = "HudAnswer";
    static void Describe(ClassBuilder<HudAnswer>& c);

    Handle<Text> Message;  // what it says
    float Seconds = 3.0f;  // how long it stays, in real time
    std::string Format;    // the text of TellMissingCoins, "{0}" where the coins go

    // Shows `text` for Seconds; a second answer takes the place of the first, with its own time.
    void Tell(const std::string& text);
    // A service bought with coins pressed while the player has fewer than its `price`: how many more
    // are needed (a coins button's refusal).
    void TellMissingCoins(int price);

private:
    Routine HideLater();
    RoutineHandle m_hide;
};

}  // namespace qs
