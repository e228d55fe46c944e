#pragma once
// Audio: sources on scene objects, one-shot clips, looping sources, and the global listener volume.
// What is heard goes to a backend (silent headless, SDL2_mixer on the desktop). Sounds asked for during
// a frame start together when the frame is mixed (Flush, before rendering), so the listener volume they
// are heard at is the one in force at the end of that frame: a click followed in the same frame by a
// global mute is never heard. Every sound that starts is recorded with that volume, for the driver.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class AudioSource;

// A clip is named by its file under assets/audio/ without extension ("click"); empty means no clip.
using AudioClip = std::string;

struct PlayedSound {
    std::string clip;
    float volume = 0.0f;  // source volume times the listener volume at the moment it started
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    // A voice for a source: started, changed and stopped by id. Pitch 1 plays the clip as it is; 2 plays
    // it an octave higher and twice as fast.
    virtual int StartVoice(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void SetVoiceVolume(int voice, float volume) = 0;
    virtual void SetVoicePitch(int voice, float pitch) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual bool VoicePlaying(int voice) const = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // While paused (the app in the background) nothing is heard; every voice goes on where it was after.
    virtual void SetPaused(bool paused) = 0;
    // Once a frame, before the frame's sounds start: housekeeping of voices that have ended.
    virtual void Update() {}
};

// The headless backend: plays nothing; a voice plays until stopped (looping) or at once ends (one-shot).
class SilentAudioBackend : public AudioBackend {
public:
    void PlayOneShot(const AudioClip&, float) override {}
    int StartVoice(const AudioClip&, float, float, bool loop) override;
    void SetVoiceVolume(int, float) override {}
    void SetVoicePitch(int, float) override {}
    void StopVoice(int voice) override;
    bool VoicePlaying(int voice) const override;
    void SetMasterVolume(float) override {}
    void SetPaused(bool) override {}

private:
    std::vector<int> m_looping;
    int m_next = 1;
};

class AudioSystem {
public:
    AudioSystem();
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_backend; }

    // The global listener volume, 0 to 1: silences every source and the music together.
    float ListenerVolume() const { return m_listenerVolume; }
    void SetListenerVolume(float volume);

    // A face that plays sound found no audio device to play it on (the desktop with no sound card): the
    // game runs silent, whatever its sound setting says. Headless runs, silent by design, never set it.
    void SetNoDevice(std::string why) { m_noDevice = std::move(why); }
    bool NoDevice() const { return !m_noDevice.empty(); }
    const std::string& NoDeviceReason() const { return m_noDevice; }

    // Paused while the app is in the background (Engine::SetInBackground).
    bool Paused() const { return m_paused; }
    void SetPaused(bool paused);

    void QueueOneShot(const AudioClip& clip, float sourceVolume);
    void QueueVoice(AudioSource& source);
    // Starts what this frame asked for; the engine calls it once a frame before rendering.
    void Flush();
    std::vector<PlayedSound> TakePlayed();

private:
    void Record(const AudioClip& clip, float sourceVolume);
    struct Request {
        Handle<AudioSource> source;  // set for a source's own clip
        AudioClip clip;              // set for a one-shot
        float volume = 0.0f;         // the one-shot's source volume when asked
    };
    std::vector<Request> m_requests;
    std::unique_ptr<AudioBackend> m_backend;
    float m_listenerVolume = 1.0f;
    bool m_paused = false;
    std::string m_noDevice;  // why there is no audio device; empty while there is one or none is wanted
    std::vector<PlayedSound> m_played;
};

// AudioSource: plays its clip (looping or not) while its object is active; one-shot clips through it.
class AudioSource : public ComponentOf<AudioSource> {
public:
    static constexpr const char* kClassName = "AudioSource";
    static void Describe(ClassBuilder<AudioSource>& c);

    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;

    AudioClip clip;            // the source's own clip
    float volume = 1.0f;       // 0 to 1
    float pitch = 1.0f;        // kMinPitch to kMaxPitch: 2 is an octave up and twice as fast
    bool loop = false;         // the clip repeats until stopped
    bool playOnAwake = false;  // starts whenever the source becomes active

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip& oneShot);
    void SetVolume(float value);
    void SetPitch(float value);
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    int m_voice = 0;
    bool m_playRequested = false;
};

}  // namespace qs
