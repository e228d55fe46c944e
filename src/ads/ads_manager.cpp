#include "ads/ads_manager.h"

#include "game-state/game_manager.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

namespace {

Handle<AdsManager> s_instance;

constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kPlayUI = "PlayUI";

// A scene controller by class name, when it is alive (see ads_manager.h).
Component* LiveController(Engine& engine, const char* className) {
    const ComponentClass* cls = engine.registry().Find(className);
    const StaticInfo* accessor = cls != nullptr ? cls->FindStatic("Instance") : nullptr;
    if (accessor == nullptr) {
        return nullptr;
    }
    auto* controller = dynamic_cast<Component*>(accessor->get());
    if (controller == nullptr || controller->gameObject().IsDestroyQueued()) {
        return nullptr;
    }
    return controller;
}

// Runs a controller's operation by name; a missing or failing one is logged.
void RunOp(Component& controller, const std::string& opName, const Json& args = Json::array()) {
    const ComponentClass& cls = controller.GetClass();
    const OpInfo* op = cls.FindOp(opName);
    if (op == nullptr) {
        DebugLog("AdsManager: " + cls.name + " has no operation " + opName);
        return;
    }
    const OpResult result = op->invoke(controller, args);
    if (!result.ok) {
        DebugLog("AdsManager: " + cls.name + "." + opName + ": " + result.error);
    }
}

// A bool field of a controller by name; false when it has none.
bool ReadFlag(Component& controller, const std::string& fieldName) {
    const FieldInfo* f = controller.GetClass().fields.FindField(fieldName);
    if (f == nullptr || f->type->kind != Kind::Bool) {
        return false;
    }
    return *static_cast<const bool*>(f->address(&controller));
}

// MainMenu.ShowNotificationWithScale with the panel that object field names, passed as its path.
void ShowMenuNotification(Component& menu, const std::string& fieldName) {
    const ComponentClass& cls = menu.GetClass();
    const FieldInfo* f = cls.fields.FindField(fieldName);
    if (f == nullptr || (f->type->kind != Kind::ObjectRef && f->type->kind != Kind::ComponentRef)) {
        DebugLog("AdsManager: " + cls.name + " has no object field " + fieldName);
        return;
    }
    std::string path;
    if (Object* target = f->type->getRef(f->address(&menu))) {
        auto* object = dynamic_cast<GameObject*>(target);
        if (object == nullptr) {
            object = &static_cast<Component*>(target)->gameObject();
        }
        path = object->Path();
    }
    RunOp(menu, "ShowNotificationWithScale", Json::array({path}));
}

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
    if (AdsManager* live = s_instance.Get(); live != nullptr && !live->gameObject().IsDestroyQueued()) {
        return live;
    }
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return nullptr;
    }
    GameObject* object = engine->world().CreateObject(kClassName);
    return object->AddComponent<AdsManager>();
}

void AdsManager::Awake() {
    // 1. A later copy goes at once; the registered manager keeps its slots and ads.
    if (AdsManager* live = s_instance.Get();
        live != nullptr && live != this && !live->gameObject().IsDestroyQueued()) {
        world().Destroy(&gameObject());
        return;
    }
    // 2. Register and survive scene loads.
    s_instance = this;
    world().DontDestroyOnLoad(&gameObject());
    // 3. The consent defaults to personalised ads.
    PreferenceStore& prefs = engine().prefs();
    if (!prefs.HasKey(kGdprKey)) {
        prefs.SetString(kGdprKey, kShowRelevant);
    }
    // 4. The network, with a completion that does nothing.
    AdNetwork& network = engine().adNetwork();
    network.Initialize([] {});
    // 5. Every slot loaded and hidden.
    if (!BannerHandler) {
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
    SubscribeVideoHandlers();
    // 8. The first video.
    RequestRewardBasedVideo();
}

void AdsManager::SubscribeVideoHandlers() {
    // Handlers hold a handle: the network may outlive this manager.
    Handle<AdsManager> self(this);
    RewardedVideoAd& video = *rewardBasedVideo;
    video.OnAdLoaded.Subscribe([self](RewardedVideoAd& s, const AdEventArgs& a) {
        if (self) {
            self->HandleRewardBasedVideoLoaded(s, a);
        }
    });
    video.OnAdFailedToLoad.Subscribe([self](RewardedVideoAd& s, const AdError& a) {
        if (self) {
            self->HandleRewardBasedVideoFailedToLoad(s, a);
        }
    });
    video.OnAdOpening.Subscribe([self](RewardedVideoAd& s, const AdEventArgs& a) {
        if (self) {
            self->HandleRewardBasedVideoOpened(s, a);
        }
    });
    video.OnAdStarted.Subscribe([self](RewardedVideoAd& s, const AdEventArgs& a) {
        if (self) {
            self->HandleRewardBasedVideoStarted(s, a);
        }
    });
    video.OnAdRewarded.Subscribe([self](RewardedVideoAd& s, const RewardItem& a) {
        if (self) {
            self->HandleRewardBasedVideoRewarded(s, a);
        }
    });
    video.OnAdClosed.Subscribe([self](RewardedVideoAd& s, const AdEventArgs& a) {
        if (self) {
            self->HandleRewardBasedVideoClosed(s, a);
        }
    });
    video.OnAdLeavingApplication.Subscribe([self](RewardedVideoAd& s, const AdEventArgs& a) {
        if (self) {
            self->HandleRewardBasedVideoLeftApplication(s, a);
        }
    });
}

void AdsManager::ShowBanner(int BannerIndex) {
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
    return BuildConsentRequest(engine().prefs());
}

void AdsManager::InitInterstitial() {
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
    StartRoutine(RewardedVideoAdHandler());
}

void AdsManager::SetPanelActive(bool active) {
    if (GameObject* panel = AdMayAppearPanel.Get()) {
        panel->SetActive(active);
    }
}

Routine AdsManager::InterstitialHandler() {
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
        InitInterstitial();
        if (++attempts >= kInterstitialChecks) {
            AfterAd();
            co_return;
        }
    }
}

Routine AdsManager::RewardedVideoAdHandler() {
    int attempts = 0;
    co_await WaitForRealSeconds(1.0);
    while (true) {
        if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
            rewardBasedVideo->Show();  // the result comes through HandleRewardBasedVideoRewarded
            co_return;
        }
        RequestRewardBasedVideo();
        if (++attempts >= kRewardedVideoChecks) {
            RewardedVideoAdResult(false);
            co_return;
        }
        co_await WaitForRealSeconds(1.0);
    }
}

void AdsManager::RewardedVideoAdResult(bool result) {
    Component* menu = LiveController(engine(), kMainMenu);
    Component* hud = LiveController(engine(), kPlayUI);
    if (!result) {
        if (menu != nullptr) {
            ShowMenuNotification(*menu, "NoAdAvailableMsg");
        } else if (hud != nullptr) {
            RunOp(*hud, "NoAdAvailable");
        }
        return;
    }
    if (menu != nullptr) {
        if (GameManager* game = GameManager::Instance()) {
            game->UpdateCurrencyStatus(kMenuRewardCoins);
        }
        ShowMenuNotification(*menu, "EarnedCoinsMsg");
    }
    // Independent of the menu's step; judged afresh, as the menu's operation may have changed the scene.
    hud = LiveController(engine(), kPlayUI);
    if (hud == nullptr) {
        return;
    }
    static const std::pair<const char*, const char*> kServices[] = {
        {"IsVideoAdCallForParking", "GoforAutoParkingAfterAd"},
        {"IsVideoAdCallForFuel", "GoforFuelRefillAfterAd"},
        {"IsVideoAdCallForRescue", "GoforRescueAfterAd"},
        {"IsVideoAdCallForDoubleReward", "GoforDoubleReward"},
    };
    for (const auto& [flag, op] : kServices) {
        if (ReadFlag(*hud, flag)) {
            RunOp(*hud, op);
            return;
        }
    }
}

void AdsManager::HandleRewardBasedVideoLoaded(RewardedVideoAd& /*sender*/, const AdEventArgs& /*args*/) {}

void AdsManager::HandleRewardBasedVideoFailedToLoad(RewardedVideoAd& /*sender*/, const AdError& /*args*/) {}

void AdsManager::HandleRewardBasedVideoOpened(RewardedVideoAd& /*sender*/, const AdEventArgs& /*args*/) {}

void AdsManager::HandleRewardBasedVideoStarted(RewardedVideoAd& /*sender*/, const AdEventArgs& /*args*/) {}

void AdsManager::HandleRewardBasedVideoRewarded(RewardedVideoAd& /*sender*/, const RewardItem& /*args*/) {
    RewardedVideoAdResult(true);
    RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoClosed(RewardedVideoAd& /*sender*/, const AdEventArgs& /*args*/) {}

void AdsManager::HandleRewardBasedVideoLeftApplication(RewardedVideoAd& /*sender*/,
                                                       const AdEventArgs& /*args*/) {}

}  // namespace qs
