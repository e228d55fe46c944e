#pragma once
// SoundManager: the game's one audio component. It plays the short sounds through the one-shot source
// on its own object, runs the looping reverse beep, switches the background music by switching the
// music source's object, and makes the sound setting a global mute. It survives scene loads; a copy in
// a reloaded scene destroys itself when it wakes.

#include "platform/audio/audio.h"
#include "platform/scene/component.h"

namespace qs {

class SoundManager : public ComponentOf<SoundManager> {
public:
    static constexpr const char* kClassName = "SoundManager";
    static void Describe(ClassBuilder<SoundManager>& c);

    // The live sound manager: the registered one, else the first found in the loaded scenes (then
    // registered and kept across loads); nullptr when there is none.
    static SoundManager* instance();

    Handle<AudioSource> backgroundLoop;  // the music loop, on an object of its own
    Handle<AudioSource> BeepSound;       // the looping reverse-warning beep
    AudioClip buttonClick;               // click of every menu and HUD control ("" for none)
    AudioClip TrailerAttach;
    AudioClip ShipHorn;
    AudioClip failure;
    AudioClip success;
    bool IsSoundOn = true;  // true while the global volume is 1, false while muted

    void PlayButtonClickSound();
    void PlayShipHornSound();
    void PlaySuccess();
    void PlayFailure();
    void PlayTrailerAttachedSound();
    void PlayReverseBeep();
    void StopReverseBeep();
    void StopSound();
    void ResumeSound();
    void StopBGMusic();
    void ResumeBGMusic();

    // The game manager's settings as they are applied: true on, false off.
    void OnSoundSetting(bool on);
    void OnMusicSetting(bool on);

    void Awake() override;

private:
    AudioSource* OneShotSource() const;
};

}  // namespace qs
