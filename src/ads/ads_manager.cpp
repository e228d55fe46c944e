/*
 * Brings ads to the screen and passes their results back to the game. Awake sets everything up: it
 * settles the consent preference that requests are built from, starts the network, then loads the
 * banners, an interstitial and the rewarded video. Showing an interstitial or a video runs as a
 * coroutine that polls for a loaded ad once a second and gives up after a fixed number of misses.
 * Callers learn that an interstitial is dealt with by polling MoveOnAfterAd, while a video's
 * outcome goes out on the signals of RewardedVideoRoutes, shared through the engine.
 */
#include "ads/ads_manager.h"

#include "game-state/game_manager.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/single_instance.h"

namespace qs {

namespace {

// Awake claims this handle through ClaimInstance and Instance() looks it up through LiveInstance,
// so both have to use the same one.
Handle<AdsManager> s_instance;

}  // namespace

void AdsManager::Describe(ClassBuilder<AdsManager>& c) {
    c.Field("BannerHandler", &AdsManager::BannerHandler);
    c.Field("InterstitialAdId", &AdsManager::InterstitialAdId);
    c.Field("RewardedVideoId", &AdsManager::RewardedVideoId);
    c.Field("AdMayAppearPanel", &AdsManager::AdMayAppearPanel);
    c.Op("ShowBanner", &AdsManager::ShowBanner);
    c.Op("HideBanner", &AdsManager::HideBanner);
    c.Op("DestroyBanner", &AdsManager::DestroyBanner);
    c.Op("ShowBigBanner", &AdsManager::ShowBigBanner);
    c.Op("HideBigBanner", &AdsManager::HideBigBanner);
    c.Op("DestroyAllBanners", &AdsManager::DestroyAllBanners);
    c.Op("InitInterstitial", &AdsManager::InitInterstitial);
    c.Op("ShowInterstitial", &AdsManager::ShowInterstitial);
    c.Op("AfterAd", &AdsManager::AfterAd);
    c.Op("MoveOnAfterAd", &AdsManager::MoveOnAfterAd);
    c.Op("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo);
    c.Op("ShowRewardedVideoAd", &AdsManager::ShowRewardedVideoAd);
    c.Op("RewardedVideoAdResult", &AdsManager::RewardedVideoAdResult);
    c.Static("Instance", [] { return AdsManager::Instance(); });
}

AdsManager* AdsManager::Instance() {
    if (AdsManager* live = LiveInstance(s_instance)) {
        return live;
    }
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return nullptr;
    }
    // s_instance is not set here: the claim in the new component's Awake does that.
    GameObject* object = engine->world().CreateObject(kClassName);
    return object->AddComponent<AdsManager>();
}

void AdsManager::Awake() {
    // 1, 2. Register and survive scene loads; a later copy goes at once, and the registered manager keeps
    // its slots and ads.
    if (!ClaimInstance(s_instance, *this)) {
        return;
    }
    // 3. The consent defaults to personalised ads.
    PreferenceStore& prefs = engine().prefs();
    // Written only when the key is absent, so a choice already stored is kept. This has to come
    // before the loads below, whose requests are built from these preferences.
    if (!prefs.HasKey(kGdprKey)) {
        prefs.SetString(kGdprKey, kShowRelevant);
    }
    // 4. The network, with a completion that does nothing.
    AdNetwork& network = engine().adNetwork();
    // Setup does not wait for the completion; the loads below are requested straight after this
    // call returns.
    network.Initialize([] {});
    // 5. Every slot loaded and hidden.
    if (!BannerHandler) {
        // Only an empty pointer logs this line; an array with no slots passes through the loop
        // silently.
        DebugLog(kNoBannerLine);
    } else {
        for (BannerClass& slot : *BannerHandler) {
            slot.InitBanner();
        }
    }
    // 6. The first interstitial.
    InitInterstitial();
    // 7. The rewarded video and its notifications.
    rewardBasedVideo = network.RewardedVideo();
    // Dereferences rewardBasedVideo, so the assignment above has to come first.
    // RequestRewardBasedVideo would silently do nothing without it.
    SubscribeVideoHandlers();
    // 8. The first video.
    RequestRewardBasedVideo();
}

void AdsManager::SubscribeVideoHandlers() {
    // The connections belong to this manager: the network may outlive it.
    RewardedVideoAd& video = *rewardBasedVideo;
    video.OnAdLoaded.Connect(*this, &AdsManager::HandleRewardBasedVideoLoaded);
    video.OnAdFailedToLoad.Connect(*this, &AdsManager::HandleRewardBasedVideoFailedToLoad);
    video.OnAdOpening.Connect(*this, &AdsManager::HandleRewardBasedVideoOpened);
    video.OnAdStarted.Connect(*this, &AdsManager::HandleRewardBasedVideoStarted);
    video.OnAdRewarded.Connect(*this, &AdsManager::HandleRewardBasedVideoRewarded);
    video.OnAdClosed.Connect(*this, &AdsManager::HandleRewardBasedVideoClosed);
    video.OnAdLeavingApplication.Connect(*this, &AdsManager::HandleRewardBasedVideoLeftApplication);
}

void AdsManager::ShowBanner(int BannerIndex) {
    // The sign is tested before the cast to an unsigned type. With two slots, 0 and 1 pass, while
    // -1 and 2 have no effect.
    if (BannerHandler && BannerIndex >= 0 && static_cast<std::size_t>(BannerIndex) < BannerHandler->size()) {
        (*BannerHandler)[static_cast<std::size_t>(BannerIndex)].ShowBanner();
    }
}

void AdsManager::HideBanner(int BannerIndex) {
    if (BannerHandler && BannerIndex >= 0 && static_cast<std::size_t>(BannerIndex) < BannerHandler->size()) {
        (*BannerHandler)[static_cast<std::size_t>(BannerIndex)].HideBanner();
    }
}

void AdsManager::DestroyBanner(int BannerIndex) {
    if (BannerHandler && BannerIndex >= 0 && static_cast<std::size_t>(BannerIndex) < BannerHandler->size()) {
        (*BannerHandler)[static_cast<std::size_t>(BannerIndex)].DestroyBanner();
    }
}

void AdsManager::ShowBigBanner() {
    ShowBanner(1);
}

void AdsManager::HideBigBanner() {
    HideBanner(1);
}

void AdsManager::DestroyAllBanners() {
    DestroyBanner(0);
    DestroyBanner(1);
}

AdRequest AdsManager::CreateAdRequest() {
    // The preferences are consulted anew for each request, so a changed consent takes effect from
    // the next load.
    return BuildConsentRequest(engine().prefs());
}

void AdsManager::InitInterstitial() {
    // The assignment destroys the interstitial held before, whether or not it had finished
    // loading.
    SdkInterstitial = engine().adNetwork().CreateInterstitial(InterstitialAdId);
    SdkInterstitial->LoadAd(CreateAdRequest());
}

void AdsManager::ShowInterstitial() {
    StartRoutine(InterstitialHandler());
}

void AdsManager::AfterAd() {
    SetPanelActive(false);
    IsMoveOn = true;
}

bool AdsManager::MoveOnAfterAd() {
    return IsMoveOn;
}

void AdsManager::RequestRewardBasedVideo() {
    if (rewardBasedVideo) {
        rewardBasedVideo->LoadAd(CreateAdRequest(), RewardedVideoId);
    }
}

void AdsManager::ShowRewardedVideoAd() {
    if (IsRewardedVideoUnderWay()) {
        DebugLog("A rewarded video is already under way; the second request is let go");
        return;
    }
    m_videoHandler = StartRoutine(RewardedVideoAdHandler());
}

bool AdsManager::IsInterstitialOnScreen() const {
    const AdNetwork* network = engine().FindAdNetwork();
    // Asks the network and not SdkInterstitial, because InterstitialHandler puts a new, loading ad
    // there right after Show.
    return network != nullptr && network->OnScreen() && network->OnScreen()->kind == AdKind::Interstitial;
}

bool AdsManager::IsRewardedVideoUnderWay() const {
    // Covers the time from the request until the handler ends; once the handler has called Show
    // and returned, the network's screen state below takes over.
    if (m_videoHandler.Running()) {
        return true;
    }
    const AdNetwork* network = engine().FindAdNetwork();
    return network != nullptr && network->OnScreen() && network->OnScreen()->kind == AdKind::Rewarded;
}

void AdsManager::SetPanelActive(bool active) {
    if (GameObject* panel = AdMayAppearPanel.Get()) {
        panel->SetActive(active);
    }
}

Routine AdsManager::InterstitialHandler() {
    // Cleared before the first wait, so that a caller polling MoveOnAfterAd does not see the true
    // left by an earlier run.
    IsMoveOn = false;
    SetPanelActive(true);
    int attempts = 0;
    while (true) {
        co_await WaitForRealSeconds(1.0);
        if (SdkInterstitial && SdkInterstitial->IsLoaded()) {
            SdkInterstitial->Show();
            InitInterstitial();  // the next one loads while this one is on screen
            co_await WaitForRealSeconds(1.0);
            AfterAd();
            co_return;
        }
        // A miss drops the ad still loading and requests a new one. With checks at about 1, 2 and
        // 3 s, the third miss raises attempts to 3 and gives up, leaving a fresh load under way
        // for the next call.
        InitInterstitial();
        if (++attempts >= kInterstitialChecks) {
            AfterAd();
            co_return;
        }
    }
}

// With no video loaded, the checks fall at about 1 and 2 s, and the second miss reports false at
// once, without a further wait.
Routine AdsManager::RewardedVideoAdHandler() {
    int attempts = 0;
    co_await WaitForRealSeconds(1.0);
    while (true) {
        if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
            rewardBasedVideo->Show();  // the result comes through HandleRewardBasedVideoRewarded
            co_return;
        }
        // Requested before the attempts are counted, so even the last miss leaves a load under way
        // for a later try.
        RequestRewardBasedVideo();
        if (++attempts >= kRewardedVideoChecks) {
            RewardedVideoAdResult(false);
            co_return;
        }
        co_await WaitForRealSeconds(1.0);
    }
}

void AdsManager::RewardedVideoAdResult(bool result) {
    RewardedVideoRoutes& routes = engine().Shared<RewardedVideoRoutes>();
    // A missing video is reported to one listener only, the menu before the HUD, whereas a payout
    // below can reach both.
    if (!result) {
        if (routes.Menu.HasListeners()) {
            routes.Menu.Emit(VideoOutcome::NoVideo);
        } else if (routes.Hud.HasListeners()) {
            routes.Hud.Emit(VideoOutcome::NoVideo);
        }
        return;
    }
    // The coins depend on the menu listening: a video paid out during gameplay adds none here.
    // They are credited before the signal, so the menu's handler runs after the balance update.
    if (routes.Menu.HasListeners()) {
        if (GameManager* game = GameManager::Instance()) {
            game->UpdateCurrencyStatus(kMenuRewardCoins);
        }
        routes.Menu.Emit(VideoOutcome::PaidOut);
    }
    // Independent of the menu's step; judged afresh, as the menu's handler may have changed the scene.
    if (routes.Hud.HasListeners()) {
        routes.Hud.Emit(VideoOutcome::PaidOut);
    }
}

void AdsManager::HandleRewardBasedVideoLoaded(RewardedVideoAd& /*sender*/, const AdEventArgs& /*args*/) {}

void AdsManager::HandleRewardBasedVideoFailedToLoad(RewardedVideoAd& /*sender*/, const AdError& /*args*/) {}

void AdsManager::HandleRewardBasedVideoOpened(RewardedVideoAd& /*sender*/, const AdEventArgs& /*args*/) {}

void AdsManager::HandleRewardBasedVideoStarted(RewardedVideoAd& /*sender*/, const AdEventArgs& /*args*/) {}

void AdsManager::HandleRewardBasedVideoRewarded(RewardedVideoAd& /*sender*/, const RewardItem& /*args*/) {
    // The payout goes out before the next load is requested, since both concern the same rewarded
    // video object.
    RewardedVideoAdResult(true);
    RequestRewardBasedVideo();
}

// Closing sends no outcome and loads nothing. After a video closed without a reward, the next
// RewardedVideoAdHandler requests a load if its check finds none ready.
void AdsManager::HandleRewardBasedVideoClosed(RewardedVideoAd& /*sender*/, const AdEventArgs& /*args*/) {}

void AdsManager::HandleRewardBasedVideoLeftApplication(RewardedVideoAd& /*sender*/,
                                                       const AdEventArgs& /*args*/) {}

}  // namespace qs
