/*
 * Plays the game's sounds and carries out its sound and music settings for a single registered
 * instance. On waking, the component claims the instance slot and then connects to the shared
 * settings signals, whose handlers mute or restore the listener and switch the music object. Short
 * sounds share one audio source on the component's own object, so a volume set for one of them
 * stays on that source for the next. The beep and the music have sources of their own, reached
 * through handles that may be empty.
 */
#include "front-end/sound_manager.h"

#include "game-state/game_manager.h"
#include "platform/engine.h"
#include "platform/scene/single_instance.h"

namespace qs {

namespace {
Handle<SoundManager> s_instance;
}

// The names are separate string literals, so renaming a member in C++ does not change the name
// registered here.
void SoundManager::Describe(ClassBuilder<SoundManager>& c) {
    c.Field("backgroundLoop", &SoundManager::backgroundLoop);
    c.Field("BeepSound", &SoundManager::BeepSound);
    c.Field("buttonClick", &SoundManager::buttonClick);
    c.Field("TrailerAttach", &SoundManager::TrailerAttach);
    c.Field("ShipHorn", &SoundManager::ShipHorn);
    c.Field("failure", &SoundManager::failure);
    c.Field("success", &SoundManager::success);
    c.Field("IsSoundOn", &SoundManager::IsSoundOn);
    c.Op("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);
    c.Op("PlayShipHornSound", &SoundManager::PlayShipHornSound);
    c.Op("PlaySuccess", &SoundManager::PlaySuccess);
    c.Op("PlayFailure", &SoundManager::PlayFailure);
    c.Op("PlayTrailerAttachedSound", &SoundManager::PlayTrailerAttachedSound);
    c.Op("PlayReverseBeep", &SoundManager::PlayReverseBeep);
    c.Op("StopReverseBeep", &SoundManager::StopReverseBeep);
    c.Op("StopSound", &SoundManager::StopSound);
    c.Op("ResumeSound", &SoundManager::ResumeSound);
    c.Op("StopBGMusic", &SoundManager::StopBGMusic);
    c.Op("ResumeBGMusic", &SoundManager::ResumeBGMusic);
    c.Static("instance", [] { return SoundManager::instance(); });
}

SoundManager* SoundManager::instance() {
    return LiveInstance(s_instance);
}

void SoundManager::Awake() {
    // A copy that fails to claim the slot must return before connecting, or each setting change
    // would be handled twice.
    if (!ClaimInstance(s_instance, *this)) {
        return;
    }
    // The game manager's sound and music settings are carried out here.
    SettingsSignals& settings = engine().Shared<SettingsSignals>();
    settings.SoundSetting.Connect(*this, &SoundManager::OnSoundSetting);
    settings.MusicSetting.Connect(*this, &SoundManager::OnMusicSetting);
}

void SoundManager::OnSoundSetting(bool on) {
    // Sound acts on the listener and music on one object, so turning music back on while sound is
    // off activates the loop but leaves the volume at 0.
    on ? ResumeSound() : StopSound();
}

void SoundManager::OnMusicSetting(bool on) {
    on ? ResumeBGMusic() : StopBGMusic();
}

// Looked up on each call instead of being cached; null when the object has no audio source, which
// each caller checks.
AudioSource* SoundManager::OneShotSource() const {
    return gameObject().GetComponent<AudioSource>();
}

void SoundManager::PlayButtonClickSound() {
    AudioSource* source = OneShotSource();
    if (buttonClick.empty() || source == nullptr) {
        return;
    }
    // The volume belongs to the shared source and is not put back afterwards. PlayShipHornSound
    // sets 1, while the success, failure and trailer sounds use whatever value was set last.
    source->SetVolume(0.5f);
    source->PlayOneShot(buttonClick);
}

void SoundManager::PlayShipHornSound() {
    if (AudioSource* source = OneShotSource()) {
        source->SetVolume(1.0f);
        source->PlayOneShot(ShipHorn);
    }
}

void SoundManager::PlaySuccess() {
    if (AudioSource* source = OneShotSource()) {
        source->PlayOneShot(success);
    }
}

void SoundManager::PlayFailure() {
    if (AudioSource* source = OneShotSource()) {
        source->PlayOneShot(failure);
    }
}

void SoundManager::PlayTrailerAttachedSound() {
    if (AudioSource* source = OneShotSource()) {
        source->PlayOneShot(TrailerAttach);
    }
}

void SoundManager::PlayReverseBeep() {
    if (AudioSource* beep = BeepSound.Get()) {
        beep->Play();
    }
}

void SoundManager::StopReverseBeep() {
    if (AudioSource* beep = BeepSound.Get()) {
        beep->Stop();
    }
}

// Sets the volume of the whole listener to 0 without stopping any source; ResumeSound sets it back
// to 1, not to an earlier level.
void SoundManager::StopSound() {
    IsSoundOn = false;
    engine().audio().SetListenerVolume(0.0f);
}

void SoundManager::ResumeSound() {
    IsSoundOn = true;
    engine().audio().SetListenerVolume(1.0f);
}

void SoundManager::StopBGMusic() {
    if (AudioSource* music = backgroundLoop.Get()) {
        music->gameObject().SetActive(false);
    }
}

void SoundManager::ResumeBGMusic() {
    if (AudioSource* music = backgroundLoop.Get()) {
        music->gameObject().SetActive(true);
    }
}

}  // namespace qs
