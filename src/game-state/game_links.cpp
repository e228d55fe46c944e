#include "game-state/game_links.h"

#include "platform/engine.h"

namespace qs {

namespace {
constexpr const char* kStorePagePrefix = "market://details?id=";  // + the game's store identifier
constexpr const char* kStoreWebSetting = "store_page_url";        // the store's web page, + the identifier
}  // namespace

LinkAnswer OpenRateLink(Engine& engine) {
    AppServices& app = engine.app();
    const std::string storeLink = kStorePagePrefix + app.StoreIdentifier();
    const std::string webPrefix = app.settings().Get(kStoreWebSetting);
    const std::string webPage = webPrefix.empty() ? std::string() : webPrefix + app.StoreIdentifier();
    const AppServices::LinkOutcome outcome = app.OpenURL(storeLink);
    if (outcome == AppServices::LinkOutcome::Opened) {
        return {true, storeLink};
    }
    if (outcome == AppServices::LinkOutcome::Refused && !webPage.empty()) {
        // This platform has no store to open: the same page on the store's web site.
        if (app.OpenURL(webPage) == AppServices::LinkOutcome::Opened) {
            return {true, webPage};
        }
    }
    return {false, webPage.empty() ? storeLink : webPage};
}

LinkAnswer OpenSettingLink(Engine& engine, const char* setting, const std::string& who) {
    const std::string url = engine.app().settings().Get(setting);
    if (url.empty()) {
        engine.log().Write(who + ": no address in the setting " + setting);
        return {};
    }
    return {engine.app().OpenURL(url) == AppServices::LinkOutcome::Opened, url};
}

}  // namespace qs
