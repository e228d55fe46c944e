/*
 * Keeps the settings panel's pictures in line with the chosen controls, graphics quality, sound,
 * music and ghost ship. SetSettingsData reads the current state and sets the pictures; each click
 * handler then changes one setting and redraws just that group. Controls, graphics, sound and
 * music go through the GameManager and stay unchanged without one, while the ghost setting is read
 * from and written to the preferences directly. Both ways of closing the panel go through the
 * shared PanelStack, so that it holds no stale note.
 */
#include "front-end/menu_settings.h"

#include "front-end/menu_panels.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

namespace {
// Shows exactly the entry `chosen` of three pictures (0 to 2).
void ShowOnly(const Handle<GameObject>& a, const Handle<GameObject>& b, const Handle<GameObject>& c,
              int chosen) {
    // A value outside 0 to 2 matches none of the three, so all of them are hidden.
    SetShown(a, chosen == 0);
    SetShown(b, chosen == 1);
    SetShown(c, chosen == 2);
}
}  // namespace

void MenuSettings::Describe(ClassBuilder<MenuSettings>& c) {
    c.Field("SteeringGlow", &MenuSettings::SteeringGlow);
    c.Field("ArrowsGlow", &MenuSettings::ArrowsGlow);
    c.Field("SliderGlow", &MenuSettings::SliderGlow);
    c.Field("LowGlow", &MenuSettings::LowGlow);
    c.Field("MidGlow", &MenuSettings::MidGlow);
    c.Field("HighGlow", &MenuSettings::HighGlow);
    c.Field("SoundOn", &MenuSettings::SoundOn);
    c.Field("SoundOff", &MenuSettings::SoundOff);
    c.Field("MusicOn", &MenuSettings::MusicOn);
    c.Field("MusicOff", &MenuSettings::MusicOff);
    c.Field("GhostOn", &MenuSettings::GhostOn);
    c.Field("GhostOff", &MenuSettings::GhostOff);
    c.Field("NoSoundDevice", &MenuSettings::NoSoundDevice);
    c.Op("SetSettingsData", &MenuSettings::SetSettingsData).AnswersAs("MainMenu");
    c.Op("OnCloseSettingsButtonClick", &MenuSettings::OnCloseSettingsButtonClick).AnswersAs("MainMenu");
    c.Op("OnChangeControlClick", &MenuSettings::OnChangeControlClick).AnswersAs("MainMenu");
    c.Op("OnChangeGraphicsClick", &MenuSettings::OnChangeGraphicsClick).AnswersAs("MainMenu");
    c.Op("OnSoundOnOffClick", &MenuSettings::OnSoundOnOffClick).AnswersAs("MainMenu");
    c.Op("OnMusicOnOffClick", &MenuSettings::OnMusicOnOffClick).AnswersAs("MainMenu");
    c.Op("OnGhostOnOffClick", &MenuSettings::OnGhostOnOffClick);
    // MainMenu's OnBackClick called with the code kSettings, which is 3, is answered by this
    // panel's own Back.
    c.Op("OnBackClick", &MenuSettings::OnBackClick)
        .AnswersAs("MainMenu", "OnBackClick", Json::array({MenuBackCode::kSettings}));
}

void MenuSettings::SetSettingsData() {
    GameManager* game = GameManager::Instance();
    if (game != nullptr) {
        // While no scheme has been chosen, the three control pictures keep the state they already
        // have.
        if (const std::optional<ControlScheme> scheme = game->ChosenControlScheme()) {
            ShowOnly(SteeringGlow, ArrowsGlow, SliderGlow, static_cast<int>(*scheme));
        }
    }
    // The quality level comes from the app services, so this group is set even without a
    // GameManager.
    ShowOnly(LowGlow, MidGlow, HighGlow, engine().app().QualityLevel());
    if (game != nullptr) {
        ShowSoundSetting(game->IsSoundOn);
        SetShown(MusicOn, game->IsMusicOn);
        SetShown(MusicOff, !game->IsMusicOn);
    }
    // The default of 1 means the ghost is on until the player first turns it off.
    // OnGhostOnOffClick must use the same default, or the first press would not flip what is shown
    // here.
    const bool ghost = engine().prefs().GetInt(GameUtils::GHOST_SHIP, 1) != 0;
    SetShown(GhostOn, ghost);
    SetShown(GhostOff, !ghost);
}

void MenuSettings::OnCloseSettingsButtonClick() {
    // Closing this way bypasses Back, so the note is dropped by hand and the opener is not
    // switched on.
    engine().Shared<MenuShared>().panels.Forget(gameObject());
    gameObject().SetActive(false);
    PlayMenuClick();
}

void MenuSettings::OnChangeControlClick(int c) {
    GameManager* game = GameManager::Instance();
    // An unknown code gives no scheme; then nothing is stored or redrawn, but the click still
    // sounds. The manager receives the raw code, while the scheme's enum value picks the picture.
    const std::optional<ControlScheme> scheme = ControlSchemeOfCode(c);
    if (game != nullptr && scheme) {
        game->UpdatePlayerControls(c);
        ShowOnly(SteeringGlow, ArrowsGlow, SliderGlow, static_cast<int>(*scheme));
    }
    PlayMenuClick();
}

void MenuSettings::OnChangeGraphicsClick(int g) {
    GameManager* game = GameManager::Instance();
    // The level is checked before it is passed on, so a refused one leaves both the quality and
    // the pictures as they were.
    if (game != nullptr && AppServices::IsQualityLevel(g)) {
        game->UpdateQualitySettings(g);
        ShowOnly(LowGlow, MidGlow, HighGlow, g);
    }
    PlayMenuClick();
}

void MenuSettings::OnSoundOnOffClick() {
    if (GameManager* game = GameManager::Instance()) {
        game->IsSoundOn = !game->IsSoundOn;
        ShowSoundSetting(game->IsSoundOn);
        // The new setting is applied before the click below, so that the click is played under it.
        // Swapping the two would sound the click under the old one.
        game->UpdateSoundSettings(game->IsSoundOn ? 1 : 0);
    }
    PlayMenuClick();
}

void MenuSettings::OnMusicOnOffClick() {
    if (GameManager* game = GameManager::Instance()) {
        game->IsMusicOn = !game->IsMusicOn;
        SetShown(MusicOn, game->IsMusicOn);
        SetShown(MusicOff, !game->IsMusicOn);
        game->UpdateMusicSettings(game->IsMusicOn ? 1 : 0);
    }
    PlayMenuClick();
}

void MenuSettings::OnGhostOnOffClick() {
    PreferenceStore& prefs = engine().prefs();
    // This is the new value, not the stored one: a stored 1 gives false and writes 0, a stored 0
    // gives true and writes 1.
    const bool ghost = prefs.GetInt(GameUtils::GHOST_SHIP, 1) == 0;
    prefs.SetInt(GameUtils::GHOST_SHIP, ghost ? 1 : 0);
    prefs.Save();
    SetShown(GhostOn, ghost);
    SetShown(GhostOff, !ghost);
    PlayMenuClick();
}

void MenuSettings::ShowSoundSetting(bool on) {
    // No device: the sound is not on, whatever the setting, and the panel says why.
    const bool noDevice = engine().audio().NoDevice();
    // With a device, exactly one of the on and off pictures shows; with none, both are hidden and
    // NoSoundDevice takes their place.
    SetShown(SoundOn, on && !noDevice);
    SetShown(SoundOff, !on && !noDevice);
    SetShown(NoSoundDevice, noDevice);
}

void MenuSettings::OnBackClick() {
    engine().Shared<MenuShared>().panels.Back(gameObject());
    PlayMenuClick();
}

}  // namespace qs
