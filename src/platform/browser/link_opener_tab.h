#pragma once
// BrowserLinkOpener: the links the game opens, in the web build. An https address opens in a new tab of
// the browser (without a hold on the game's page); what a page cannot open is logged as the desktop's
// opener logs it: store links (market://), plain http addresses, anything else. A new tab the browser
// blocks (a pop-up blocker: a link opened long after the player's tap) is logged too. Installed by the
// page's real-time run (AppServices::SetLinkOpener); the page's driver runs open nothing, as on the
// desktop.

#include <string>

#include "platform/app/app_services.h"

namespace qs {

class BrowserLinkOpener : public LinkOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace qs
