/*
 * Handles the presses on the menu's first panel. Play and settings go through the panel stack
 * shared by the menu's panels, which is handed this panel's own object along with the one to open.
 * The three link presses share one path: the link is tried first, and the answer it returns is
 * then passed to the notices panel. Exit writes a log line and quits the application.
 */
#include "front-end/menu_home.h"

#include <string>

#include "front-end/menu_notices.h"
#include "front-end/menu_panels.h"
#include "front-end/menu_settings.h"
#include "front-end/menu_showroom.h"
#include "game-state/game_links.h"
#include "platform/engine.h"

namespace qs {

namespace {
constexpr const char* kPrivacySetting = "privacy_url";       // the privacy-policy page
constexpr const char* kMoreGamesSetting = "more_games_url";  // the maker's developer page
}  // namespace

void MenuHome::Describe(ClassBuilder<MenuHome>& c) {
    c.Field("Showroom", &MenuHome::Showroom);
    c.Field("Settings", &MenuHome::Settings);
    c.Field("Notices", &MenuHome::Notices);
    c.Op("OnPlayClick", &MenuHome::OnPlayClick).AnswersAs("MainMenu");
    c.Op("OnSettingsButtonClick", &MenuHome::OnSettingsButtonClick).AnswersAs("MainMenu");
    c.Op("RateUs", &MenuHome::RateUs).AnswersAs("MainMenu");
    c.Op("OnPrivacyClick", &MenuHome::OnPrivacyClick).AnswersAs("MainMenu");
    c.Op("OnMoreGamesClick", &MenuHome::OnMoreGamesClick).AnswersAs("MainMenu");
    c.Op("OnExitClick", &MenuHome::OnExitClick).AnswersAs("MainMenu");
}

void MenuHome::OnPlayClick() {
    // The last argument is the difference from the settings press: false puts the showroom in this
    // panel's place, true lays the settings over it.
    engine().Shared<MenuShared>().panels.Open(PanelObject(Showroom), &gameObject(), false);
    PlayMenuClick();
}

void MenuHome::OnSettingsButtonClick() {
    engine().Shared<MenuShared>().panels.Open(PanelObject(Settings), &gameObject(), true);
    PlayMenuClick();
}

void MenuHome::RateUs() {
    PlayMenuClick();
    // The link is opened while the argument is evaluated, so the notice tells of an attempt
    // already made.
    TellLink(OpenRateLink(engine()));
}

void MenuHome::OnPrivacyClick() {
    PlayMenuClick();
    TellLink(OpenSettingLink(engine(), kPrivacySetting, "MainMenu"));
}

void MenuHome::OnMoreGamesClick() {
    PlayMenuClick();
    TellLink(OpenSettingLink(engine(), kMoreGamesSetting, "MainMenu"));
}

// Called with the answer of each of the three links, opened or not, since a failed one still has
// an address to show. Without a notices panel the link has been tried all the same and only the
// message is dropped.
void MenuHome::TellLink(const LinkAnswer& answer) {
    if (MenuNotices* notices = Notices.Get()) {
        notices->ShowLinkAnswer(answer.opened, answer.address);
    }
}

void MenuHome::OnExitClick() {
    engine().log().Write("Exit");
    engine().app().Quit();
}

}  // namespace qs
