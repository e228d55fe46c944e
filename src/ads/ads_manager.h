#pragma once
// AdsManager: the game's one contact with the ad network. It owns the banner slots, one interstitial and
// the rewarded video; builds every ad request from the stored consent ("Gdpr"); shows a notice while an
// interstitial is pending and tells waiting callers when they may move on; and hands a rewarded video's
// payout to the scene controller that asked for it: 500 coins in the main menu, or the pending service
// of the gameplay HUD. One per run: it survives scene loads, and a later copy destroys itself as it wakes.
//
// A rewarded video's outcome goes to the scene controller that asked for it through the typed signals
// of RewardedVideoRoutes (rewarded_video_routes.h), so this folder does not depend on the menu or the HUD.

#include <memory>
#include <string>
#include <vector>

#include "ads/banner_class.h"
#include "ads/rewarded_video_routes.h"
#include "platform/ads/ad_network.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class AdsManager : public ComponentOf<AdsManager> {
public:
    static constexpr const char* kClassName = "AdsManager";
    static void Describe(ClassBuilder<AdsManager>& c);

    static constexpr int kMenuRewardCoins = 500;    // what a watched video pays in the main menu
    static constexpr int kInterstitialChecks = 3;   // checks for a loaded interstitial, 1 s apart
    static constexpr int kRewardedVideoChecks = 2;  // checks for a loaded video, 1 s apart
    static constexpr const char* kNoBannerLine = "No Banner";

    // The live ad manager; when there is none, a new object "AdsManager" with a fresh manager (no banner
    // slots, no ad unit ids), which wakes and registers itself. nullptr only without a running engine.
    static AdsManager* Instance();

    std::shared_ptr<std::vector<BannerClass>> BannerHandler;  // the banner slots; empty pointer: no array
    std::string InterstitialAdId;                             // ad unit id of the interstitial
    std::string RewardedVideoId;                              // ad unit id of the rewarded video
    Handle<GameObject> AdMayAppearPanel;                      // notice shown while an interstitial is pending

    // Banner slots: an index outside the slots, or no slots at all, does nothing.
    void ShowBanner(int BannerIndex);
    void HideBanner(int BannerIndex);
    void DestroyBanner(int BannerIndex);
    void ShowBigBanner();      // ShowBanner(1)
    void HideBigBanner();      // HideBanner(1)
    void DestroyAllBanners();  // DestroyBanner(0), then DestroyBanner(1)

    // A new request by the request rule (BuildConsentRequest).
    AdRequest CreateAdRequest();
    // A new interstitial for InterstitialAdId in place of the previous one, loading.
    void InitInterstitial();
    // Starts InterstitialHandler.
    void ShowInterstitial();
    // Hides AdMayAppearPanel; callers may move on.
    void AfterAd();
    // false while an interstitial routine runs; true once it has finished. Callers poll it.
    bool MoveOnAfterAd();
    // Loads the rewarded video with CreateAdRequest() for RewardedVideoId.
    void RequestRewardBasedVideo();
    // Starts RewardedVideoAdHandler, unless a video is already starting or on screen: a second press
    // of a video button meanwhile neither cuts the first video short nor starts another.
    void ShowRewardedVideoAd();
    // A video asked for is starting (its handler still looks for it) or a rewarded video is on screen.
    bool IsRewardedVideoUnderWay() const;
    // An interstitial is on screen (MoveOnAfterAd turns true a second after it went up, before it ends).
    bool IsInterstitialOnScreen() const;
    // Routes a rewarded video's outcome: false (no video) to the no-ad message, true (paid out) to the
    // menu's coins and the HUD's pending service (rewarded_video_routes.h).
    void RewardedVideoAdResult(bool result);

    // The rewarded video's notifications, subscribed when the manager wakes. Only the rewarded one acts:
    // RewardedVideoAdResult(true), then RequestRewardBasedVideo().
    void HandleRewardBasedVideoLoaded(RewardedVideoAd& sender, const AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(RewardedVideoAd& sender, const AdError& args);
    void HandleRewardBasedVideoOpened(RewardedVideoAd& sender, const AdEventArgs& args);
    void HandleRewardBasedVideoStarted(RewardedVideoAd& sender, const AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(RewardedVideoAd& sender, const RewardItem& args);
    void HandleRewardBasedVideoClosed(RewardedVideoAd& sender, const AdEventArgs& args);
    void HandleRewardBasedVideoLeftApplication(RewardedVideoAd& sender, const AdEventArgs& args);

    // The timed routines, in real time: the notice, up to three checks 1 s apart, then AfterAd(); and up
    // to two checks 1 s apart for the video, then RewardedVideoAdResult(false) when none was loaded.
    Routine InterstitialHandler();
    Routine RewardedVideoAdHandler();

    // For tests and the driver: the current interstitial and the rewarded video (nullptr before waking).
    const InterstitialAd* Interstitial() const { return SdkInterstitial.get(); }
    const RewardedVideoAd* RewardedVideo() const { return rewardBasedVideo.get(); }

    void Awake() override;

private:
    void SetPanelActive(bool active);
    void SubscribeVideoHandlers();

    std::unique_ptr<InterstitialAd> SdkInterstitial;    // the interstitial loading or loaded
    std::shared_ptr<RewardedVideoAd> rewardBasedVideo;  // the network's one rewarded video
    bool IsMoveOn = false;                              // false while the interstitial routine runs
    RoutineHandle m_videoHandler;                       // the running RewardedVideoAdHandler, if any
};

}  // namespace qs
