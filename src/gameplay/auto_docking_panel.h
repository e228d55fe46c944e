#pragma once
// AutoDockingPanel: the offer in front of a job's destination berth (on /Canvas/PlayUI/AutoParkingPanel)
// to have the harbour pilot dock the ship, for coins or a watched rewarded video, or to dock by hand. An
// offer for a job that has failed (JobFailed) is withdrawn.

#include "gameplay/hud_panel.h"

namespace qs {

class AutoDockingPanel : public HudPanelOf<AutoDockingPanel> {
public:
    static constexpr const char* kClassName = "AutoDockingPanel";
    static void Describe(ClassBuilder<AutoDockingPanel>& c);

    static constexpr int kAutoParkingPrice = 500;  // coins (or a watched rewarded video)

    Handle<Button> AutoDockWithCoins;

    void ShowParkingOptions();
    void HideParkingOptions();
    void OnAutoParkWithCoinsButtonClick();
    void OnAutoParkWithVideoAdButtonClick();
    void OnParkWithCaptainButtonClick();
    void OnAutoParkCloseClick();
    void GoforAutoParkingAfterAd();

    void Join(HudState& hud) override;
};

}  // namespace qs
