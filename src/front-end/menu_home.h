#pragma once
// MenuHome: the menu's first panel, on /Canvas/MainMenuPanel (prefab MenuHomePanel): play (on to the
// showroom), settings (over this panel), the three outside links and exit.
//
// The links are settings (assets/settings.json): `store_id` (the rate link is "market://details?id="
// followed by it), `privacy_url` and `more_games_url`; an empty address opens nothing and logs a line.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class MenuSettings;
class MenuShowroom;

class MenuHome : public ComponentOf<MenuHome> {
public:
    static constexpr const char* kClassName = "MenuHome";
    static void Describe(ClassBuilder<MenuHome>& c);

    // Set on the scene's instance:
    Handle<MenuShowroom> Showroom;  // opened by the play control, in this panel's place
    Handle<MenuSettings> Settings;  // opened over this panel by the settings control

    void OnPlayClick();
    void OnSettingsButtonClick();
    void RateUs();
    void OnPrivacyClick();
    void OnMoreGamesClick();
    void OnExitClick();
};

}  // namespace qs
