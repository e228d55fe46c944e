#include "ads/cp_feed.h"

#include <algorithm>

#include "platform/log.h"

namespace qs {

namespace {

constexpr std::size_t kMaxLinkBytes = 2048;
constexpr std::size_t kMaxPackageNameBytes = 255;
constexpr std::size_t kNamedSkips = 10;  // entries lacking a child named in the log, per walk

// Written as ranges rather than with std::isalnum, whose answer depends on the locale and which is
// undefined for negative char values.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A package name as stores write them: letters, digits and '_' in parts separated by single dots.
bool IsPackageName(std::string_view id) {
    if (id.empty() || id.size() > kMaxPackageNameBytes || id.front() == '.' || id.back() == '.') {
        return false;
    }
    char previous = '.';
    for (char c : id) {
        if (c == '.') {
            // In "a..b" the second dot fails here, because previous still holds the first; "a.b_2"
            // passes.
            if (previous == '.') {
                return false;
            }
        } else if (!IsAsciiLetterOrDigit(c) && c != '_') {
            return false;
        }
        previous = c;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test must come first, as std::equal reads as many characters of text as prefix
    // has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(a) == lower(b);
           });
}

}  // namespace

std::vector<XmlElement> RemoveUnshownAds(XmlDocument& feed, const std::string& ownId,
                                         const std::string& feedName,
                                         const std::function<void(const std::string&)>& log) {
    // One walk of the list: an entry that goes takes the entries inside it along (they follow it in the
    // list up to insideEnds), so the time is linear in the feed however its entries nest.
    std::vector<std::size_t> insideEnds;
    const std::vector<XmlElement> ads = feed.ElementsByName(kFeedAdElement, &insideEnds);
    std::vector<XmlElement> kept;
    std::size_t named = 0;    // entries skipped and named in the log
    std::size_t unnamed = 0;  // skipped beyond those, counted in one line at the end
    std::size_t i = 0;
    while (i < ads.size()) {
        XmlElement ad = ads[i];
        const char* missing = nullptr;
        for (const char* child : {kFeedPackageName, kFeedStoreLink, kFeedImageLink}) {
            if (!ad.FirstChild(child).Valid()) {
                missing = child;
                break;
            }
        }
        if (missing != nullptr) {
            if (named < kNamedSkips) {
                ++named;
                if (log) {
                    // Its position in the feed as it came, entries inside earlier ones counted.
                    log("Cross promotion ad " + std::to_string(i + 1) + " of the " + feedName +
                        " skipped: it has no \"" + missing + "\" element");
                }
            } else {
                ++unnamed;
            }
        } else if (ad.FirstChild(kFeedPackageName).InnerText() != ownId) {
            kept.push_back(ad);
            ++i;
            continue;
        }
        ad.RemoveFromParent();
        i = insideEnds[i];
    }
    if (unnamed > 0 && log) {
        log("Cross promotion: " + std::to_string(unnamed) + " more ads of the " + feedName +
            " skipped for lacking an element");
    }
    return kept;
}

FeedAd ReadFeedAd(const XmlElement& ad) {
    return FeedAd{ad.FirstChild(kFeedPackageName).InnerText(), ad.FirstChild(kFeedStoreLink).InnerText(),
                  ad.FirstChild(kFeedImageLink).InnerText()};
}

bool IsOpenableFeedLink(std::string_view link) {
    if (link.empty() || link.size() > kMaxLinkBytes) {
        return false;
    }
    const bool plain = std::all_of(link.begin(), link.end(), [](char ch) {
        // The cast makes the range test the same whether char is signed or not. Printable ASCII
        // without the space passes, except the backslash, which some URL parsers read as a slash.
        const auto c = static_cast<unsigned char>(ch);
        return c > 0x20 && c < 0x7F && c != '\\';
    });
    if (!plain) {
        return false;
    }
    constexpr std::string_view kStore = "market://details?id=";
    // Unlike "https", this prefix must match in case, and all that follows must be a package name:
    // "com.a&x=1" is refused for its '&'.
    if (link.substr(0, kStore.size()) == kStore) {
        return IsPackageName(link.substr(kStore.size()));
    }
    constexpr std::string_view kHttps = "https://";
    if (!StartsWithNoCase(link, kHttps)) {
        return false;
    }
    const std::string_view rest = link.substr(kHttps.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Text before an '@' is user information and not the host, though it can look like one.
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return false;
    }
    // Cuts off a port: "a.com:443" leaves "a.com". With no colon, rfind gives npos and the whole
    // authority is kept.
    const std::string_view host = authority.substr(0, authority.rfind(':'));
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return IsAsciiLetterOrDigit(c) || c == '.' || c == '-' || c == '[' || c == ']' || c == ':';
    });
}

// Goes through Printable because a refused link may hold control bytes or be over the length
// limit.
std::string RefusedLinkLine(std::string_view link) {
    return "Cross promotion link refused (only https and market://details?id= links open): \"" +
           Printable(link, 200) + "\"";
}

}  // namespace qs
