#include "platform/browser/link_opener_tab.h"

#include <emscripten.h>

#include <cctype>

#include "platform/desktop/link_opener.h"
#include "platform/log.h"

namespace qs {

namespace {

// clang-format off
// Opens `url` in a new tab, cut off from this page; false when the browser refused the tab.
EM_JS(int, qs_open_tab, (const char* url), {
    const tab = window.open(UTF8ToString(url), "_blank");
    if (!tab) {
        return 0;
    }
    tab.opener = null;
    return 1;
});
// clang-format on

bool IsHttps(const std::string& url) {
    static constexpr char kScheme[] = "https://";
    if (url.size() < sizeof kScheme - 1) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < sizeof kScheme; ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool BrowserLinkOpener::Open(const std::string& url) {
    // Logged cut short and on one line: the address may be long and hold anything.
    const std::string shown = Printable(url, 200);
    switch (ClassifyLink(url)) {
        case LinkKind::Store:
            DebugLog("Link not opened: store links (market://) cannot be opened in a browser: " + shown);
            return false;
        case LinkKind::Refused:
            DebugLog("Link not opened: only http and https addresses are opened: " + shown);
            return false;
        case LinkKind::Web:
            break;
    }
    if (!IsHttps(url)) {
        DebugLog("Link not opened: the page opens only https addresses: " + shown);
        return false;
    }
    if (qs_open_tab(url.c_str()) == 0) {
        DebugLog("Link not opened: the browser refused the new tab (a pop-up blocker): " + shown);
        return false;
    }
    DebugLog("Link opened in a new tab: " + shown);
    return true;
}

}  // namespace qs
