#include "front-end/menu_home.h"

#include <string>

#include "front-end/menu_panels.h"
#include "front-end/menu_settings.h"
#include "front-end/menu_showroom.h"
#include "platform/engine.h"

namespace qs {

namespace {
constexpr const char* kStorePagePrefix = "market://details?id=";  // + the game's store identifier
constexpr const char* kPrivacySetting = "privacy_url";            // the privacy-policy page
constexpr const char* kMoreGamesSetting = "more_games_url";       // the maker's developer page

void OpenSettingLink(Engine& engine, const char* setting) {
    const std::string url = engine.app().settings().Get(setting);
    if (url.empty()) {
        engine.log().Write(std::string("MainMenu: no address in the setting ") + setting);
        return;
    }
    engine.app().OpenURL(url);
}
}  // namespace

void MenuHome::Describe(ClassBuilder<MenuHome>& c) {
    c.Field("Showroom", &MenuHome::Showroom);
    c.Field("Settings", &MenuHome::Settings);
    c.Op("OnPlayClick", &MenuHome::OnPlayClick).AnswersAs("MainMenu");
    c.Op("OnSettingsButtonClick", &MenuHome::OnSettingsButtonClick).AnswersAs("MainMenu");
    c.Op("RateUs", &MenuHome::RateUs).AnswersAs("MainMenu");
    c.Op("OnPrivacyClick", &MenuHome::OnPrivacyClick).AnswersAs("MainMenu");
    c.Op("OnMoreGamesClick", &MenuHome::OnMoreGamesClick).AnswersAs("MainMenu");
    c.Op("OnExitClick", &MenuHome::OnExitClick).AnswersAs("MainMenu");
}

void MenuHome::OnPlayClick() {
    engine().Shared<MenuShared>().panels.Open(PanelObject(Showroom), &gameObject(), false);
    PlayMenuClick();
}

void MenuHome::OnSettingsButtonClick() {
    engine().Shared<MenuShared>().panels.Open(PanelObject(Settings), &gameObject(), true);
    PlayMenuClick();
}

void MenuHome::RateUs() {
    PlayMenuClick();
    engine().app().OpenURL(kStorePagePrefix + engine().app().StoreIdentifier());
}

void MenuHome::OnPrivacyClick() {
    PlayMenuClick();
    OpenSettingLink(engine(), kPrivacySetting);
}

void MenuHome::OnMoreGamesClick() {
    PlayMenuClick();
    OpenSettingLink(engine(), kMoreGamesSetting);
}

void MenuHome::OnExitClick() {
    engine().log().Write("Exit");
    engine().app().Quit();
}

}  // namespace qs
