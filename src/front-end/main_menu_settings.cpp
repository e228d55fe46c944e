// The settings panel (control scheme, graphics quality, sound, music) with its highlights, the three
// outside links and the control that plays a rewarded video for coins.

#include "ads/ads_manager.h"
#include "front-end/main_menu.h"
#include "game-state/game_manager.h"
#include "platform/engine.h"

namespace qs {

namespace {
constexpr const char* kStorePagePrefix = "market://details?id=";  // + the game's store identifier
constexpr const char* kPrivacySetting = "privacy_url";            // the privacy-policy page
constexpr const char* kMoreGamesSetting = "more_games_url";       // the maker's developer page

// Shows exactly the entry `chosen` of three pictures (0 to 2).
void ShowOnly(const Handle<GameObject>& a, const Handle<GameObject>& b, const Handle<GameObject>& c,
              int chosen) {
    SetShown(a, chosen == 0);
    SetShown(b, chosen == 1);
    SetShown(c, chosen == 2);
}

// The address is read from the settings at each press. An empty one is logged with the setting's
// name and nothing is opened, so OpenURL is not called with an empty string.
void OpenSettingLink(Engine& engine, const char* setting) {
    const std::string url = engine.app().settings().Get(setting);
    if (url.empty()) {
        engine.log().Write(std::string("MainMenu: no address in the setting ") + setting);
        return;
    }
    engine.app().OpenURL(url);
}
}  // namespace

// Redraws the highlights from the state held elsewhere and changes none of it. The control flags
// are tested in the order steering, arrows, slider, so the first true one wins; with none true
// that row stays as it was.
void MainMenu::SetSettingsData() {
    GameManager* game = GameManager::Instance();
    if (game != nullptr) {
        if (game->IsSteeringControl) {
            ShowOnly(SteeringGlow, ArrowsGlow, SliderGlow, 0);
        } else if (game->IsArrowsControl) {
            ShowOnly(SteeringGlow, ArrowsGlow, SliderGlow, 1);
        } else if (game->IsSliderControl) {
            ShowOnly(SteeringGlow, ArrowsGlow, SliderGlow, 2);
        }
    }
    // Outside the null check because the level comes from the engine, not the game manager. A
    // level outside 0 to 2 matches no entry and turns all three highlights off.
    ShowOnly(LowGlow, MidGlow, HighGlow, engine().app().QualityLevel());
    if (game != nullptr) {
        SetShown(SoundOn, game->IsSoundOn);
        SetShown(SoundOff, !game->IsSoundOn);
        SetShown(MusicOn, game->IsMusicOn);
        SetShown(MusicOff, !game->IsMusicOn);
    }
}

void MainMenu::OnSettingsButtonClick() {
    SetShown(SettingsPanel, true);
    PlayMenuClick();
}

void MainMenu::OnCloseSettingsButtonClick() {
    SetShown(SettingsPanel, false);
    PlayMenuClick();
}

// The number follows the order used in SetSettingsData: 0 steering, 1 arrows, 2 slider. Any other
// value changes nothing, but the click still sounds.
void MainMenu::OnChangeControlClick(int c) {
    GameManager* game = GameManager::Instance();
    if (game != nullptr && c >= 0 && c <= 2) {
        game->UpdatePlayerControls(c);
        ShowOnly(SteeringGlow, ArrowsGlow, SliderGlow, c);
    }
    PlayMenuClick();
}

void MainMenu::OnChangeGraphicsClick(int g) {
    GameManager* game = GameManager::Instance();
    // Checked before the level is passed on, so a refused number leaves both the quality and the
    // highlight as they were.
    if (game != nullptr && AppServices::IsQualityLevel(g)) {
        game->UpdateQualitySettings(g);
        ShowOnly(LowGlow, MidGlow, HighGlow, g);
    }
    PlayMenuClick();
}

void MainMenu::OnSoundOnOffClick() {
    if (GameManager* game = GameManager::Instance()) {
        // Flipped first, because the two pictures and the number passed on below are read from the
        // new value: from on, the flag becomes false, SoundOff shows and 0 is passed.
        game->IsSoundOn = !game->IsSoundOn;
        SetShown(SoundOn, game->IsSoundOn);
        SetShown(SoundOff, !game->IsSoundOn);
        game->UpdateSoundSettings(game->IsSoundOn ? 1 : 0);
    }
    PlayMenuClick();
}

void MainMenu::OnMusicOnOffClick() {
    if (GameManager* game = GameManager::Instance()) {
        // The same order as for the sound: flip the flag, then draw and pass on the new value.
        game->IsMusicOn = !game->IsMusicOn;
        SetShown(MusicOn, game->IsMusicOn);
        SetShown(MusicOff, !game->IsMusicOn);
        game->UpdateMusicSettings(game->IsMusicOn ? 1 : 0);
    }
    PlayMenuClick();
}

void MainMenu::RateUs() {
    PlayMenuClick();
    engine().app().OpenURL(kStorePagePrefix + engine().app().StoreIdentifier());
}

void MainMenu::OnPrivacyClick() {
    PlayMenuClick();
    OpenSettingLink(engine(), kPrivacySetting);
}

void MainMenu::OnMoreGamesClick() {
    PlayMenuClick();
    OpenSettingLink(engine(), kMoreGamesSetting);
}

void MainMenu::OnWatchAdClick() {
    // This only asks for the video and adds no coins itself. Without an ads manager the press just
    // clicks.
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowRewardedVideoAd();
    }
    PlayMenuClick();
}

}  // namespace qs
