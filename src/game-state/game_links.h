#pragma once
// The game's outside links, and what became of one for the panel that tells the player. The rate link
// is the store's page of the game, "market://details?id=" followed by the store identifier; on a platform
// that cannot open store links (a desktop) the store's web page is opened instead: the setting
// `store_page_url` followed by the identifier. The other links are addresses held in settings
// (`privacy_url`, `more_games_url`).

#include <string>

namespace qs {

class Engine;

struct LinkAnswer {
    bool opened = false;  // handed to what opens it (the browser)
    std::string address;  // the address a player can open elsewhere when it was not: a web page if any
};

// The rate link, with the store's web page where the store itself cannot be opened.
LinkAnswer OpenRateLink(Engine& engine);
// The address of `setting`; an empty setting opens nothing and logs one line naming it, from `who`.
LinkAnswer OpenSettingLink(Engine& engine, const char* setting, const std::string& who);

}  // namespace qs
