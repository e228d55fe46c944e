#pragma once
// MenuLoading: the loading panel, on /Canvas/LoadingPanel (prefab MenuLoadingPanel). It covers the menu
// while its routine runs, which waits in game time: 2 s of the panel alone, the interstitial turn (until
// the ad manager says its attempt is over, shown or given up, and a shown interstitial has left the
// screen), 1 s, then the scene "GamePlay". The ports' and the levels' controls start the same routine.

#include "platform/scene/component.h"

namespace qs {

class MenuLoading : public ComponentOf<MenuLoading> {
public:
    static constexpr const char* kClassName = "MenuLoading";
    static void Describe(ClassBuilder<MenuLoading>& c);

    void StartLoading();
    Routine Loading();
};

}  // namespace qs
