/*
 * Runs one icon ad from feed to tap. Start hides the button and starts a routine that waits for
 * the manager's feed, filters it and picks an entry; a second routine then downloads the picture,
 * and the button gets its sprite and tap action and is shown once that has succeeded. AdStoreLink
 * carries the pick over to the later tap.
 */
#include "ads/cp_icon_ad.h"

#include "ads/cp_feed.h"
#include "ads/cp_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/widgets.h"
#include "platform/web/web_client.h"

namespace qs {

namespace {
int s_views = 0;  // gives each view its own image name
}

void CPIconAd::Describe(ClassBuilder<CPIconAd>& c) {
    c.Field("MyAdBtn", &CPIconAd::MyAdBtn);
    c.Field("AdStoreLink", &CPIconAd::AdStoreLink);
    // The tap action added in DownloadIconAdImageCo names this operation as text, so the two
    // strings must stay the same.
    c.Op("OnAdClick", &CPIconAd::OnAdClick);
}

void CPIconAd::Awake() {
    m_imageName = "cp-icon-" + std::to_string(++s_views);
}

void CPIconAd::Start() {
    if (GameObject* button = MyAdBtn.Get()) {
        button->SetActive(false);
    }
    StartRoutine(CheckForIconAdCo());
}

void CPIconAd::OnDestroy() {
    engine().images().Remove(m_imageName);
}

Routine CPIconAd::CheckForIconAdCo() {
    // 1. The feed, polled every frame (asking for the manager makes one if there is none).
    auto feedIn = WaitUntil([] {
        CPManager* manager = CPManager::Instance();
        return manager != nullptr && manager->IsIconAdXmlLoaded();
    });
    co_await feedIn;
    CPManager* manager = CPManager::Instance();
    if (manager == nullptr) {
        co_return;
    }
    // 2. No "ad" element at all.
    XmlDocument& feed = manager->GetIconAdXml();
    // Tested before the filter runs, so a feed that this walk empties ends quietly at the check
    // below instead of logging this line.
    if (!feed.HasElement(kFeedAdElement)) {
        DebugLog(kNoAdNodeLine);
        co_return;
    }
    // 3, 4. Without the running app's own entries (and entries lacking a child), possibly nothing.
    const std::vector<XmlElement> ads = RemoveUnshownAds(feed, engine().app().StoreIdentifier(), "icon feed",
                                                         [](const std::string& line) { DebugLog(line); });
    if (ads.empty()) {
        co_return;
    }
    // 5. One at random.
    const FeedAd ad =
        ReadFeedAd(ads[static_cast<std::size_t>(manager->PickIndex(static_cast<int>(ads.size())))]);
    AdStoreLink = ad.storeLink;
    StartRoutine(DownloadIconAdImageCo(ad.imageLink));
}

// The link is taken by value because the caller's FeedAd is gone before the download ends.
Routine CPIconAd::DownloadIconAdImageCo(std::string iconadimagelink) {
    std::unique_ptr<WebRequest> request =
        engine().web().Get(iconadimagelink, WebBody::Image, CPManager::kIconImageMaxBytes);
    co_await WaitForRequest(*request);
    if (!request->Succeeded()) {
        DebugLog(request->error());
        co_return;
    }
    if (!request->texture()) {
        DebugLog(CPManager::kTextureNotFoundLine);
        co_return;
    }
    GameObject* button = MyAdBtn.Get();
    if (button == nullptr) {
        co_return;
    }
    if (Image* image = button->GetComponent<Image>()) {
        image->sprite = engine().images().Put(m_imageName, ImageStore::WholeTexture(request->texture()));
    }
    if (Button* tap = button->GetComponent<Button>()) {
        // Each completed run appends one more action, so running this twice on the same button
        // would make a tap call OnAdClick twice.
        tap->onClick.push_back(UiAction{&gameObject(), kClassName, "OnAdClick", Json::array()});
    }
    button->SetActive(true);
}

// An opened and a refused link end alike: the button and this view's own object are both switched
// off.
void CPIconAd::OnAdClick() {
    if (IsOpenableFeedLink(AdStoreLink)) {
        engine().app().OpenURL(AdStoreLink);
    } else {
        DebugLog(RefusedLinkLine(AdStoreLink));
    }
    if (GameObject* button = MyAdBtn.Get()) {
        button->SetActive(false);
    }
    gameObject().SetActive(false);
}

}  // namespace qs
