/*
 * Keeps the coin text in step with the stored balance by polling a shared flag, and tests the game
 * manager, ads manager, notices and text for null at each use, so the bar carries on without them.
 */
#include "front-end/menu_top_bar.h"

#include <string>

#include "ads/ads_manager.h"
#include "front-end/menu_notices.h"
#include "front-end/menu_panels.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/widget_tree.h"

namespace qs {

void MenuTopBar::Describe(ClassBuilder<MenuTopBar>& c) {
    c.Field("TotalCoins", &MenuTopBar::TotalCoins);
    c.Field("Notices", &MenuTopBar::Notices);
    c.Op("OnWatchAdClick", &MenuTopBar::OnWatchAdClick).AnswersAs("MainMenu");
}

void MenuTopBar::Awake() {
    engine().Shared<RewardedVideoRoutes>().Menu.Connect(*this, &MenuTopBar::OnRewardedVideo);
}

void MenuTopBar::Update() {
    GameManager* game = GameManager::Instance();
    if (game != nullptr && game->IsCurrencyUpdated) {
        ShowCoins();
        // This clears the game manager's own flag, so code that polls it later sees no change
        // until it is raised again.
        game->IsCurrencyUpdated = false;
    }
    // No sound device: said once a run, as soon as nothing in front (the calendar) would hide it.
    bool& told = engine().Shared<MenuShared>().noSoundDeviceTold;
    if (!told && engine().audio().NoDevice() && !AnyModalShown(world())) {
        if (MenuNotices* notices = Notices.Get()) {
            notices->ShowNoSoundDevice();
            // Set only after the notices were found, so without them the bar tries again next
            // frame. `told` is a reference, so this writes the shared record.
            told = true;
        }
    }
}

void MenuTopBar::ShowCoins() {
    if (Text* coins = TotalCoins.Get()) {
        // A balance that was never stored shows as 0.
        coins->text = std::to_string(engine().prefs().GetInt(GameUtils::TAG_CURRENCY, 0));
    }
}

void MenuTopBar::OnWatchAdClick() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowRewardedVideoAd();
    }
    PlayMenuClick();
}

void MenuTopBar::OnRewardedVideo(VideoOutcome outcome) {
    if (MenuNotices* notices = Notices.Get()) {
        notices->ShowVideoOutcome(outcome);
    }
}

}  // namespace qs
