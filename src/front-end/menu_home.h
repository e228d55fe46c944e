#pragma once
// MenuHome: the menu's first panel, on /Canvas/MainMenuPanel (prefab MenuHomePanel): play (on to the
// showroom), settings (over this panel), the three outside links and exit.
//
// The links are settings (assets/settings.json): `store_id` (the rate link is "market://details?id="
// followed by it, and where no store can be opened the store's web page, `store_page_url` followed by
// it), `privacy_url` and `more_games_url`; an empty address opens nothing and logs a line. Every link
// pressed is answered by a notice: opening in the browser, or that it cannot be opened here, with the
// address to open elsewhere (game-state/game_links.h).

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class MenuNotices;
class MenuSettings;
class MenuShowroom;
struct LinkAnswer;

class MenuHome : public ComponentOf<MenuHome> {
public:
    static constexpr const char* kClassName = "MenuHome";
    static void Describe(ClassBuilder<MenuHome>& c);

    // Set on the scene's instance:
    Handle<MenuShowroom> Showroom;  // opened by the play control, in this panel's place
    Handle<MenuSettings> Settings;  // opened over this panel by the settings control
    Handle<MenuNotices> Notices;    // where a link's answer is told

    void OnPlayClick();
    void OnSettingsButtonClick();
    void RateUs();
    void OnPrivacyClick();
    void OnMoreGamesClick();
    void OnExitClick();

private:
    void TellLink(const LinkAnswer& answer);
};

}  // namespace qs
