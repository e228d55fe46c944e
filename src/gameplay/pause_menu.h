#pragma once
// The HUD's menus over the play:
//   PauseMenu        PausePanel: time stopped, the in-play HUD hidden (PauseChanged), the sound muted
//                    when it is on, the big banner and an interstitial turn; resume, home, rate us
//   HowToPlayPanel   TutorialPanel: shown as the HUD wakes until the player has skipped it once

#include "gameplay/hud_panel.h"

namespace qs {

class PauseMenu : public HudPanelOf<PauseMenu> {
public:
    static constexpr const char* kClassName = "PauseMenu";
    static void Describe(ClassBuilder<PauseMenu>& c);

    void OnPauseButtonClick();
    void OnResumeButtonClick();
    void RateUs();
};

class HowToPlayPanel : public HudPanelOf<HowToPlayPanel> {
public:
    static constexpr const char* kClassName = "HowToPlayPanel";
    static void Describe(ClassBuilder<HowToPlayPanel>& c);

    void OnSkipTutorialClick();

    void Join(HudState& hud) override;
};

}  // namespace qs
