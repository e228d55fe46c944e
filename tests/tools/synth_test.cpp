// The synthesiser of the sounds and the music: the committed WAV files are exactly what it makes, every
// clip the scenes name is one of them, their levels sit in a balanced band, and the loops close without
// a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/reflect/type_info.h"
#include "synth/synth.h"

namespace qs::test {
namespace {

const std::filesystem::path kAssets = QS_SOURCE_ASSETS;

const std::vector<synth::SynthClip>& Clips() {
    static const std::vector<synth::SynthClip> clips = synth::SynthesiseAll();
    return clips;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Every clip a scene or prefab names: AudioSource clips and the sound manager's clip fields.
void CollectClips(const Json& j, std::set<std::string>* clips) {
    if (j.is_object()) {
        const std::string type = j.value("type", "");
        if (type == "AudioSource" && j.contains("clip") && j["clip"].is_string()) {
            clips->insert(j["clip"].get<std::string>());
        }
        if (type == "SoundManager") {
            for (const char* field : {"buttonClick", "TrailerAttach", "ShipHorn", "failure", "success"}) {
                if (j.contains(field) && j[field].is_string()) {
                    clips->insert(j[field].get<std::string>());
                }
            }
        }
        for (const auto& [key, value] : j.items()) {
            CollectClips(value, clips);
        }
    } else if (j.is_array()) {
        for (const Json& item : j) {
            CollectClips(item, clips);
        }
    }
}

TEST(Synth, TheCommittedAudioIsExactlyWhatTheSynthesiserMakes) {
    std::set<std::string> made;
    for (const synth::SynthClip& clip : Clips()) {
        SCOPED_TRACE(clip.name);
        made.insert(clip.name + ".wav");
        const std::string committed = ReadFile(kAssets / "audio" / (clip.name + ".wav"));
        ASSERT_FALSE(committed.empty()) << "no assets/audio/" << clip.name << ".wav: run synth_gen";
        EXPECT_TRUE(committed == synth::WavBytes(clip))
            << "assets/audio/" << clip.name << ".wav differs from the synthesiser's output: run synth_gen";
    }
    // Nothing in the folder that the tool does not make.
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "audio")) {
        EXPECT_TRUE(made.count(entry.path().filename().string()) != 0)
            << entry.path() << " is not made by the synthesiser";
    }
}

TEST(Synth, EveryClipTheScenesNameIsMade) {
    std::set<std::string> named;
    for (const char* folder : {"scenes", "prefabs"}) {
        if (!std::filesystem::is_directory(kAssets / folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(kAssets / folder)) {
            const Json j = Json::parse(ReadFile(entry.path()), nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << entry.path();
            CollectClips(j, &named);
        }
    }
    named.erase("");
    ASSERT_FALSE(named.empty()) << "the scenes name no clips at all";
    std::set<std::string> made;
    for (const synth::SynthClip& clip : Clips()) {
        made.insert(clip.name);
    }
    for (const std::string& clip : named) {
        EXPECT_TRUE(made.count(clip) != 0)
            << "the scenes name the clip \"" << clip << "\", which nothing makes";
    }
}

TEST(Synth, LevelsAreBalancedAndNothingClips) {
    // Peak and RMS (dBFS) bands: the music sits under the effects once its scene volume (0.4) is applied,
    // the horn is the loudest deliberate sound, the beep and the click stay small.
    struct Band {
        double peakMin, peakMax, rmsMin, rmsMax;
        double seconds;
        bool loops;
    };
    const std::map<std::string, Band> bands = {
        {"music", {-6, -2, -22, -15, 16.0, true}},
        {"click", {-10, -6, -30, -20, 0.04, false}},
        {"horn", {-7, -3, -21, -14, 2.6, false}},
        {"engine", {-8, -4, -20, -12, 1.0, true}},
        {"success", {-8, -4, -24, -16, 1.4, false}},
        {"failure", {-17, -13, -23, -15, 1.0, false}},
        {"beep", {-14, -10, -26, -18, 0.6, true}},
        {"attach", {-8, -4, -27, -18, 0.4, false}},
        // A hit is felt, not startling: below the horn and the click's peak; the engine's failure a little
        // louder, once.
        {"hit", {-10, -7, -28, -20, 0.5, false}},
        {"enginefail", {-9, -5, -28, -20, 1.8, false}},
    };
    ASSERT_EQ(Clips().size(), bands.size());
    for (const synth::SynthClip& clip : Clips()) {
        SCOPED_TRACE(clip.name);
        ASSERT_TRUE(bands.count(clip.name) != 0);
        const Band& b = bands.at(clip.name);
        const synth::ClipLevels l = synth::Measure(clip);
        EXPECT_LE(l.peakDb, -1.0) << "a clip is never at full scale";
        EXPECT_GE(l.peakDb, b.peakMin);
        EXPECT_LE(l.peakDb, b.peakMax);
        EXPECT_GE(l.rmsDb, b.rmsMin);
        EXPECT_LE(l.rmsDb, b.rmsMax);
        EXPECT_NEAR(clip.Seconds(), b.seconds, 0.001);
        EXPECT_EQ(clip.loops, b.loops);
        if (!clip.loops) {
            // A one-shot starts and ends at rest: no click at either end.
            for (std::size_t c = 0; c < static_cast<std::size_t>(clip.channels); ++c) {
                EXPECT_LE(std::abs(clip.samples[c]), 400);
                EXPECT_LE(std::abs(clip.samples[clip.samples.size() - 1 - c]), 400);
            }
        }
    }
}

TEST(Synth, LoopsCloseWithoutAStepAtTheSeam) {
    for (const synth::SynthClip& clip : Clips()) {
        if (!clip.loops) {
            continue;
        }
        SCOPED_TRACE(clip.name);
        const synth::ClipLevels l = synth::Measure(clip);
        EXPECT_LE(l.seamStep, 1.5 * l.nearSeamStep + 0.001)
            << "the jump from the loop's end to its start is larger than the steps around it";
    }
    // The measure itself: the engine loop cut short by a third jumps at its seam.
    synth::SynthClip cut = *std::find_if(Clips().begin(), Clips().end(),
                                         [](const synth::SynthClip& c) { return c.name == "engine"; });
    cut.samples.resize(cut.samples.size() * 2 / 3 + 7);
    const synth::ClipLevels l = synth::Measure(cut);
    EXPECT_GT(l.seamStep, 1.5 * l.nearSeamStep + 0.001);
}

TEST(Synth, WavFilesCarryTheirFormat) {
    synth::SynthClip clip;
    clip.sampleRate = 22050;
    clip.channels = 2;
    clip.samples = {1, -1, 256, -32768};
    const std::string wav = synth::WavBytes(clip);
    ASSERT_EQ(wav.size(), 44u + 8u);
    auto u32 = [&](std::size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(wav[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 3])) << 24;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(28), 22050u * 4u);  // bytes a second
    EXPECT_EQ(wav[22], 2);            // channels
    EXPECT_EQ(wav[34], 16);           // bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(u32(40), 8u);
    EXPECT_EQ(wav.substr(44), std::string("\x01\x00\xff\xff\x00\x01\x00\x80", 8));
}

}  // namespace
}  // namespace qs::test
