/*
 * Downloads the two cross-promotion feeds and keeps one pop-up ad ready with its picture and store
 * link. Awake claims the single instance and seeds the picks; Start checks the host setting,
 * builds both addresses and schedules DownloadXmls, which runs one loading routine per feed. The
 * icon routine stops at the parsed document, while the pop-up routine goes on to LoadPopUpAd,
 * which filters, picks and starts the picture download. The loaded and ready flags are how views
 * learn of progress, since the routines return no result.
 */
#include "ads/cp_manager.h"

#include <cctype>
#include <cstdlib>

#include "ads/cp_feed.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/single_instance.h"
#include "platform/web/web_client.h"

namespace qs {

namespace {

Handle<CPManager> s_instance;

constexpr const char* kHostSetting = "cross_promotion_host";
constexpr const char* kSeedSetting = "cross_promotion_seed";

// A host name or IPv4 address of letters, digits, dots and dashes, or an IPv6 address in brackets, with
// an optional ":port" of 1 to 65535. Nothing else may be put into the feed addresses.
bool IsServerHost(const std::string& host) {
    std::string name = host;
    std::string port;
    // Brackets are handled first because the colons inside an IPv6 address would otherwise be
    // taken for the port separator.
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        // The closing bracket must be at index 3 or later, which leaves at least two characters
        // inside: "[::]" has it at 3 and passes, "[1]" has it at 2 and is refused.
        if (close == std::string::npos || close < 3) {
            return false;
        }
        const std::string inner = host.substr(1, close - 1);
        for (char c : inner) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                return false;
            }
        }
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':') {
                return false;
            }
            port = host.substr(close + 2);
            if (port.empty()) {
                return false;
            }
        }
        name = "";
    } else {
        // Splits at the first colon: "example.com:8443" gives "example.com" and "8443". An IPv6
        // address without brackets leaves further colons in the port part, which the digit check
        // below refuses.
        const auto colon = host.find(':');
        if (colon != std::string::npos) {
            name = host.substr(0, colon);
            port = host.substr(colon + 1);
            if (port.empty()) {
                return false;
            }
        }
        if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-') {
            return false;
        }
        for (char c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
                return false;
            }
        }
    }
    if (!port.empty()) {
        // At most five digits keeps the value well inside the range of long; "65536" passes here
        // and is refused by the range check below.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const long value = std::strtol(port.c_str(), nullptr, 10);
        if (value < 1 || value > 65535) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CPManager::Describe(ClassBuilder<CPManager>& c) {
    c.Field("IconAdXmlFileLink", &CPManager::IconAdXmlFileLink);
    c.Field("IsIconXmlLoaded", &CPManager::IsIconXmlLoaded);
    c.Field("PopUpAdXmlFileLink", &CPManager::PopUpAdXmlFileLink);
    c.Field("IsPopUpAdReadyToDisplay", &CPManager::IsPopUpAdReadyToDisplay);
    c.Field("IsPopUpXmlLoaded", &CPManager::IsPopUpXmlLoaded);
    c.Field("PopUpAdStoreLink", &CPManager::PopUpAdStoreLink);
    c.Op("DownloadXmls", &CPManager::DownloadXmls);
    c.Op("LoadPopUpAd", &CPManager::LoadPopUpAd);
    c.Op("IsIconAdXmlLoaded", &CPManager::IsIconAdXmlLoaded);
    c.Op("IsPopUpAdReady", &CPManager::IsPopUpAdReady);
    c.Op("GetPopUpAdStoreLink", &CPManager::GetPopUpAdStoreLink);
    c.Static("Instance", [] { return CPManager::Instance(); });
}

CPManager* CPManager::Instance() {
    if (CPManager* live = LiveInstance(s_instance)) {
        return live;
    }
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return nullptr;
    }
    GameObject* object = engine->world().CreateObject(kClassName);
    return object->AddComponent<CPManager>();
}

void CPManager::Awake() {
    // A copy that fails to claim the instance leaves before it is seeded.
    if (!ClaimInstance(s_instance, *this)) {
        return;
    }
    // Seeded once per run; a fixed seed makes a run's picks repeatable.
    const Settings& settings = engine().app().settings();
    const std::string seed = settings.Get(kSeedSetting);
    char* end = nullptr;
    const unsigned long fixed = std::strtoul(seed.c_str(), &end, 10);
    // The number must use up the whole text: "42" is taken, while for "42x" the parse stops at the
    // "x" and the seed is refused. The empty text needs its own test, as there the end pointer
    // equals the end of the string too.
    if (!seed.empty() && end == seed.c_str() + seed.size()) {
        m_random.seed(static_cast<std::mt19937::result_type>(fixed));
    } else {
        if (!seed.empty()) {
            DebugLog("Setting cross_promotion_seed must be a whole number, got \"" + Printable(seed, 60) +
                     "\"; the picks are seeded at random");
        }
        std::random_device device;
        m_random.seed(device());
    }
}

void CPManager::Start() {
    const std::string host = engine().app().settings().Get(kHostSetting);
    if (!IsServerHost(host)) {
        // Empty addresses are the mark for "no server": DownloadXmls returns at once on them, even
        // when it is called from elsewhere.
        IconAdXmlFileLink.clear();
        PopUpAdXmlFileLink.clear();
        DebugLog(
            "Cross promotion is off: the setting cross_promotion_host must be a host with an optional "
            ":port, got \"" +
            Printable(host, 100) + "\"");
        return;
    }
    IconAdXmlFileLink = "https://" + host + kIconFeedPath;
    PopUpAdXmlFileLink = "https://" + host + kPopUpFeedPath;
    Invoke([this] { DownloadXmls(); }, kDownloadDelaySeconds);
}

void CPManager::DownloadXmls() {
    if (IconAdXmlFileLink.empty() || PopUpAdXmlFileLink.empty()) {
        return;  // no server: the feeds stay not loaded
    }
    IconAdXml = XmlDocument();
    PopUpAdXml = XmlDocument();
    StartRoutine(LoadIconAdXmlCo());
    StartRoutine(LoadPopUpAdXmlCo());
}

// The document and the flag are written only after every check has passed, the document first, so
// a failed download leaves both as they were. Both pointers must stay valid until the routine
// ends; the callers pass members of this manager.
Routine CPManager::LoadFeedCo(std::string address, XmlDocument* doc, bool* loaded) {
    // Parsed on the web worker, so that a feed at its cap never holds a frame.
    std::unique_ptr<WebRequest> request = engine().web().Get(address, WebBody::Xml, kFeedMaxBytes);
    co_await WaitForRequest(*request);
    if (!request->Succeeded()) {
        DebugLog(request->error());
        co_return;
    }
    // An empty body is tested before the parse error so that it gets its own log line.
    if (request->bytes() == 0) {
        DebugLog(kXmlIsEmptyLine);
        co_return;
    }
    if (!request->documentError().empty()) {
        DebugLog("GET " + PrintableUrl(address) + ": " + request->documentError());
        co_return;
    }
    *doc = request->TakeDocument();
    *loaded = true;
}

Routine CPManager::LoadIconAdXmlCo() {
    Routine feed = LoadFeedCo(IconAdXmlFileLink, &IconAdXml, &IsIconXmlLoaded);
    co_await feed;
}

Routine CPManager::LoadPopUpAdXmlCo() {
    Routine feed = LoadFeedCo(PopUpAdXmlFileLink, &PopUpAdXml, &IsPopUpXmlLoaded);
    co_await feed;
    // The wait ends in the same way after success and failure, so the flag decides whether there
    // is a feed to pick from.
    if (IsPopUpXmlLoaded) {
        LoadPopUpAd();
    }
}

int CPManager::PickIndex(int count) {
    if (count < 1) {
        return 0;
    }
    if (Picker) {
        const int picked = Picker(count);
        // A picker's answer outside the range falls back to the first entry: with a count of 3, an
        // answer of 3 or -1 gives 0.
        return picked >= 0 && picked < count ? picked : 0;
    }
    // The distribution includes both bounds, hence count - 1.
    std::uniform_int_distribution<int> pick(0, count - 1);
    return pick(m_random);
}

void CPManager::LoadPopUpAd() {
    if (!IsPopUpXmlLoaded) {
        return;
    }
    if (!PopUpAdXml.HasElement(kFeedAdElement)) {
        DebugLog(kNoPopUpAdNodeLine);
        return;
    }
    // The filter edits PopUpAdXml itself, so later picks walk a feed already rid of those entries.
    // If it removes them all, the next call ends at the check above with the other log line.
    const std::vector<XmlElement> ads =
        RemoveUnshownAds(PopUpAdXml, engine().app().StoreIdentifier(), "pop-up feed",
                         [](const std::string& line) { DebugLog(line); });
    if (ads.empty()) {
        DebugLog(kPopUpEmptiedLine);
        return;
    }
    const FeedAd ad = ReadFeedAd(ads[static_cast<std::size_t>(PickIndex(static_cast<int>(ads.size())))]);
    // The pick's link waits for its picture: the two are held and shown together, so a view never shows
    // one app's picture with another's link.
    m_pickedStoreLink = ad.storeLink;
    // The earlier download has to stop here: it reads m_pickedStoreLink when it finishes, and
    // would otherwise join its own picture to the link just stored.
    StopRoutine(m_imageDownload);
    m_imageDownload = StartRoutine(DownloadPopUpAdImageCo(ad.imageLink));
}

Routine CPManager::DownloadPopUpAdImageCo(std::string fullscreenadimagelink) {
    std::unique_ptr<WebRequest> request =
        engine().web().Get(fullscreenadimagelink, WebBody::Image, kPopUpImageMaxBytes);
    co_await WaitForRequest(*request);
    if (!request->Succeeded()) {
        // The picture held before, if any, stays ready with its own link.
        DebugLog(request->error());
        co_return;
    }
    // Picture, link and ready flag change with no wait between them, so a view that polls once a
    // frame sees either the old ad or the new one. A finished request without a texture also
    // replaces the picture held before, which is why the flag is then cleared.
    PopUpAdTexture = request->texture();
    PopUpAdStoreLink = m_pickedStoreLink;
    if (PopUpAdTexture) {
        IsPopUpAdReadyToDisplay = true;
    } else {
        DebugLog(kTextureNotFoundLine);
        IsPopUpAdReadyToDisplay = false;
    }
}

}  // namespace qs
