#include "platform/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/library_chatter.h"
#include "platform/log.h"

namespace qs {

namespace {

constexpr int kDeviceChannels = 2;  // stereo frames at the device
constexpr int kBlockFrames = 1024;  // frames the device asks for at a time (about 23 ms)
constexpr std::uintmax_t kMaxClipBytes = 32u * 1024u * 1024u;
constexpr std::size_t kMaxClipName = 64;

// Claimed in Open with an exchange, so testing and taking it are one step; given back when opening
// fails or at the very end of ~Impl.
std::atomic<bool> g_deviceHeld{false};

// Maps 0 to 1 onto the mixer's integer scale, whose maximum is 128: 0.5 gives 64.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// NaN would pass through clamp, as its comparisons are all false, and then spoil the read position
// for good; anything not finite becomes normal pitch.
float SafePitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch) : 1.0f;
}

float SafeVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

// The name becomes part of a file path. Neither dots nor separators pass, so it can't name a file
// in another directory.
bool ValidClipName(const AudioClip& clip) {
    if (clip.empty() || clip.size() > kMaxClipName) {
        return false;
    }
    return std::all_of(clip.begin(), clip.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// One sound on one mixing channel. The mixer's own reading of the channel's clip is replaced by this
// voice's: the effect below writes the clip read at the voice's pitch and volume, both gliding from the
// last block's values to the ones asked for, so a change made every frame is heard as a smooth sweep.
struct Voice {
    int id = 0;
    int channel = -1;
    // Borrowed from the clip cache, which keeps chunks until the backend goes.
    const Mix_Chunk* chunk = nullptr;
    bool loop = false;
    // Written by the game thread and read by the audio thread, hence atomic; ended goes mostly the
    // other way.
    std::atomic<float> pitch{1.0f};
    std::atomic<float> volume{1.0f};
    std::atomic<bool> ended{false};
    // The audio thread's own.
    double position = 0.0;  // frames into the clip
    // The values reached at the end of the last block, where the next glide begins.
    float heardPitch = 1.0f;
    float heardVolume = 1.0f;
};

// Overwrites the channel's block with the voice's own reading of the clip. len is in bytes: 4096
// bytes of 16-bit stereo are 1024 frames.
void SDLCALL ReadVoice(int /*channel*/, void* stream, int len, void* udata) {
    Voice& v = *static_cast<Voice*>(udata);
    auto* out = static_cast<int16_t*>(stream);
    const int frames = len / static_cast<int>(sizeof(int16_t) * kDeviceChannels);
    const auto* clip = reinterpret_cast<const int16_t*>(v.chunk->abuf);
    const long clipFrames = static_cast<long>(v.chunk->alen / (sizeof(int16_t) * kDeviceChannels));
    // Read once, so the whole block glides to one target. Relaxed order is enough because no other
    // data depends on these values.
    const float pitchTo = v.pitch.load(std::memory_order_relaxed);
    const float volumeTo = v.volume.load(std::memory_order_relaxed);
    const float pitchFrom = v.heardPitch;
    const float volumeFrom = v.heardVolume;
    // The looping channel keeps calling after the clip has run out, until Update halts it; those
    // blocks are filled with silence.
    bool ended = v.ended.load(std::memory_order_relaxed) || clipFrames <= 0;
    for (int f = 0; f < frames; ++f) {
        if (ended) {
            out[f * 2] = 0;
            out[f * 2 + 1] = 0;
            continue;
        }
        // Runs from 0 at the first frame to 1 at the last, so a pitch going from 1 to 2 is about
        // 1.5 halfway. A block of one frame takes the target at once, which avoids dividing by
        // zero.
        const float share = frames > 1 ? static_cast<float>(f) / static_cast<float>(frames - 1) : 1.0f;
        const double pitch = pitchFrom + (pitchTo - pitchFrom) * share;
        const double gain = volumeFrom + (volumeTo - volumeFrom) * share;
        const long i0 = static_cast<long>(v.position);
        const double frac = v.position - static_cast<double>(i0);
        long i1 = i0 + 1;
        // The neighbour of the last frame is the first one in a loop, which hides the seam;
        // otherwise the last frame is blended with itself, so nothing past the clip is read.
        if (i1 >= clipFrames) {
            i1 = v.loop ? 0 : i0;
        }
        for (int c = 0; c < kDeviceChannels; ++c) {
            const double a = clip[i0 * kDeviceChannels + c];
            const double b = clip[i1 * kDeviceChannels + c];
            // Linear interpolation, then gain: at position 10.25 between samples 100 and 200 the
            // value is 125, and a gain of 0.5 makes it 62.5, rounded to 63.
            const double x = (a + (b - a) * frac) * gain;
            out[f * 2 + c] = static_cast<int16_t>(std::clamp(std::lround(x), -32768L, 32767L));
        }
        v.position += pitch;
        if (v.position >= static_cast<double>(clipFrames)) {
            if (v.loop) {
                // Keeps the overshoot, so the loop stays in time: in a clip of 1000 frames, 1000.5
                // becomes 0.5. fmod also copes with a step longer than a very short clip.
                v.position = std::fmod(v.position, static_cast<double>(clipFrames));
            } else {
                ended = true;
            }
        }
    }
    v.heardPitch = pitchTo;
    v.heardVolume = volumeTo;
    if (ended) {
        v.ended.store(true, std::memory_order_relaxed);
    }
}

}  // namespace

struct MixerBackend::Impl {
    std::filesystem::path audioDir;
    std::map<AudioClip, Mix_Chunk*> clips;  // every clip asked for; the stand-in for one that failed
    std::set<Mix_Chunk*> owned;             // chunks read from files, freed at the end
    std::vector<Uint8> silence;             // the stand-in's samples
    Mix_Chunk* standIn = nullptr;
    std::map<int, std::unique_ptr<Voice>> voices;  // by id; one-shots too, under ids nobody is given
    int nextId = 1;
    bool paused = false;
    bool toldChannelsBusy = false;

    // Chunks are freed once no channel reads them and while the mixer is still open. The device
    // flag is cleared last, so another Open can't claim the device halfway through.
    ~Impl() {
        Mix_HaltChannel(-1);  // every effect is done with its voice once this returns
        voices.clear();
        for (Mix_Chunk* chunk : owned) {
            Mix_FreeChunk(chunk);
        }
        if (standIn != nullptr) {
            Mix_FreeChunk(standIn);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceHeld = false;
    }

    // The result is cached under the name even on failure, so a bad clip is tried and logged once.
    Mix_Chunk* Clip(const AudioClip& clip) {
        if (auto it = clips.find(clip); it != clips.end()) {
            return it->second;
        }
        Mix_Chunk* chunk = nullptr;
        if (!ValidClipName(clip)) {
            DebugLog("audio: \"" + clip.substr(0, kMaxClipName) +
                     "\" is not a clip name (letters, digits, _ and -); it plays as silence");
        } else {
            const std::filesystem::path file = audioDir / (clip + ".wav");
            std::error_code ec;
            // The error_code form doesn't throw, so a missing file ends in a log line. Checking
            // the size here keeps an oversized file from being loaded at all.
            const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
            if (ec) {
                DebugLog("audio: no clip " + file.string() + "; \"" + clip + "\" plays as silence");
            } else if (bytes > kMaxClipBytes) {
                DebugLog("audio: " + file.string() + " is larger than a clip may be (" +
                         std::to_string(kMaxClipBytes / (1024 * 1024)) + " MB); \"" + clip +
                         "\" plays as silence");
            } else {
                // The mixer converts the file to the opened device's format, which is why
                // ReadVoice can treat every chunk as 16-bit stereo.
                chunk = Mix_LoadWAV(file.c_str());
                if (chunk == nullptr) {
                    DebugLog("audio: cannot read " + file.string() + " (" + Mix_GetError() + "); \"" + clip +
                             "\" plays as silence");
                } else {
                    owned.insert(chunk);
                }
            }
        }
        if (chunk == nullptr) {
            chunk = StandIn();
        }
        clips[clip] = chunk;
        return chunk;
    }

    Mix_Chunk* StandIn() {
        if (standIn == nullptr) {
            // A quarter of a second: 11025 frames of 2 channels and 2 bytes make 44100 bytes. The
            // chunk points into this buffer without copying it, so the vector must not change
            // while standIn exists.
            silence.assign(static_cast<std::size_t>(kRate / 4) * kDeviceChannels * sizeof(int16_t), 0);
            standIn = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
        }
        return standIn;
    }

    // Starts a voice; 0 when no channel is free or the mixer refuses.
    int Start(const AudioClip& clip, float volume, float pitch, bool loop) {
        Mix_Chunk* chunk = Clip(clip);
        if (chunk == nullptr) {
            return 0;
        }
        // Any free channel, or -1. A voice that has run out still holds its channel until Update
        // or Stop.
        const int channel = Mix_GroupAvailable(-1);
        if (channel < 0) {
            if (!toldChannelsBusy) {
                DebugLog("audio: all " + std::to_string(kChannels) + " channels are busy; \"" + clip +
                         "\" is not heard (said once)");
                toldChannelsBusy = true;
            }
            return 0;
        }
        auto voice = std::make_unique<Voice>();
        voice->id = nextId++;
        voice->channel = channel;
        voice->chunk = chunk;
        voice->loop = loop;
        voice->pitch = SafePitch(pitch);
        voice->volume = SafeVolume(volume);
        // Starting at the requested values means the first block has no glide.
        voice->heardPitch = voice->pitch;
        voice->heardVolume = voice->volume;
        // The effect goes on before the channel starts, so no block is ever mixed without it. The channel
        // itself loops: the voice decides when the sound is over (Update halts it then).
        Mix_Volume(channel, MIX_MAX_VOLUME);
        // The effect keeps this raw pointer. Moving the unique_ptr into the map later leaves the
        // Voice at the same address.
        if (Mix_RegisterEffect(channel, ReadVoice, nullptr, voice.get()) == 0) {
            DebugLog(std::string("audio: cannot start \"") + clip + "\": " + Mix_GetError());
            return 0;
        }
        if (Mix_PlayChannel(channel, chunk, -1) < 0) {
            // The effect must come off before the return destroys the voice it points to.
            Mix_UnregisterAllEffects(channel);
            DebugLog(std::string("audio: cannot start \"") + clip + "\": " + Mix_GetError());
            return 0;
        }
        // Mix_Pause(-1) reached only the channels playing at that time, so one started during a
        // pause is paused by itself.
        if (paused) {
            Mix_Pause(channel);
        }
        const int id = voice->id;
        voices[id] = std::move(voice);
        return id;
    }

    // Halting comes first, so the callback is finished with the voice before it is freed. Unknown
    // ids, such as those of voices already cleared by Update, are ignored.
    void Stop(int id) {
        auto it = voices.find(id);
        if (it == voices.end()) {
            return;
        }
        Mix_HaltChannel(it->second->channel);
        voices.erase(it);
    }

    Voice* Find(int id) const {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : it->second.get();
    }
};

std::unique_ptr<MixerBackend> MixerBackend::Open(const std::filesystem::path& audioDir, std::string* error) {
    if (g_deviceHeld.exchange(true)) {
        *error = "the audio device is already open";
        return nullptr;
    }
    // A machine without a sound card has the sound libraries say so at length on stderr; the caller
    // says it in one line.
    int started = 0;
    int opened = -1;
    {
        const LibraryChatterHidden probe;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (started == 0) {
            opened = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kDeviceChannels, kBlockFrames, nullptr, 0);
        }
    }
    if (started != 0) {
        *error = std::string("no audio (") + SDL_GetError() + ")";
        g_deviceHeld = false;
        return nullptr;
    }
    if (opened != 0) {
        *error = std::string("no sound device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceHeld = false;
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    auto impl = std::make_unique<Impl>();
    impl->audioDir = audioDir;
    return std::unique_ptr<MixerBackend>(new MixerBackend(std::move(impl)));
}

MixerBackend::MixerBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
MixerBackend::~MixerBackend() = default;

void MixerBackend::PlayOneShot(const AudioClip& clip, float volume) {
    if (m_impl->paused) {
        return;  // nothing is heard in the background, and a click heard later would be out of place
    }
    // The id is dropped, so Update is what frees a one-shot once it has ended.
    m_impl->Start(clip, volume, 1.0f, false);
}

int MixerBackend::StartVoice(const AudioClip& clip, float volume, float pitch, bool loop) {
    const int id = m_impl->Start(clip, volume, pitch, loop);
    if (id != 0) {
        return id;
    }
    // Not heard, but still a voice to its source: ids of voices that never started are never playing.
    return m_impl->nextId++;
}

void MixerBackend::SetVoiceVolume(int voice, float volume) {
    if (Voice* v = m_impl->Find(voice)) {
        // The callback picks this up at its next block and glides to it.
        v->volume = SafeVolume(volume);
    }
}

void MixerBackend::SetVoicePitch(int voice, float pitch) {
    if (Voice* v = m_impl->Find(voice)) {
        v->pitch = SafePitch(pitch);
    }
}

void MixerBackend::StopVoice(int voice) {
    m_impl->Stop(voice);
}

bool MixerBackend::VoicePlaying(int voice) const {
    const Voice* v = m_impl->Find(voice);
    return v != nullptr && !v->ended.load(std::memory_order_relaxed);
}

void MixerBackend::SetMasterVolume(float volume) {
    Mix_MasterVolume(MixVolume(volume));
    Mix_VolumeMusic(MixVolume(volume));
}

void MixerBackend::SetPaused(bool paused) {
    // A repeated call changes nothing. The flag is also what Start and PlayOneShot consult for
    // sounds asked for meanwhile.
    if (paused == m_impl->paused) {
        return;
    }
    m_impl->paused = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void MixerBackend::Update() {
    // Ids are collected first because Stop erases from the map being walked.
    std::vector<int> ended;
    for (const auto& [id, voice] : m_impl->voices) {
        if (voice->ended.load(std::memory_order_relaxed)) {
            ended.push_back(id);
        }
    }
    for (int id : ended) {
        m_impl->Stop(id);
    }
}

std::size_t MixerBackend::CachedClips() const {
    return m_impl->clips.size();
}

}  // namespace qs
