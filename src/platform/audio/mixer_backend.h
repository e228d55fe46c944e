#pragma once
// MixerBackend: what the desktop hears, through SDL2_mixer, behind AudioSystem::SetBackend.
//
// - Clips are the WAV files assets/audio/<clip>.wav, each read once, on first use, and kept. A clip that
//   is missing, unreadable or badly named is logged once and plays as silence of its own (its voices
//   start, loop and end as a clip's would), so the game runs on unchanged.
// - Every sound plays on a mixing channel of its own, the music loop included (a looping voice repeats
//   sample-exactly, so the loop's seam is not heard). A voice reads its clip through a resampler of ours
//   at its pitch, which glides across each mixed block when it changes; the channel's volume is the
//   voice's volume, and the listener volume is the mixer's master volume over every channel (and over the
//   mixer's music stream, which the mixer's master volume alone does not reach).
// - With every channel busy a new sound is dropped and logged once.
// - Paused (the app in the background): every channel holds where it is; sounds asked for meanwhile
//   start paused (one-shots are dropped).
//
// One backend at a time owns the audio device: it opens it when made and closes it when it goes.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/audio.h"

namespace qs {

class MixerBackend : public AudioBackend {
public:
    static constexpr int kRate = 44100;   // frames a second at the device
    static constexpr int kChannels = 24;  // sounds at once

    // Opens the system's audio device (SDL's choice: $SDL_AUDIODRIVER, else the desktop's). Null with the
    // reason in *error when there is no device, or another backend holds it.
    static std::unique_ptr<MixerBackend> Open(const std::filesystem::path& audioDir, std::string* error);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    void PlayOneShot(const AudioClip& clip, float volume) override;
    int StartVoice(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void SetVoiceVolume(int voice, float volume) override;
    void SetVoicePitch(int voice, float pitch) override;
    void StopVoice(int voice) override;
    bool VoicePlaying(int voice) const override;
    void SetMasterVolume(float volume) override;
    void SetPaused(bool paused) override;
    void Update() override;

    // Clips read so far (each once), stand-ins included.
    std::size_t CachedClips() const;

    struct Impl;

private:
    explicit MixerBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
