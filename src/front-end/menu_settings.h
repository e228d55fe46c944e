#pragma once
// MenuSettings: the settings panel, on /Canvas/SettingsPanel (prefab MenuSettingsPanel), shown over the
// main panel: control scheme, graphics quality, sound and music, each with the pictures that show the
// current choice. Every change is stored and applied by the game manager at the press; turning the sound
// off mutes before the click plays, so that click is silent. With no sound device to play on, the sound's
// on/off pictures give way to NoSoundDevice, whatever the setting holds (it is still stored).

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class MenuSettings : public ComponentOf<MenuSettings> {
public:
    static constexpr const char* kClassName = "MenuSettings";
    static void Describe(ClassBuilder<MenuSettings>& c);

    Handle<GameObject> SteeringGlow;   // control scheme: steering wheel chosen
    Handle<GameObject> ArrowsGlow;     // control scheme: arrow buttons chosen
    Handle<GameObject> SliderGlow;     // control scheme: rudder slider chosen
    Handle<GameObject> LowGlow;        // graphics quality 0 chosen
    Handle<GameObject> MidGlow;        // graphics quality 1 chosen
    Handle<GameObject> HighGlow;       // graphics quality 2 chosen
    Handle<GameObject> SoundOn;        // shown while the sound setting is on
    Handle<GameObject> SoundOff;       // shown while the sound setting is off
    Handle<GameObject> MusicOn;        // shown while the music setting is on
    Handle<GameObject> MusicOff;       // shown while the music setting is off
    Handle<GameObject> NoSoundDevice;  // shown instead of SoundOn and SoundOff with no sound device
    Handle<GameObject> GhostOn;        // shown while a level's best run sails as a ghost ("GhostShip" 1)
    Handle<GameObject> GhostOff;       // shown while it does not

    // Every highlight and on/off picture in line with the current state (the menu's waking).
    void SetSettingsData();
    void OnCloseSettingsButtonClick();
    void OnChangeControlClick(int c);
    void OnChangeGraphicsClick(int g);
    void OnSoundOnOffClick();
    void OnMusicOnOffClick();
    // The ghost of each level's best run, on or off: stored at once.
    void OnGhostOnOffClick();
    void OnBackClick();

private:
    void ShowSoundSetting(bool on);
};

}  // namespace qs
