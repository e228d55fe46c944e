#pragma once
// DesktopLinkOpener: the links the game opens, handed to the desktop. Web addresses (http and https, with
// a host, no spaces or control characters) go to the desktop's opener, xdg-open, started directly with
// the address as its one argument (no shell reads it). Store links (market://) have no opener on a
// desktop and are logged as such; anything else is refused and logged. Installed by the windowed run
// (AppServices::SetLinkOpener); headless and automated runs open nothing.

#include <functional>
#include <string>
#include <vector>

#include "platform/app/app_services.h"

namespace qs {

enum class LinkKind {
    Web,      // http:// or https:// with a host
    Store,    // market://
    Refused,  // anything else
};

// What kind of link `url` is; only Web links are ever opened.
LinkKind ClassifyLink(const std::string& url);

class DesktopLinkOpener : public LinkOpener {
public:
    static constexpr std::size_t kMaxLinkLength = 2048;

    // Starts a program (argv[0] looked up on PATH) without waiting for it; false with *error.
    using Spawner = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;

    // The default spawner starts the program with posix_spawnp, its output sent to /dev/null, and reaps
    // it once it has ended.
    DesktopLinkOpener();
    explicit DesktopLinkOpener(Spawner spawner);

    bool Open(const std::string& url) override;

private:
    Spawner m_spawn;
};

}  // namespace qs
