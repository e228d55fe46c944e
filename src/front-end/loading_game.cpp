#include "front-end/loading_game.h"

#include "ads/ads_manager.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

void LoadingGame::Describe(ClassBuilder<LoadingGame>& c) {
    c.Field("Logo", &LoadingGame::Logo);
    c.Field("LoadingText", &LoadingGame::LoadingText);
    c.Field("IntroPanel", &LoadingGame::IntroPanel);
    c.Op("ShowIntro", &LoadingGame::ShowIntro);
    c.Op("SkipIntro", &LoadingGame::SkipIntro);
}

void LoadingGame::Awake() {
    engine().clock().timeScale = 1.0;
}

void LoadingGame::Start() {
    if (engine().prefs().GetInt(kIntroKey, 0) != 0) {
        SkipIntro();
    } else {
        Invoke([this] { ShowIntro(); }, 1.0);
    }
}

void LoadingGame::ShowIntro() {
    if (GameObject* panel = IntroPanel.Get()) {
        panel->SetActive(true);
    }
}

void LoadingGame::SkipIntro() {
    engine().prefs().SetInt(kIntroKey, 1);
    if (GameObject* panel = IntroPanel.Get()) {
        panel->SetActive(false);
    }
    if (m_loadingStarted) {
        return;  // the routine runs once per load of the scene
    }
    m_loadingStarted = true;
    StartRoutine(LoadingMain());
}

Routine LoadingGame::LoadingMain() {
    co_await WaitForRealSeconds(1.0);
    if (GameObject* logo = Logo.Get()) {
        logo->SetActive(true);
    }
    if (GameObject* caption = LoadingText.Get()) {
        caption->SetActive(true);
    }
    // The ad turn: only when both managers exist. Looking the ad manager up this way does not make one.
    m_adsManager = world().FindObjectOfType<AdsManager>();
    GameManager* game = GameManager::Instance();
    if (m_adsManager && game != nullptr) {
        if (!game->IsGameFirstLoop) {
            m_adsManager->ShowInterstitial();
            // Captures only `this`: the condition reads the member handle, so a vanished manager ends the
            // wait.
            co_await WaitUntil([this] { return !m_adsManager || m_adsManager->MoveOnAfterAd(); });
            if (m_adsManager) {
                m_adsManager->ShowBanner(0);
            }
        } else {
            game->IsGameFirstLoop = false;
            m_adsManager->ShowBanner(0);
        }
    }
    co_await WaitForRealSeconds(2.0);
    if (SoundManager* sound = SoundManager::instance()) {
        // The sound back as the player's setting has it: a game switched silent stays silent.
        GameManager* settings = GameManager::Instance();
        sound->OnSoundSetting(settings == nullptr || settings->IsSoundOn);
        if (AudioSource* music = sound->backgroundLoop.Get()) {
            music->SetVolume(kMenuMusicVolume);
        }
    }
    engine().LoadScene(kNextScene);
}

}  // namespace qs
