#include "gameplay/hud_panel.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "platform/engine.h"

namespace qs {

HudState& HudPanel::hud() const {
    return engine().Shared<HudState>();
}

RoutineHandle HudPanel::StartPanelRoutine(Routine routine) {
    return StartRoutine(std::move(routine), RoutineLife::UntilDestroyed);
}

void HudPanel::WaitForAd() {
    StartPanelRoutine(InterstitialTurn::Start());
}

void HudPanel::RequestVideoFor(RewardedService service) {
    AdsManager* ads = AdsManager::Instance();
    if (ads != nullptr && ads->IsRewardedVideoUnderWay()) {
        return;  // the video under way keeps the purpose it was asked for
    }
    hud().VideoPurpose = service;
    if (ads != nullptr) {
        ads->ShowRewardedVideoAd();
    }
}

Routine InterstitialTurn::Start() {
    static const InterstitialTurn turn;
    return turn.Run();
}

Routine InterstitialTurn::Run() const {
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) {
        co_return;
    }
    Handle<AdsManager> manager(ads);
    ads->ShowInterstitial();
    // The wait is built before the co_await, not inside it: GCC 12 destroys a capturing lambda written
    // inside a co_await expression twice, which here released the ad manager's life token once too often
    // and freed it while other handles still watched it.
    auto adOver = WaitUntil([manager] { return !manager || manager->MoveOnAfterAd(); });
    co_await adOver;
    co_await WaitForRealSeconds(1.0);
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayButtonClickSound();
    }
}

int Coins() {
    GameManager* gm = GameManager::Instance();
    return gm != nullptr ? gm->Currency : 0;
}

bool Pay(int price) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || gm->Currency < price) {
        return false;
    }
    gm->UpdateCurrencyStatus(-price);
    return true;
}

void ShowBigBanner() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBigBanner();
    }
}

void HideBigBanner() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBigBanner();
    }
}

void SetText(const Handle<Text>& text, std::string value) {
    if (Text* t = text.Get()) {
        t->text = std::move(value);
    }
}

void SetInteractable(const Handle<Button>& button, bool value) {
    if (Button* b = button.Get()) {
        b->interactable = value;
    }
}

void ShowLevel(const Handle<Image>& bar, float level) {
    if (Image* image = bar.Get()) {
        image->fillAmount = std::clamp(level, 0.0f, 1.0f);
    }
}

bool PassengerShip() {
    Gameplay* ship = Gameplay::Instance();
    return ship != nullptr && ship->IsPassengerShip;
}

void GoHome(Engine& engine) {
    HideBigBanner();
    PlayClick();
    // The pause muted the game; the way home brings the sound back only when the player has it on.
    SoundManager* sound = SoundManager::instance();
    engine.audio().SetListenerVolume(sound == nullptr || sound->IsSoundOn ? 1.0f : 0.0f);
    engine.LoadScene("Loading");
}

void ReplayParkingLevel(Engine& engine) {
    HideBigBanner();
    engine.LoadScene("GamePlay");
}

}  // namespace qs
