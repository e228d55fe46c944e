/*
 * Takes one pop-up from hidden to open to gone. Start hides the content and launches
 * CheckForPopUpAdCo, which waits for the manager's picture, copies link and picture into the view,
 * and opens the pop-up or leaves that to a later OpenPopUpAd call. Closing is allowed at once or
 * when CountDownCo ends. Click and close both go through Leave and then deactivate the object.
 */
#include "ads/cp_popup_ad.h"

#include <cstdio>

#include "ads/cp_feed.h"
#include "ads/cp_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qs {

namespace {

int s_views = 0;  // gives each view its own image name

void SetShown(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) {
        o->SetActive(shown);
    }
}

void SetImageEnabled(const Handle<Image>& image, bool enabled) {
    if (Image* i = image.Get()) {
        i->SetEnabled(enabled);
    }
}

// The countdown's number in the general format: 3, 2, 1 (2.5 for a fraction).
std::string CountDownNumber(float value) {
    char buffer[32];
    // The G format drops trailing zeros, and with seven significant digits the longest float
    // result fits the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

}  // namespace

void CPPopUpAd::Describe(ClassBuilder<CPPopUpAd>& c) {
    c.Field("BgImage", &CPPopUpAd::BgImage);
    c.Field("AdHolder", &CPPopUpAd::AdHolder);
    c.Field("AdImage", &CPPopUpAd::AdImage);
    c.Field("AdStoreLink", &CPPopUpAd::AdStoreLink);
    c.Field("IsNotCloseAbleAd", &CPPopUpAd::IsNotCloseAbleAd);
    c.Field("IsWaitForCountDownToCloseAd", &CPPopUpAd::IsWaitForCountDownToCloseAd);
    c.Field("CloseBtn", &CPPopUpAd::CloseBtn);
    c.Field("CountDownTime", &CPPopUpAd::CountDownTime);
    c.Field("CloseIcon", &CPPopUpAd::CloseIcon);
    c.Field("CountDownText", &CPPopUpAd::CountDownText);
    c.Field("IsClickableNow", &CPPopUpAd::IsClickableNow);
    c.Field("IsAdLoaded", &CPPopUpAd::IsAdLoaded);
    c.Op("OpenPopUpAd", &CPPopUpAd::OpenPopUpAd);
    c.Op("OnAdClick", &CPPopUpAd::OnAdClick);
    c.Op("OnAdClose", &CPPopUpAd::OnAdClose);
}

void CPPopUpAd::Awake() {
    // The number keeps the names apart, so OnDestroy removes this view's picture and not another
    // view's.
    m_imageName = "cp-popup-" + std::to_string(++s_views);
}

void CPPopUpAd::Start() {
    SetImageEnabled(BgImage, false);
    SetShown(AdHolder, false);
    StartRoutine(CheckForPopUpAdCo());
    if (IsNotCloseAbleAd) {
        // Clearing the flag makes CheckForPopUpAdCo open the pop-up itself.
        IsWaitForCountDownToCloseAd = false;
        SetShown(CloseBtn, false);
    } else {
        SetShown(CloseBtn, true);
    }
}

void CPPopUpAd::OnDestroy() {
    engine().images().Remove(m_imageName);
}

Routine CPPopUpAd::CheckForPopUpAdCo() {
    // 1. The picture, polled every frame (asking for the manager makes one if there is none).
    auto ready = WaitUntil([] {
        CPManager* manager = CPManager::Instance();
        return manager != nullptr && manager->IsPopUpAdReady();
    });
    co_await ready;
    // The manager is asked for again after the wait instead of being carried over from the
    // polling.
    CPManager* manager = CPManager::Instance();
    if (manager == nullptr) {
        co_return;
    }
    // 2. The link and the picture.
    AdStoreLink = manager->GetPopUpAdStoreLink();
    if (Image* image = AdImage.Get()) {
        image->sprite =
            engine().images().Put(m_imageName, ImageStore::WholeTexture(manager->GetPopUpAdImage()));
    }
    // 3, 4.
    if (!IsWaitForCountDownToCloseAd) {
        OpenPopUpAd();
    }
    IsAdLoaded = true;
}

void CPPopUpAd::OpenPopUpAd() {
    // The countdown holds back only closing: the content is shown below in both cases, and
    // OnAdClick does not look at IsClickableNow.
    if (IsWaitForCountDownToCloseAd) {
        StartRoutine(CountDownCo());
    } else {
        IsClickableNow = true;
        SetShown(CloseIcon, true);
        if (Text* text = CountDownText.Get()) {
            text->gameObject().SetActive(false);
        }
    }
    if (!IsNotCloseAbleAd) {
        SetImageEnabled(BgImage, true);
    }
    SetShown(AdHolder, true);
}

Routine CPPopUpAd::CountDownCo() {
    SetShown(CloseIcon, false);
    if (Text* text = CountDownText.Get()) {
        text->gameObject().SetActive(true);
    }
    // Each pass shows the number, then waits a full second: 3 shows 3, 2, 1 and takes three
    // seconds; 2.5 shows 2.5, 1.5, 0.5 and also takes three.
    while (CountDownTime > 0.0f) {
        if (Text* text = CountDownText.Get()) {
            text->text = CountDownNumber(CountDownTime);
        }
        CountDownTime -= 1.0f;
        co_await WaitForRealSeconds(1.0);
    }
    IsClickableNow = true;
    SetShown(CloseIcon, true);
    if (Text* text = CountDownText.Get()) {
        text->gameObject().SetActive(false);
    }
}

void CPPopUpAd::Leave() {
    SetImageEnabled(BgImage, false);
    SetShown(AdHolder, false);
    if (CPManager* manager = CPManager::Instance()) {
        manager->LoadPopUpAd();
    }
}

void CPPopUpAd::OnAdClick() {
    // Leave may make the manager pick another ad, but AdStoreLink is this view's own copy, so the
    // link opened below still belongs to the picture that was tapped.
    Leave();
    if (IsOpenableFeedLink(AdStoreLink)) {
        engine().app().OpenURL(AdStoreLink);
    } else {
        DebugLog(RefusedLinkLine(AdStoreLink));
    }
    gameObject().SetActive(false);
}

void CPPopUpAd::OnAdClose() {
    if (!IsClickableNow) {
        return;
    }
    Leave();
    gameObject().SetActive(false);
}

}  // namespace qs
