#pragma once
// The HUD's menus over the play:
//   PauseMenu        PausePanel: time stopped, the in-play HUD hidden (PauseChanged), the sound muted
//                    when it is on, the big banner and an interstitial turn; resume, home, rate us (its
//                    answer on LinkNotice: opening in the browser, or that it cannot be opened here)
//   HowToPlayPanel   TutorialPanel: shown as the HUD wakes until the player has skipped it once

#include <string>

#include "gameplay/hud_notices.h"
#include "gameplay/hud_panel.h"

namespace qs {

class PauseMenu : public HudPanelOf<PauseMenu> {
public:
    static constexpr const char* kClassName = "PauseMenu";
    static void Describe(ClassBuilder<PauseMenu>& c);

    Handle<HudAnswer> LinkNotice;     // where the rate link's answer is told
    std::string LinkOpenedText;       // "Opening in your browser"
    std::string LinkNotOpenedFormat;  // "... cannot be opened here: {0}", the address to open elsewhere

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
