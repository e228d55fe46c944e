/*
 * Queues the sounds that sources ask for and hands them to the backend together in Flush, in the
 * order they were asked for. A source queues itself by handle and raises m_playRequested; a
 * one-shot queues its clip name and volume. Flush turns a source's request into a voice id, which
 * later volume, pitch and stop calls use on the backend directly.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/engine.h"

namespace qs {

namespace {
constexpr std::size_t kMaxRecordedSounds = 10000;
}

int SilentAudioBackend::StartVoice(const AudioClip&, float, float, bool loop) {
    const int id = m_next++;
    // Only looping ids are kept, so VoicePlaying is false for a one-shot from the start.
    if (loop) {
        m_looping.push_back(id);
    }
    return id;
}

void SilentAudioBackend::StopVoice(int voice) {
    std::erase(m_looping, voice);
}

bool SilentAudioBackend::VoicePlaying(int voice) const {
    return std::find(m_looping.begin(), m_looping.end(), voice) != m_looping.end();
}

AudioSystem::AudioSystem() : m_backend(std::make_unique<SilentAudioBackend>()) {}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // A null backend becomes the silent one, so m_backend can be used without a check; the new one
    // then takes over the current volume and pause state.
    m_backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    m_backend->SetMasterVolume(m_listenerVolume);
    m_backend->SetPaused(m_paused);
}

void AudioSystem::SetListenerVolume(float volume) {
    m_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    m_backend->SetMasterVolume(m_listenerVolume);
}

void AudioSystem::SetPaused(bool paused) {
    m_paused = paused;
    m_backend->SetPaused(paused);
}

void AudioSystem::Record(const AudioClip& clip, float sourceVolume) {
    if (m_played.size() >= kMaxRecordedSounds) {
        // At 10000 entries the oldest 5000 go at once, so the costly shift is rare.
        m_played.erase(m_played.begin(), m_played.begin() + kMaxRecordedSounds / 2);
    }
    m_played.push_back(PlayedSound{clip, sourceVolume * m_listenerVolume});
}

void AudioSystem::QueueOneShot(const AudioClip& clip, float sourceVolume) {
    m_requests.push_back(Request{{}, clip, sourceVolume});
}

void AudioSystem::QueueVoice(AudioSource& source) {
    m_requests.push_back(Request{Handle<AudioSource>(&source), {}, 0});
}

void AudioSystem::Flush() {
    m_backend->Update();
    // Moved out first, so a request queued while these start waits for the next Flush.
    auto requests = std::move(m_requests);
    m_requests.clear();
    for (const Request& r : requests) {
        if (!r.clip.empty()) {
            m_backend->PlayOneShot(r.clip, r.volume);
            Record(r.clip, r.volume);
            continue;
        }
        AudioSource* s = r.source.Get();
        // Stop() withdraws a request by clearing the flag. Play, Stop, Play in one frame queues
        // two requests: the first clears the flag, the second is skipped here, and the clip starts
        // once.
        if (s == nullptr || !s->m_playRequested) {
            continue;
        }
        s->m_playRequested = false;
        if (!s->IsActiveAndEnabled() || s->clip.empty()) {
            continue;
        }
        if (s->m_voice != 0) {
            m_backend->StopVoice(s->m_voice);
        }
        // Volume and pitch are read now, so changes made after Play() still count.
        s->m_voice = m_backend->StartVoice(s->clip, s->volume, s->pitch, s->loop);
        Record(s->clip, s->volume);
    }
}

std::vector<PlayedSound> AudioSystem::TakePlayed() {
    std::vector<PlayedSound> out;
    out.swap(m_played);
    return out;
}

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip);
    c.Field("volume", &AudioSource::volume);
    c.Field("pitch", &AudioSource::pitch);
    c.Field("loop", &AudioSource::loop);
    c.Field("playOnAwake", &AudioSource::playOnAwake);
    c.Op("Play", &AudioSource::Play);
    c.Op("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
    if (clip.empty() || !IsActiveAndEnabled()) {
        return;
    }
    if (!m_playRequested) {
        m_playRequested = true;
        engine().audio().QueueVoice(*this);
    }
}

void AudioSource::Stop() {
    m_playRequested = false;
    if (m_voice != 0) {
        engine().audio().backend().StopVoice(m_voice);
        m_voice = 0;
    }
}

void AudioSource::PlayOneShot(const AudioClip& oneShot) {
    if (oneShot.empty() || !IsActiveAndEnabled()) {
        return;
    }
    engine().audio().QueueOneShot(oneShot, volume);
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    // Without a voice the stored field is enough, as Flush reads it.
    if (m_voice != 0) {
        engine().audio().backend().SetVoiceVolume(m_voice, volume);
    }
}

void AudioSource::SetPitch(float value) {
    pitch = std::clamp(value, kMinPitch, kMaxPitch);
    if (m_voice != 0) {
        engine().audio().backend().SetVoicePitch(m_voice, pitch);
    }
}

bool AudioSource::IsPlaying() const {
    // A request still waiting for Flush already counts as playing.
    return m_playRequested || (m_voice != 0 && engine().audio().backend().VoicePlaying(m_voice));
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace qs
