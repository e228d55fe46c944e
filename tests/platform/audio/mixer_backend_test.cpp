// The SDL2_mixer backend, heard through SDL's disk audio driver: a click really reaches the mix at its
// volume, a voice's pitch and volume change what is heard, pausing silences and resuming goes on, clips
// are read once, and a clip that is missing or badly named plays as silence with one log line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer_backend.h"
#include "support/disk_mix.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// A window of 0.2 s holds 441 * 0.2 = 88.2 cycles, so counting upward zero crossings tells the
// pitch, and twice the count means an octave up.
constexpr double kToneHz = 441.0;  // 100 samples a cycle at 44.1 kHz
// As a fraction of full scale: in 16-bit samples the peak is 0.5 * 32767, about 16384.
constexpr double kToneLevel = 0.5;

class MixerOnDisk : public ::testing::Test {
protected:
    // The two clips are in place before the backend opens on their folder; tests that need further
    // files add them later, ahead of the first play.
    void SetUp() override {
        std::filesystem::create_directories(audio);
        std::filesystem::copy_file(GameAssetsDir() / "audio" / "click.wav", audio / "click.wav");
        WriteToneWav(audio / "tone.wav", kToneHz, 1.0, kToneLevel);
        engine = MakeEngine();  // for the log
        Open();
    }

    // Also called by a test that has closed the device through Heard and needs it again. The wait
    // makes sure that mix is really being written before anything is played.
    void Open() {
        std::string error;
        mixer = MixerBackend::Open(audio, &error);
        ASSERT_NE(mixer, nullptr) << error;
        ASSERT_TRUE(mix.WaitPast(0, DiskMix::kSettle)) << "the disk driver writes nothing";
    }

    // Lets `seconds` of mix reach the file; returns the mark where it began.
    std::size_t Play(double seconds) {
        const std::size_t mark = mix.Mark();
        EXPECT_TRUE(mix.WaitPast(mark, DiskMix::Seconds(seconds)));
        return mark;
    }

    // Closes the device and reads what it played.
    std::vector<int16_t> Heard() {
        mixer.reset();
        return mix.Read();
    }

    // Taking the lines also empties the log, so the next call returns what was logged in between.
    std::vector<std::string> LogLines() { return engine->log().Take(); }

    TempDir dir;
    std::filesystem::path audio = dir.path() / "audio";
    // Order matters: the audio path and the mix are both built from `dir`, and on the way out the
    // mixer closes first, before the engine, the mix and the folder.
    DiskMix mix{dir.path()};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<MixerBackend> mixer;
};

TEST_F(MixerOnDisk, AClickIsWrittenToTheMixAtItsVolume) {
    // The click file's own samples (mono, 44.1 kHz, after the 44 bytes of its header).
    std::ifstream in(audio / "click.wav", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 44u);
    std::vector<int> click;
    // Joins two bytes, low byte first, into a signed sample: 0x34 0x12 becomes 0x1234, and 0xFF
    // 0xFF becomes -1. The unsigned casts stop a byte above 0x7F from spreading its sign into the
    // other half, and the loop condition leaves out an odd last byte.
    for (std::size_t i = 44; i + 1 < file.size(); i += 2) {
        click.push_back(static_cast<int16_t>(static_cast<uint16_t>(
            static_cast<unsigned char>(file[i]) | static_cast<unsigned char>(file[i + 1]) << 8)));
    }
    // Leading zeros in the clip look just like the silence before it, so the clip and the mix are
    // lined up on the first sample that is not zero.
    const std::size_t firstSound = static_cast<std::size_t>(
        std::find_if(click.begin(), click.end(), [](int s) { return s != 0; }) - click.begin());
    ASSERT_LT(firstSound, click.size());

    for (const float volume : {1.0f, 0.5f}) {
        SCOPED_TRACE(volume);
        // The first round uses the device opened in SetUp; Heard closed it, so the second opens
        // another.
        if (!mixer) {
            Open();
        }
        const std::size_t before = mix.Mark();
        mixer->PlayOneShot("click", volume);
        Play(0.3);
        const std::vector<int16_t> heard = Heard();
        EXPECT_EQ(PeakOf(heard, 0, before), 0) << "silence before the click";
        std::size_t start = before;
        // The mix is stereo and interleaved, so frame n has its left sample at 2n and its right
        // one at 2n + 1.
        while (start * 2 < heard.size() && heard[start * 2] == 0) {
            ++start;
        }
        ASSERT_LT(start * 2, heard.size()) << "the click is not in the mix";
        // Sample for sample the click's own, on both sides, at its volume; then silence again.
        int worst = 0;
        for (std::size_t i = firstSound; i < click.size(); ++i) {
            // Clip sample firstSound falls on frame `start`, and the rest follow one for one.
            const std::size_t f = start + i - firstSound;
            ASSERT_LT(f * 2 + 1, heard.size());
            worst = std::max({worst, std::abs(heard[f * 2] - static_cast<int>(click[i] * volume)),
                              std::abs(heard[f * 2 + 1] - static_cast<int>(click[i] * volume))});
        }
        // The cast cuts the fraction off, so a sample of 1001 at half volume is expected as 500
        // where the mix may hold 501. A difference of one allows for that.
        EXPECT_LE(worst, 1);
        EXPECT_EQ(PeakOf(heard, start + click.size(), heard.size() / 2), 0) << "and nothing after it";
    }
}

TEST_F(MixerOnDisk, AVoicesPitchAndVolumeChangeWhatIsHeard) {
    const int voice = mixer->StartVoice("tone", 1.0f, 1.0f, true);
    const std::size_t plain = Play(0.4);
    mixer->SetVoicePitch(voice, 2.0f);
    const std::size_t octave = Play(0.4);
    // The pitch goes back to normal before the volume changes, so the third stretch differs from
    // the first in loudness alone.
    mixer->SetVoicePitch(voice, 1.0f);
    mixer->SetVoiceVolume(voice, 0.25f);
    const std::size_t quiet = Play(0.4);
    mixer->StopVoice(voice);
    EXPECT_FALSE(mixer->VoicePlaying(voice));
    const std::size_t stopped = Play(0.2);
    const std::vector<int16_t> heard = Heard();

    // Half of each 0.4 s stretch is measured, after the settling time, so that the previous
    // setting does not leak into the count.
    const std::size_t window = DiskMix::Seconds(0.2);
    const auto cycles = [&](std::size_t mark) {
        return RisingCrossings(heard, mark + DiskMix::kSettle, mark + DiskMix::kSettle + window);
    };
    // About 88 crossings are expected at normal pitch and about 176 at double pitch; the margins
    // allow for cycles cut at the window's edges.
    EXPECT_NEAR(cycles(plain), kToneHz * 0.2, 2.0);
    EXPECT_NEAR(cycles(octave), 2.0 * kToneHz * 0.2, 3.0) << "pitch 2 plays an octave up";
    const int full = PeakOf(heard, plain + DiskMix::kSettle, plain + DiskMix::kSettle + window);
    EXPECT_NEAR(full, kToneLevel * 32767, 200);
    // A quarter of the measured peak, about 4096, so the comparison does not depend on the tone's
    // exact level.
    EXPECT_NEAR(PeakOf(heard, quiet + DiskMix::kSettle, quiet + DiskMix::kSettle + window), full / 4.0, 150);
    EXPECT_EQ(PeakOf(heard, stopped + DiskMix::kSettle, heard.size() / 2), 0) << "a stopped voice is gone";
}

TEST_F(MixerOnDisk, AOneShotVoiceEndsWithItsClipAndFreesItsChannel) {
    const int voice = mixer->StartVoice("click", 1.0f, 1.0f, false);
    EXPECT_TRUE(mixer->VoicePlaying(voice));
    Play(0.2);
    EXPECT_FALSE(mixer->VoicePlaying(voice));
    mixer->Update();
    // Every channel is free again: a full set of looping voices all play.
    std::vector<int> voices;
    // Filling every channel at once is the proof: had the finished click kept its channel, one of
    // these voices would find none and not be playing.
    for (int i = 0; i < MixerBackend::kChannels; ++i) {
        voices.push_back(mixer->StartVoice("tone", 0.01f, 1.0f, true));
    }
    for (int v : voices) {
        EXPECT_TRUE(mixer->VoicePlaying(v));
    }
    // One more finds no channel: it is not heard, and that is said once.
    LogLines();
    EXPECT_FALSE(mixer->VoicePlaying(mixer->StartVoice("tone", 1.0f, 1.0f, true)));
    EXPECT_FALSE(mixer->VoicePlaying(mixer->StartVoice("tone", 1.0f, 1.0f, true)));
    ASSERT_EQ(LogLines().size(), 1u);
}

TEST_F(MixerOnDisk, PausedNothingIsHeardAndResumedTheVoiceGoesOn) {
    // The engine now owns the mixer, so sending the engine to the background reaches it. The
    // fixture's own pointer is null from here on.
    engine->audio().SetBackend(std::move(mixer));
    MixerBackend& backend = static_cast<MixerBackend&>(engine->audio().backend());
    const int voice = backend.StartVoice("tone", 1.0f, 1.0f, true);
    const std::size_t playing = Play(0.3);
    engine->SetInBackground(true);
    EXPECT_TRUE(engine->audio().Paused());
    backend.PlayOneShot("click", 1.0f);  // asked for in the background: never heard
    const std::size_t away = Play(0.3);
    // A paused voice still counts as playing, which is what lets it go on after the return without
    // being started again.
    EXPECT_TRUE(backend.VoicePlaying(voice));
    engine->SetInBackground(false);
    const std::size_t back = Play(0.3);
    // Stands in for Heard, whose mixer was handed over: dropping the backend closes the device
    // before the mix is read. `backend` must not be used after this.
    engine->audio().SetBackend(nullptr);
    const std::vector<int16_t> heard = mix.Read();

    const std::size_t window = DiskMix::Seconds(0.1);
    EXPECT_GT(PeakOf(heard, playing + DiskMix::kSettle, playing + DiskMix::kSettle + window), 15000);
    // Exact silence is required from the settling of the pause to the moment of the return; the
    // tone's peak of about 16384 clears the 15000 asked for on either side.
    EXPECT_EQ(PeakOf(heard, away + DiskMix::kSettle, back), 0);
    EXPECT_GT(PeakOf(heard, back + DiskMix::kSettle, back + DiskMix::kSettle + window), 15000);
}

TEST_F(MixerOnDisk, ClipsAreReadOnceAndKept) {
    WriteToneWav(audio / "blip.wav", kToneHz, 0.05, kToneLevel);
    mixer->PlayOneShot("blip", 1.0f);
    Play(0.2);
    // Removed after the first play, so the second can succeed only from what is kept in memory.
    std::filesystem::remove(audio / "blip.wav");
    const std::size_t again = mix.Mark();
    mixer->PlayOneShot("blip", 1.0f);
    Play(0.2);
    EXPECT_EQ(mixer->CachedClips(), 1u);
    const std::vector<int16_t> heard = Heard();
    // The peak is searched from the second request onward, so the first play cannot satisfy the
    // check.
    EXPECT_NEAR(PeakOf(heard, again, heard.size() / 2), kToneLevel * 32767, 200)
        << "played from memory once its file has gone";
}

TEST_F(MixerOnDisk, AMissingOrBadlyNamedClipPlaysAsSilenceWithOneLogLine) {
    std::filesystem::create_directories(dir.path() / "secret");
    // A real, audible tone just outside the clip folder: if the name with ".." were followed as a
    // path, it would be heard in the mix.
    WriteToneWav(dir.path() / "secret" / "tone.wav", kToneHz, 1.0, kToneLevel);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // clip is asked for.
    std::ofstream(audio / "broken.wav") << "RIFF, but not really";
    struct Case {
        const char* clip;
        const char* logged;  // in the one log line
    };
    for (const Case c : {Case{"nothing", "no clip"}, Case{"../secret/tone", "is not a clip name"},
                         Case{"broken", "cannot read"}}) {
        SCOPED_TRACE(c.clip);
        const int voice = mixer->StartVoice(c.clip, 1.0f, 1.0f, true);
        EXPECT_TRUE(mixer->VoicePlaying(voice)) << "the stand-in plays as the clip would";
        mixer->PlayOneShot(c.clip, 1.0f);
        // Covers both the voice and the one-shot of this round, and empties the log for the next
        // clip name.
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 1u) << "logged once, however often it is asked for";
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
    // The looping voices of all three rounds were not stopped, so this stretch has them running
    // together, and the peak over the whole mix must still be zero.
    const std::size_t mark = Play(0.3);
    const std::vector<int16_t> heard = Heard();
    EXPECT_EQ(PeakOf(heard, 0, heard.size() / 2), 0) << "from frame " << mark << ": nothing but silence";
}

}  // namespace
}  // namespace qs::test
