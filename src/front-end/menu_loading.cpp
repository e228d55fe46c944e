#include "front-end/menu_loading.h"

#include "ads/ads_manager.h"
#include "platform/engine.h"

namespace qs {

namespace {
constexpr const char* kGameplayScene = "GamePlay";
constexpr double kLoadingPanelSeconds = 2.0;  // the loading panel alone, before the ad turn
constexpr double kAfterAdSeconds = 1.0;       // after the ad turn, before the scene change
}  // namespace

void MenuLoading::Describe(ClassBuilder<MenuLoading>& /*c*/) {}

void MenuLoading::StartLoading() {
    StartRoutine(Loading());
}

Routine MenuLoading::Loading() {
    gameObject().SetActive(true);
    co_await WaitForSeconds(kLoadingPanelSeconds);
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInterstitial();
        // Over once the ad turn has ended and its interstitial has left the screen: the gameplay scene
        // is never shown under the menu's ad.
        co_await WaitUntil([] {
            AdsManager* live = AdsManager::Instance();
            return live == nullptr || (live->MoveOnAfterAd() && !live->IsInterstitialOnScreen());
        });
    }
    co_await WaitForSeconds(kAfterAdSeconds);
    engine().LoadScene(kGameplayScene);
}

}  // namespace qs
