// The sound manager: short sounds through its one-shot source, the reverse beep, the music switch, the
// global mute, and the one sound manager that survives scene loads.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "front-end/sound_manager.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Builds a small JSON scene, runs it in a test engine and checks which clips were started and at
// what volume. A play call is followed by a frame, and the engine's record of played sounds is
// then taken and compared, so each check sees just what happened since the last take. Most tests
// go through the fixture's Load, which spends one frame on the music and discards it; tests about
// the time before that frame set up the engine themselves. The manager pointer belongs to the
// current engine and is fetched again on each Load.
constexpr double kFrame = 1.0 / 60.0;
// Differs from the 0.5 a click sets and the 1.0 the horn sets, so a recorded volume shows which of
// the three was in force.
constexpr float kSceneOneShotVolume = 0.8f;
constexpr float kSceneMusicVolume = 0.4f;

struct SoundSceneOptions {
    std::string objectName = "SoundManager";
    std::string clipSuffix;  // "2" names a second manager's clips apart ("click2")
    bool withClick = true;
    bool withBeep = true;
};

// The sound manager object as a scene holds it: its one-shot source, the music loop and the beep.
Json SoundManagerObject(const SoundSceneOptions& o = {}) {
    const std::string root = "/" + o.objectName;
    // The references are paths built from the object's own name, so a manager called "SecondSound"
    // points at "/SecondSound/BackgroundMusic" and not at the first manager's music.
    Json sound = {{"type", "SoundManager"},
                  {"backgroundLoop", root + "/BackgroundMusic"},
                  {"BeepSound", o.withBeep ? root + "/ReverseBeep" : ""},
                  {"buttonClick", o.withClick ? "click" + o.clipSuffix : ""},
                  {"TrailerAttach", "attach" + o.clipSuffix},
                  {"ShipHorn", "horn" + o.clipSuffix},
                  {"failure", "failure" + o.clipSuffix},
                  {"success", "success" + o.clipSuffix}};
    // playOnAwake makes the music start without any call to the manager, which is why Load has to
    // throw away the first frame's sounds.
    Json music = {{"name", "BackgroundMusic"},
                  {"components", Json::array({Json{{"type", "AudioSource"},
                                                   {"clip", "music" + o.clipSuffix},
                                                   {"volume", kSceneMusicVolume},
                                                   {"loop", true},
                                                   {"playOnAwake", true}}})}};
    // The beep object is in the scene even when withBeep is false; that option only takes away the
    // manager's reference to it. It has no playOnAwake, and the tests expect it silent after
    // loading.
    Json beep = {
        {"name", "ReverseBeep"},
        {"components",
         Json::array({Json{{"type", "AudioSource"}, {"clip", "beep" + o.clipSuffix}, {"loop", true}}})}};
    // The one-shot source sits on the manager's own object while music and beep are children, so
    // deactivating the music object leaves the short sounds working.
    return Json{
        {"name", o.objectName},
        {"components", Json::array({Json{{"type", "AudioSource"}, {"volume", kSceneOneShotVolume}}, sound})},
        {"children", Json::array({music, beep})}};
}

// Asks for the sound manager when it wakes; placed ahead of the manager in a scene, it wakes first.
class SoundSeeker : public ComponentOf<SoundSeeker> {
public:
    static constexpr const char* kClassName = "SoundSeeker";
    static void Describe(ClassBuilder<SoundSeeker>& /*c*/) {}
    // The static outlives a single test and its engine, so a test must clear it before loading a
    // scene with a seeker.
    static Handle<SoundManager>& Found() {
        static Handle<SoundManager> found;
        return found;
    }
    void Awake() override { Found() = SoundManager::instance(); }
};

class SoundManagerTest : public ::testing::Test {
protected:
    // A failed ASSERT here returns from Load only, not from the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop before they use a null or stale pointer.
    void Load(const Json& objects) {
        WriteScene(assets.path(), "Sounds", objects);
        // Assignment alone would build the new engine while the old one still lived, so the old
        // one is destroyed first.
        engine.reset();  // one game at a time
        engine = MakeEngine({.assetsDir = assets.path()});
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Sounds", &error)) << error;
        // The first frame starts the music; what it played is not what a test asks about.
        engine->Frame(kFrame);
        engine->audio().TakePlayed();
        sound = SoundManager::instance();
        ASSERT_NE(sound, nullptr);
    }
    void Load(const SoundSceneOptions& options = {}) { Load(Json::array({SoundManagerObject(options)})); }

    // What the next frame plays.
    std::vector<PlayedSound> NextFrame() {
        // The frame must come before the take: the tests expect a play call to show up in the
        // record once the next frame has run.
        engine->Frame(kFrame);
        return engine->audio().TakePlayed();
    }
    AudioSource* OneShot() const { return sound->gameObject().GetComponent<AudioSource>(); }
    // The path is fixed to the default object name, so this does not find the music of a manager
    // loaded under another name.
    GameObject* MusicObject() const { return engine->world().FindByPath("/SoundManager/BackgroundMusic"); }

    // Declared before the engine, so it is destroyed after it and the scene directory outlasts the
    // engine that was given it.
    TempDir assets;
    std::unique_ptr<Engine> engine;
    SoundManager* sound = nullptr;
};

// Compares by position, so the order of the sounds matters as well as their number. The size check
// returns early on a mismatch, which keeps the indexing below within both lists.
void ExpectPlayed(const std::vector<PlayedSound>& played, const std::vector<PlayedSound>& expected) {
    ASSERT_EQ(played.size(), expected.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].clip, expected[i].clip) << "sound " << i;
        EXPECT_FLOAT_EQ(played[i].volume, expected[i].volume) << played[i].clip;
    }
}

// ---------------------------------------------------------------- global mute

TEST_F(SoundManagerTest, WithSoundOffNothingIsHeardEvenWithTheMusicOn) {
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(sound->IsSoundOn);
    sound->StopSound();
    EXPECT_FALSE(sound->IsSoundOn);
    EXPECT_FLOAT_EQ(engine->audio().ListenerVolume(), 0.0f);

    // The music setting stays on: switching the music off and on again starts it anew.
    sound->StopBGMusic();
    sound->ResumeBGMusic();
    sound->PlayButtonClickSound();
    sound->PlaySuccess();
    sound->PlayFailure();
    sound->PlayTrailerAttachedSound();
    sound->PlayShipHornSound();
    sound->PlayReverseBeep();
    const std::vector<PlayedSound> played = NextFrame();
    // A muted sound is still recorded, only at volume 0. The seven are the restarted music, the
    // click, the three jingles, the horn and the beep.
    ASSERT_EQ(played.size(), 7u);
    for (const PlayedSound& p : played) {
        EXPECT_FLOAT_EQ(p.volume, 0.0f) << p.clip;
    }
    EXPECT_TRUE(MusicObject()->activeSelf());

    sound->ResumeSound();
    EXPECT_TRUE(sound->IsSoundOn);
    EXPECT_FLOAT_EQ(engine->audio().ListenerVolume(), 1.0f);
    sound->PlayButtonClickSound();
    // Only the click is expected: the music and the beep were started while muted and go on
    // playing, so unmuting does not record them again.
    ExpectPlayed(NextFrame(), {{"click", 0.5f}});
}

// Load is not used because it runs a frame, and the music would already have started by the time
// StopSound was called.
TEST_F(SoundManagerTest, SoundOffBeforeTheFirstFrameSilencesTheMusicAsItStarts) {
    WriteScene(assets.path(), "Sounds", Json::array({SoundManagerObject()}));
    engine = MakeEngine({.assetsDir = assets.path()});
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Sounds", &error)) << error;
    SoundManager::instance()->StopSound();
    // Without the mute this would be the scene's music volume, 0.4.
    ExpectPlayed(NextFrame(), {{"music", 0.0f}});
}

// ---------------------------------------------------------------- short sounds

TEST_F(SoundManagerTest, JinglesPlayAtTheVolumeTheLastClickOrHornLeft) {
    enum class Before { Nothing, Click, Horn, ClickThenHorn, HornThenClick };
    struct Case {
        const char* what;
        Before before;
        float volume;
    };
    const Case cases[] = {
        {"before any click or horn", Before::Nothing, kSceneOneShotVolume},
        {"after a click", Before::Click, 0.5f},
        {"after the horn", Before::Horn, 1.0f},
        {"after a click then the horn", Before::ClickThenHorn, 1.0f},
        {"after the horn then a click", Before::HornThenClick, 0.5f},
    };
    struct Jingle {
        const char* clip;
        std::function<void(SoundManager&)> play;
    };
    const Jingle jingles[] = {{"success", [](SoundManager& s) { s.PlaySuccess(); }},
                              {"failure", [](SoundManager& s) { s.PlayFailure(); }},
                              {"attach", [](SoundManager& s) { s.PlayTrailerAttachedSound(); }}};
    // Five lead-ins times three jingles gives fifteen runs. Each one reloads the scene, so the
    // one-shot volume starts from 0.8 again and nothing carries over from the previous case.
    for (const Case& c : cases) {
        for (const Jingle& jingle : jingles) {
            SCOPED_TRACE(std::string(jingle.clip) + " " + c.what);
            ASSERT_NO_FATAL_FAILURE(Load());
            if (c.before == Before::Click || c.before == Before::ClickThenHorn) {
                sound->PlayButtonClickSound();
            }
            // The three conditions run in sequence to produce the order: ClickThenHorn clicks
            // above and sounds the horn here, while HornThenClick skips the first click, sounds
            // the horn here and clicks below.
            if (c.before == Before::Horn || c.before == Before::ClickThenHorn ||
                c.before == Before::HornThenClick) {
                sound->PlayShipHornSound();
            }
            if (c.before == Before::HornThenClick) {
                sound->PlayButtonClickSound();
            }
            // Drains the lead-in sounds so that the jingle is the only one left to compare.
            NextFrame();
            jingle.play(*sound);
            ExpectPlayed(NextFrame(), {{jingle.clip, c.volume}});
            EXPECT_FLOAT_EQ(OneShot()->volume, c.volume) << "a jingle leaves the volume as it was";
        }
    }
}

TEST_F(SoundManagerTest, ClickAndHornSetTheirVolumeBeforeTheyPlay) {
    ASSERT_NO_FATAL_FAILURE(Load());
    sound->PlayButtonClickSound();
    ExpectPlayed(NextFrame(), {{"click", 0.5f}});
    sound->PlayShipHornSound();
    ExpectPlayed(NextFrame(), {{"horn", 1.0f}});
    sound->PlayButtonClickSound();
    sound->PlaySuccess();
    // Both fall in one frame and are recorded in call order. The success jingle gets the click's
    // 0.5, not the 1.0 the earlier horn had set.
    ExpectPlayed(NextFrame(), {{"click", 0.5f}, {"success", 0.5f}});
}

TEST_F(SoundManagerTest, AMissingClickClipMakesTheClickANoOpThatLeavesTheVolume) {
    ASSERT_NO_FATAL_FAILURE(Load(SoundSceneOptions{.withClick = false}));
    sound->PlayButtonClickSound();
    EXPECT_TRUE(NextFrame().empty());
    // Still 0.8 and not 0.5: without a clip the click must not touch the volume, or the next
    // jingle would be quieter for a sound nobody heard.
    EXPECT_FLOAT_EQ(OneShot()->volume, kSceneOneShotVolume);
    sound->PlaySuccess();
    ExpectPlayed(NextFrame(), {{"success", kSceneOneShotVolume}});
}

// ---------------------------------------------------------------- reverse beep and music

TEST_F(SoundManagerTest, ReverseBeepLoopsFromStartUntilStopped) {
    ASSERT_NO_FATAL_FAILURE(Load());
    AudioSource* beep = sound->BeepSound.Get();
    ASSERT_NE(beep, nullptr);
    EXPECT_FALSE(beep->IsPlaying());
    sound->PlayReverseBeep();
    ExpectPlayed(NextFrame(), {{"beep", 1.0f}});
    EXPECT_TRUE(beep->IsPlaying());
    NextFrame();
    EXPECT_TRUE(beep->IsPlaying()) << "it loops";
    sound->StopReverseBeep();
    EXPECT_FALSE(beep->IsPlaying());
    EXPECT_TRUE(NextFrame().empty());
}

TEST_F(SoundManagerTest, ReverseBeepWithoutABeepSourceDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Load(SoundSceneOptions{.withBeep = false}));
    sound->PlayReverseBeep();
    EXPECT_TRUE(NextFrame().empty());
    sound->StopReverseBeep();
    EXPECT_TRUE(NextFrame().empty());
}

TEST_F(SoundManagerTest, MusicOffDeactivatesTheMusicAndOnPlaysItAtItsLastVolume) {
    ASSERT_NO_FATAL_FAILURE(Load());
    AudioSource* music = sound->backgroundLoop.Get();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->IsPlaying());

    sound->StopBGMusic();
    EXPECT_FALSE(MusicObject()->activeSelf());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(NextFrame().empty());

    // The gameplay HUD turns the music down while it is off.
    music->SetVolume(0.1f);
    sound->ResumeBGMusic();
    EXPECT_TRUE(MusicObject()->activeSelf());
    // The volume set while the object was inactive is kept, so the music returns at 0.1 and not at
    // the scene's 0.4.
    ExpectPlayed(NextFrame(), {{"music", 0.1f}});
    EXPECT_TRUE(music->IsPlaying());

    sound->ResumeBGMusic();
    EXPECT_TRUE(NextFrame().empty()) << "music already on is not started again";
}

// ---------------------------------------------------------------- one sound manager

TEST_F(SoundManagerTest, ASceneWithASecondSoundManagerLeavesOnlyTheFirst) {
    ASSERT_NO_FATAL_FAILURE(Load());
    // Kept as a handle so that the loop can check after each load that the manager still exists
    // before using it.
    const Handle<SoundManager> first(sound);
    // Sound is on in a freshly loaded manager, so switching it off marks this one: a replacement
    // would show up with IsSoundOn true.
    sound->StopSound();
    EXPECT_TRUE(sound->gameObject().IsPersistent());
    WriteScene(assets.path(), "Other",
               Json::array({SoundManagerObject({.objectName = "SecondSound", .clipSuffix = "2"})}));

    // "Other" brings a second manager under a different name and with different clips; going back
    // to "Sounds" brings one with the same name and path as the survivor.
    for (const char* next : {"Other", "Sounds"}) {
        SCOPED_TRACE(next);
        engine->LoadScene(next);
        engine->Frame(kFrame);
        ASSERT_EQ(engine->SceneName(), next);
        engine->audio().TakePlayed();
        int alive = 0;
        engine->world().ForEachObject([&](GameObject& o) {
            // An object queued for destruction can still be visited here, so the duplicate is not
            // counted while it waits to be removed.
            if (!o.IsDestroyQueued() && o.GetComponent<SoundManager>() != nullptr) {
                ++alive;
            }
        });
        EXPECT_EQ(alive, 1);
        ASSERT_TRUE(first);
        EXPECT_EQ(SoundManager::instance(), first.Get());
        EXPECT_FALSE(first->IsSoundOn) << "the first keeps its state";
        EXPECT_EQ(engine->world().FindByPath("/SecondSound"), nullptr);
        EXPECT_TRUE(NextFrame().empty()) << "the copy's music never starts";

        first->ResumeSound();
        first->PlayButtonClickSound();
        // The clip is "click" and not "click2", so the surviving manager answers with its own
        // clips.
        ExpectPlayed(NextFrame(), {{"click", 0.5f}});
        // Restores the muted state that the next pass checks for.
        first->StopSound();
    }
}

TEST_F(SoundManagerTest, InstanceFindsAManagerThatHasNotWokenYet) {
    WriteScene(
        assets.path(), "Sounds",
        Json::array({Json{{"name", "Seeker"}, {"components", Json::array({Json{{"type", "SoundSeeker"}}})}},
                     SoundManagerObject()}));
    engine = MakeEngine({.assetsDir = assets.path()});
    // The seeker exists only in this test, so its type has to be registered before a scene that
    // names it is loaded.
    engine->registry().Register<SoundSeeker>();
    SoundSeeker::Found() = nullptr;
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Sounds", &error)) << error;
    GameObject* managerObject = engine->world().FindByPath("/SoundManager");
    ASSERT_NE(managerObject, nullptr);
    SoundManager* inScene = managerObject->GetComponent<SoundManager>();
    // The seeker is listed first and wakes first, so instance() had to find the manager in the
    // scene before the manager's own Awake had run.
    EXPECT_EQ(SoundSeeker::Found().Get(), inScene);
    EXPECT_TRUE(managerObject->IsPersistent());
    EXPECT_EQ(SoundManager::instance(), inScene) << "its own Awake kept it";
}

TEST_F(SoundManagerTest, InstanceIsEmptyWhenNoSoundManagerExists) {
    WriteScene(assets.path(), "Empty", Json::array());
    engine = MakeEngine({.assetsDir = assets.path()});
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Empty", &error)) << error;
    EXPECT_EQ(SoundManager::instance(), nullptr);
    engine.reset();
    EXPECT_EQ(SoundManager::instance(), nullptr) << "nor without an engine";
}

}  // namespace
}  // namespace qs::test
