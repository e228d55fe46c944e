// PlayUI's in-game controls: what the HUD does when the scene loads, the choice of steering control,
// the tutorial, pause, resume and the way home, the horn, headlights and camera buttons, the minimap,
// and the rate link.

#include "ads/ads_manager.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "gameplay/play_ui.h"
#include "platform/engine.h"

namespace qs {

namespace {

void Click() {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayButtonClickSound();
    }
}

// A missing sound manager counts as sound off, so pause and resume then leave the listener volume
// alone.
bool SoundSettingOn() {
    SoundManager* sound = SoundManager::instance();
    return sound != nullptr && sound->IsSoundOn;
}
}  // namespace

// A pause or a parking result leaves the clock at zero, and the home and replay buttons load a
// scene without restarting it. Time is therefore set running here, or the new scene would stand
// still.
void PlayUI::WakeHud() {
    engine().clock().timeScale = 1.0;
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBigBanner();
    }
    if (SoundManager* sound = SoundManager::instance()) {
        if (AudioSource* music = sound->backgroundLoop.Get()) {
            music->SetVolume(0.1f);
        }
    }
    if (GameManager* gm = GameManager::Instance()) {
        // ParkingLevelComplete and ParkingLevelFail return at once while this flag is set, so a
        // level could get no result if it stayed true from the last one.
        gm->IsGameEnded = false;
        if (gm->GetTutorialStatus() == 0) {
            SetActive(TutorialPanel, true);
        }
    }
}

void PlayUI::Start() {
    SetControl();
    SetFuelAmount();
    SetHealth();
    Invoke([this] { ShowMiniMap(); }, 1.0);
}

// The first flag that is set wins, in the order slider, steering, arrows: with slider and arrows
// both true, only the slider shows. With none set, the three objects stay as they are.
void PlayUI::SetControl() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) {
        return;
    }
    if (gm->IsSliderControl) {
        SetActive(Steering, false);
        SetActive(Arrows, false);
        SetActive(RudderSlider, true);
    } else if (gm->IsSteeringControl) {
        SetActive(Steering, true);
        SetActive(Arrows, false);
        SetActive(RudderSlider, false);
    } else if (gm->IsArrowsControl) {
        SetActive(Steering, false);
        SetActive(Arrows, true);
        SetActive(RudderSlider, false);
    }
}

void PlayUI::OnSkipTutorialClick() {
    SetActive(TutorialPanel, false);
    if (GameManager* gm = GameManager::Instance()) {
        gm->TutorialSkipped();
    }
}

void PlayUI::OnPauseButtonClick() {
    Click();
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBigBanner();
    }
    SetActive(PausePanel, true);
    SetActive(PlayPanel, false);
    // The listener is muted only when the sound setting is on, and resume raises it under the same
    // test.
    if (SoundSettingOn()) {
        engine().audio().SetListenerVolume(0.0f);
    }
    WaitForAd();
    // Stopping the clock holds the fuel drain and the job timer, which wait in game time. The ad
    // routine just started ends with a wait in real time, so it can finish during the pause.
    engine().clock().timeScale = 0.0;
}

void PlayUI::OnResumeButtonClick() {
    Click();
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBigBanner();
    }
    SetActive(PausePanel, false);
    SetActive(PlayPanel, true);
    if (SoundSettingOn()) {
        engine().audio().SetListenerVolume(1.0f);
    }
    // A parking level that has ended keeps its time stopped until the scene is left.
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->IsGameEnded) {
        engine().clock().timeScale = 1.0;
    }
}

void PlayUI::OnHomeButtonClick() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBigBanner();
    }
    Click();
    // A pause may have muted the listener, so the volume is restored before the scene is left. The
    // clock is not restarted here.
    engine().audio().SetListenerVolume(1.0f);
    engine().LoadScene("Loading");
}

void PlayUI::OnShipHornButtonClick() {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayShipHornSound();
    }
}

// The flag flips even without a ship, and the lamps and the button glow both take its new value,
// so they stay in step.
void PlayUI::OnHeadlightsOnOff() {
    IsHeadlightsOn = !IsHeadlightsOn;
    if (Gameplay* ship = Gameplay::Instance()) {
        SetActive(ship->Headlights, IsHeadlightsOn);
    }
    SetActive(HeadlightButtonGlow, IsHeadlightsOn);
    Click();
}

void PlayUI::OnChangeCameraButtonClick() {
    Click();
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->ChangeCamera();
    }
}

void PlayUI::ShowMiniMap() {
    SetActive(MiniMapObject, true);
    SetActive(MiniMapImage, true);
}

void PlayUI::RateUs() {
    Click();
    engine().app().OpenURL("market://details?id=" + engine().app().StoreIdentifier());
}

}  // namespace qs
