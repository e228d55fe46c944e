// The engine's hum: silent while the engine is stopped, idling when it starts, louder and higher as the
// ship gathers way through the physics steps (astern too), and gone when the engine stops.

#include <gtest/gtest.h>

#include <map>

#include "platform/ship/engine_sound.h"
#include "platform/ship/ship_physics.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Keeps what the audio system tells it about each voice.
class RecordingBackend : public AudioBackend {
public:
    // The last values given for one voice. Stopping only clears the playing flag; the entry stays
    // in the map.
    struct VoiceState {
        AudioClip clip;
        float volume = 0.0f;
        float pitch = 0.0f;
        bool loop = false;
        bool playing = false;
    };
    // The map belongs to the fixture, because the backend itself is handed over to the audio
    // system. It must outlive the backend.
    std::map<int, VoiceState>& voices;

    explicit RecordingBackend(std::map<int, VoiceState>& into) : voices(into) {}
    void PlayOneShot(const AudioClip&, float) override {}
    // Each start takes a fresh id, counting from 1, so a restarted sound gets an entry of its own
    // beside the stopped one.
    int StartVoice(const AudioClip& clip, float volume, float pitch, bool loop) override {
        voices[m_next] = VoiceState{clip, volume, pitch, loop, true};
        return m_next++;
    }
    void SetVoiceVolume(int voice, float volume) override { voices[voice].volume = volume; }
    void SetVoicePitch(int voice, float pitch) override { voices[voice].pitch = pitch; }
    void StopVoice(int voice) override { voices[voice].playing = false; }
    // Looks the id up without adding an entry, and an unknown id counts as not playing. A voice
    // plays until StopVoice is called, even one that does not loop, since nothing here models the
    // length of a clip.
    bool VoicePlaying(int voice) const override {
        auto it = voices.find(voice);
        return it != voices.end() && it->second.playing;
    }
    void SetMasterVolume(float) override {}
    void SetPaused(bool) override {}

private:
    int m_next = 1;
};

// Serves both as the ship's maxSpeed in the scene and as the divisor for its share of top speed,
// so the two cannot drift apart.
constexpr float kTopSpeed = 10.0f;

class EngineSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeEngine({.assetsDir = assets.path()});
        // Put in place before the scene loads, so a voice started during loading would be recorded
        // too.
        engine->audio().SetBackend(std::make_unique<RecordingBackend>(voices));
        // The AudioSource's own volume of 0.1 differs from both volumes of EngineSound, so the 0.2
        // measured at the start cannot be the source's setting left as it was.
        const Json ship = {
            {"name", "Ship"},
            {"components",
             Json::array({Json{{"type", "Rigidbody"}, {"mass", 50000}, {"angularDamping", 0.5}},
                          Json{{"type", "BoxCollider"}, {"center", {0, 1.5, 0}}, {"size", {8, 6, 40}}},
                          Json{{"type", "ShipPhysics"},
                               {"maxSpeed", kTopSpeed},
                               {"acceleration", 0.8},
                               {"length", 40},
                               {"beam", 8},
                               {"draft", 1.5},
                               {"probeHeight", -1.5}},
                          Json{{"type", "AudioSource"}, {"clip", "engine"}, {"loop", true}, {"volume", 0.1}},
                          Json{{"type", "EngineSound"},
                               {"idleVolume", 0.2},
                               {"fullVolume", 0.6},
                               {"idlePitch", 0.8},
                               {"fullPitch", 1.5}}})}};
        WriteScene(assets.path(), "Sea", Json::array({ship}));
        ASSERT_TRUE(engine->LoadSceneNow("Sea"));
        physics = engine->world().FindByPath("/Ship")->GetComponent<ShipPhysics>();
        engine->Frame(1.0 / 60.0);
    }
    void Helm(float throttle) { engine->input().SetProvider("test", ShipControl{throttle, 0.0f}); }
    // The one engine voice there is, or null.
    const RecordingBackend::VoiceState* Hum() const {
        // Goes through all the voices because stopped ones remain in the map. A second playing
        // voice is reported as a failure, and the last one found is returned. The pointer leads
        // into the map, so later changes to that voice are visible through it.
        const RecordingBackend::VoiceState* found = nullptr;
        for (const auto& [id, v] : voices) {
            if (v.playing) {
                EXPECT_EQ(found, nullptr) << "one hum at a time";
                found = &v;
            }
        }
        return found;
    }

    TempDir assets;
    std::map<int, RecordingBackend::VoiceState> voices;
    // Declared after the folder and the voice map, so it is destroyed before them and the
    // backend's reference stays valid to the end.
    std::unique_ptr<Engine> engine;
    ShipPhysics* physics = nullptr;
};

TEST_F(EngineSoundTest, TheHumIdlesWhenTheEngineStartsAndRisesWithSpeed) {
    // Full throttle with the engine stopped: the throttle alone must not bring up the hum.
    Helm(1.0f);
    StepSeconds(*engine, 2.0);
    EXPECT_EQ(Hum(), nullptr) << "no hum before the engine runs";

    physics->StartEngine();
    // A single frame is enough to start the hum and leaves the ship next to no time to gather way,
    // so the idle values can be measured.
    engine->Frame(1.0 / 60.0);
    ASSERT_NE(Hum(), nullptr);
    EXPECT_EQ(Hum()->clip, "engine");
    EXPECT_TRUE(Hum()->loop);
    EXPECT_NEAR(Hum()->volume, 0.2f, 0.01f);
    EXPECT_NEAR(Hum()->pitch, 0.8f, 0.01f);
    const auto played = engine->audio().TakePlayed();
    // Has to stop the test when it fails, since back() on an empty list is undefined.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().clip, "engine");
    EXPECT_NEAR(played.back().volume, 0.2f, 0.01f) << "it starts at the idle volume, as the driver reports";

    float volume = Hum()->volume;
    float pitch = Hum()->pitch;
    // Six stretches of 3 s, each of which must end strictly louder and higher than the last, so
    // the ship must still be gaining speed after 18 s.
    for (int i = 0; i < 6; ++i) {
        StepSeconds(*engine, 3.0);
        ASSERT_NE(Hum(), nullptr);
        EXPECT_GT(Hum()->volume, volume) << "after " << 3 * (i + 1) << " s";
        EXPECT_GT(Hum()->pitch, pitch);
        volume = Hum()->volume;
        pitch = Hum()->pitch;
    }
    StepSeconds(*engine, 90.0);
    // Checked first because the tolerances below rest on it. Being 0.3 short of 10 is 3% of top
    // speed, which costs 0.4 * 0.03 = 0.012 of volume and 0.7 * 0.03 = 0.021 of pitch, both within
    // their limits.
    ASSERT_NEAR(physics->ForwardSpeed(), kTopSpeed, 0.3f);
    EXPECT_NEAR(Hum()->volume, 0.6f, 0.02f) << "at top speed";
    EXPECT_NEAR(Hum()->pitch, 1.5f, 0.03f);
}

TEST_F(EngineSoundTest, AsternTheHumRisesTooAndStopsWithTheEngine) {
    physics->StartEngine();
    Helm(-1.0f);
    StepSeconds(*engine, 20.0);
    ASSERT_LT(physics->ForwardSpeed(), -1.0f);
    ASSERT_NE(Hum(), nullptr);
    // ForwardSpeed is negative going astern, so the sign is turned to get a positive share.
    const float share = -physics->ForwardSpeed() / kTopSpeed;
    // Volume and pitch run in a straight line from idle to full. At half of top speed the volume
    // is 0.2 + 0.4 * 0.5 = 0.4 and the pitch 0.8 + 0.7 * 0.5 = 1.15.
    EXPECT_NEAR(Hum()->volume, 0.2f + 0.4f * share, 0.01f);
    EXPECT_NEAR(Hum()->pitch, 0.8f + 0.7f * share, 0.01f);

    physics->StopEngine();
    engine->Frame(1.0 / 60.0);
    // One frame earlier the ship was still making way astern, so silence here follows the engine
    // and not the speed.
    EXPECT_EQ(Hum(), nullptr);
    physics->StartEngine();
    engine->Frame(1.0 / 60.0);
    EXPECT_NE(Hum(), nullptr) << "and comes back with it";
}

}  // namespace
}  // namespace qs::test
