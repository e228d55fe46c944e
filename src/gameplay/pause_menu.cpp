/*
 * Stops and restarts play around the pause panel, and shows the tutorial until it has been
 * skipped. Pausing and resuming mirror each other in banner, panel, PauseChanged, listener volume
 * and clock, so a step added to one needs its opposite in the other.
 */
#include "gameplay/pause_menu.h"

#include "front-end/sound_manager.h"
#include "game-state/game_links.h"
#include "game-state/game_manager.h"
#include "game-state/game_texts.h"
#include "platform/engine.h"

namespace qs {

namespace {

bool SoundSettingOn() {
    SoundManager* sound = SoundManager::instance();
    return sound != nullptr && sound->IsSoundOn;
}
}  // namespace

void PauseMenu::Describe(ClassBuilder<PauseMenu>& c) {
    c.Field("LinkNotice", &PauseMenu::LinkNotice);
    c.Field("LinkOpenedText", &PauseMenu::LinkOpenedText);
    c.Field("LinkNotOpenedFormat", &PauseMenu::LinkNotOpenedFormat);
    c.Op("OnPauseButtonClick", &PauseMenu::OnPauseButtonClick);
    c.Op("OnResumeButtonClick", &PauseMenu::OnResumeButtonClick);
    c.Op("RateUs", &PauseMenu::RateUs);
}

void PauseMenu::OnPauseButtonClick() {
    PlayClick();
    ShowBigBanner();
    Show(true);
    hud().PauseChanged.Emit(true);
    // The volume is touched only while the sound setting is on, here and on resume, so resuming
    // does not bring sound back for a player who has it off.
    if (SoundSettingOn()) {
        engine().audio().SetListenerVolume(0.0f);
    }
    WaitForAd();
    engine().clock().timeScale = 0.0;
}

void PauseMenu::OnResumeButtonClick() {
    PlayClick();
    HideBigBanner();
    Show(false);
    hud().PauseChanged.Emit(false);
    if (SoundSettingOn()) {
        engine().audio().SetListenerVolume(1.0f);
    }
    // A parking level that has ended keeps its time stopped until the scene is left.
    GameManager* gm = GameManager::Instance();
    // With no game manager there is no ended level to respect, so time restarts.
    if (gm == nullptr || !gm->IsGameEnded) {
        engine().clock().timeScale = 1.0;
    }
}

void PauseMenu::RateUs() {
    PlayClick();
    const LinkAnswer answer = OpenRateLink(engine());
    // The link has been tried by now; without a notice only the telling of the answer is skipped.
    if (HudAnswer* notice = LinkNotice.Get()) {
        notice->Tell(answer.opened ? LinkOpenedText : FillIn(LinkNotOpenedFormat, answer.address));
    }
}

void HowToPlayPanel::Describe(ClassBuilder<HowToPlayPanel>& c) {
    c.Op("OnSkipTutorialClick", &HowToPlayPanel::OnSkipTutorialClick);
}

void HowToPlayPanel::Join(HudState&) {
    GameManager* gm = GameManager::Instance();
    // Status 0 is the one value that shows the panel; with another, or with no game manager, the
    // panel is left as it was.
    if (gm != nullptr && gm->GetTutorialStatus() == 0) {
        Show(true);
    }
}

void HowToPlayPanel::OnSkipTutorialClick() {
    Show(false);
    if (GameManager* gm = GameManager::Instance()) {
        gm->TutorialSkipped();
    }
}

}  // namespace qs
