// The game manager: start-up from what earlier launches stored, the update operations and how they
// reach the preference store, and the one running manager across scene loads.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Runs the game manager inside a headless test engine and compares its fields, the engine's
// settings and the preference store with expected values. Scenes are written as JSON into a
// temporary directory, loading one wakes its objects, and the next frame starts them. The fixture
// keeps those two steps apart, so a test can disturb the engine between Open and StartUp and see
// what start-up really sets. Quit saves the store and drops the engine, so a later launch on the
// same file acts as a restart. Many tests loop over a table of cases, with a trace naming the row
// that failed.
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kShipNames[] = {"Ship1", "Ship2", "Ship3", "Ship4", "Ship5"};

// A root object carrying a single component, so the world finds it at the path /GameManager.
Json GameManagerObject() {
    return Json{{"name", "GameManager"}, {"components", Json::array({Json{{"type", "GameManager"}}})}};
}

// The sound manager as the first scene holds it: one-shot source, music loop and reverse beep.
Json SoundManagerObject() {
    // The two paths must spell out the names given to the root and its children below; renaming
    // any of those objects means changing the path here and in MusicObject().
    Json sound = {{"type", "SoundManager"},
                  {"backgroundLoop", "/SoundManager/BackgroundMusic"},
                  {"BeepSound", "/SoundManager/ReverseBeep"},
                  {"buttonClick", "click"},
                  {"ShipHorn", "horn"},
                  {"success", "success"}};
    // The tests take this object's active flag as the sign that music is on, which is why the loop
    // sits on a child of its own and can be switched without touching the sound manager.
    Json music = {{"name", "BackgroundMusic"},
                  {"components", Json::array({Json{{"type", "AudioSource"},
                                                   {"clip", "music"},
                                                   {"volume", 0.4},
                                                   {"loop", true},
                                                   {"playOnAwake", true}}})}};
    Json beep = {
        {"name", "ReverseBeep"},
        {"components", Json::array({Json{{"type", "AudioSource"}, {"clip", "beep"}, {"loop", true}}})}};
    return Json{{"name", "SoundManager"},
                {"components", Json::array({Json{{"type", "AudioSource"}}, sound})},
                {"children", Json::array({music, beep})}};
}

// Asks for the game manager when it wakes. Placed ahead of the manager in a scene, it wakes first, as
// a scene controller that needs the manager in its own Awake does.
class ManagerSeeker : public ComponentOf<ManagerSeeker> {
public:
    // Scene files refer to the component by this name, so it must match the "type" string in the
    // scene that uses it.
    static constexpr const char* kClassName = "ManagerSeeker";
    static void Describe(ClassBuilder<ManagerSeeker>& /*c*/) {}
    // Kept in a function-local static because the test needs the answer after waking is over. It
    // outlives any engine, so a test must clear it before loading its scene.
    static Handle<GameManager>& Found() {
        static Handle<GameManager> found;
        return found;
    }
    void Awake() override { Found() = GameManager::Instance(); }
};

// Counts objects, not components. Objects already queued for destruction are skipped, so a
// duplicate that has asked to be destroyed does not count even if the world still lists it.
template <class C>
int CountLive(World& world) {
    int count = 0;
    world.ForEachObject([&](GameObject& o) {
        if (!o.IsDestroyQueued() && o.GetComponent<C>() != nullptr) {
            ++count;
        }
    });
    return count;
}

// Each value goes through the setter for its own type, because the store keeps integers, floats
// and strings apart. The last branch takes whatever is neither integer nor float to be a string.
std::unique_ptr<PreferenceStore> InMemoryStoreWith(const PrefMap& values) {
    auto store = PreferenceStore::OpenInMemory();
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            store->SetInt(key, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            store->SetFloat(key, *f);
        } else {
            store->SetString(key, std::get<std::string>(value));
        }
    }
    // Without this the values would only be pending, and a test that reads the saved copy would
    // miss them whenever start-up itself saves nothing, as with a stored balance of 1.
    store->Save();
    return store;
}

// A scene holding both managers ("Harbour"), and one holding none ("Empty").
class GameManagerTest : public ::testing::Test {
protected:
    // Both scenes are on disk before the test body runs, and a test may write "Harbour" again
    // before its first launch to replace the cast.
    void SetUp() override {
        WriteScene(assets.path(), "Harbour", Json::array({GameManagerObject(), SoundManagerObject()}));
        WriteScene(assets.path(), "Empty", Json::array());
    }

    // Opens the game on `store` with the "Harbour" scene loaded and woken; nothing has started yet.
    void Open(std::unique_ptr<PreferenceStore> store) {
        engine.reset();  // one game at a time
        // The engine takes over the store, so from here on the tests reach it through
        // engine->prefs().
        engine = MakeEngine({.assetsDir = assets.path(), .prefs = std::move(store)});
        std::string error;
        // A fatal assertion returns only from the function it stands in, so callers wrap these
        // helpers in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(engine->LoadSceneNow("Harbour", &error)) << error;
    }
    // Runs the first frame, in which the managers start.
    void StartUp() {
        engine->Frame(kFrame);
        // Looked up afresh at each launch, since the manager of an earlier engine is gone.
        manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    // Called without a store, it launches on a new, empty one in memory, which makes the player a
    // newcomer.
    void Launch(std::unique_ptr<PreferenceStore> store = nullptr) {
        ASSERT_NO_FATAL_FAILURE(Open(store ? std::move(store) : PreferenceStore::OpenInMemory()));
        ASSERT_NO_FATAL_FAILURE(StartUp());
    }
    // A launch on the store file that outlives the engine, as the device's store outlives the app.
    void LaunchOnFile() {
        std::string error;
        // The file is opened before Open() drops any earlier engine, so tests call Quit() between
        // launches to keep two stores from holding the same file at once.
        auto store = PreferenceStore::Open(storeFile, {}, &error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_NO_FATAL_FAILURE(Launch(std::move(store)));
    }
    // The save comes first because start-up can leave writes pending, such as the launch counter
    // of a returning player. The pointer is cleared because the manager dies with the engine's
    // world.
    void Quit() {
        engine->prefs().Save();
        manager = nullptr;
        engine.reset();
    }

    // Reads what has been saved, not what is merely pending, and gives an empty optional for an
    // absent key. The result keeps its stored type, so comparing it with PrefValue(100) fails for
    // a float 100 as well as for another number.
    std::optional<PrefValue> Saved(const std::string& key) const {
        const PrefMap saved = engine->prefs().ReadSaved();
        const auto it = saved.find(key);
        return it == saved.end() ? std::nullopt : std::optional<PrefValue>(it->second);
    }
    SoundManager* Sound() const { return SoundManager::instance(); }
    // The lookup also finds the object while it is inactive, which the tests need in order to see
    // the music switched off.
    GameObject* MusicObject() const { return engine->world().FindByPath("/SoundManager/BackgroundMusic"); }
    std::vector<bool> ShipLocks() const {
        std::vector<bool> locks;
        for (const auto& ship : manager->ShipsDataList) {
            locks.push_back(ship->IsLocked);
        }
        return locks;
    }
    // Gives level ids, which count from 1, while SelectedParkingLevelIndex counts from 0: level 4
    // has index 3.
    std::vector<int> OpenLevels() const {
        std::vector<int> open;
        for (const auto& level : manager->ParkingLevelsDataList) {
            if (!level->IsLocked) {
                open.push_back(level->Id);
            }
        }
        return open;
    }

    // Declaration order matters here: storeFile is built from assets, and the engine, declared
    // later, is destroyed before the directory object it reads from.
    TempDir assets;
    std::filesystem::path storeFile = assets.path() / "prefs.db";
    std::unique_ptr<Engine> engine;
    // Not owned. It points into the engine's world and is valid only from StartUp() until the
    // engine is reset.
    GameManager* manager = nullptr;
};

// ---------------------------------------------------------------- start-up

TEST_F(GameManagerTest, FirstLaunchOfTheRealFirstSceneStartsTheNewPlayerWithDefaults) {
    // Built without the fixture's directory, so the scene loaded next is not one of those written
    // by SetUp().
    engine = MakeEngine();
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Loading", &error)) << error;
    // Leave the engine away from the defaults so that start-up has to apply each of them.
    engine->app().SetQualityLevel(0);
    SoundManager* sound = SoundManager::instance();
    ASSERT_NE(sound, nullptr);
    sound->StopSound();
    sound->StopBGMusic();
    // These checks make sure the music and the sleep setting really are away from the expected
    // result; otherwise the later expectations could pass with start-up doing nothing.
    ASSERT_FALSE(MusicObject()->activeSelf());
    ASSERT_FALSE(engine->app().ScreenNeverSleeps());

    engine->Frame(kFrame);
    manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);

    EXPECT_EQ(manager->Currency, 100);
    // The key is spelled "Curreny" in the store, and the tests must use that exact spelling to
    // find the balance.
    EXPECT_EQ(Saved("Curreny"), PrefValue(100)) << "the starting coins are credited and saved";
    EXPECT_TRUE(manager->IsCurrencyUpdated);
    EXPECT_EQ(manager->SelectedShipIndex, 0);
    // The index and the ship pointer are separate: start-up sets the index to 0 but selects no
    // ship record, so fuel and health updates have no target until someone assigns SelectedShip.
    EXPECT_EQ(manager->SelectedShip, nullptr);
    EXPECT_EQ(ShipLocks(), (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(OpenLevels(), (std::vector<int>{1}));
    EXPECT_EQ(manager->SelectedParkingLevelIndex, 0);
    ASSERT_EQ(manager->ShipsDataList.size(), 5u);
    for (const auto& ship : manager->ShipsDataList) {
        EXPECT_FLOAT_EQ(ship->Fuel, 1.0f) << ship->Name;
        EXPECT_FLOAT_EQ(ship->Health, 1.0f) << ship->Name;
    }
    EXPECT_TRUE(manager->IsSteeringControl);
    EXPECT_FALSE(manager->IsArrowsControl);
    EXPECT_FALSE(manager->IsSliderControl);
    // The level was set to 0 above, so the 1 seen here was applied by start-up as the default.
    EXPECT_EQ(engine->app().QualityLevel(), 1);
    EXPECT_TRUE(manager->IsSoundOn);
    EXPECT_TRUE(manager->IsMusicOn);
    EXPECT_TRUE(sound->IsSoundOn);
    EXPECT_FLOAT_EQ(engine->audio().ListenerVolume(), 1.0f);
    EXPECT_TRUE(MusicObject()->activeSelf());
    EXPECT_EQ(manager->GameStartCount, 1);
    EXPECT_EQ(engine->prefs().GetInt("GameStartCount", 0), 1);
    EXPECT_TRUE(engine->app().ScreenNeverSleeps());
    EXPECT_TRUE(manager->IsGameFirstLoop);
    EXPECT_FALSE(manager->IsParkingMode);
    EXPECT_TRUE(manager->gameObject().IsPersistent());
    EXPECT_EQ(manager->GetTutorialStatus(), 0);
}

// The test for a top-up is equality with 0, not "0 or less": a stored 0 becomes 100, while -40
// stays -40. A missing balance counts as 0.
TEST_F(GameManagerTest, OnlyAStoredBalanceOfExactlyZeroIsToppedUp) {
    struct Case {
        std::optional<int> stored;
        int expected;
    };
    const Case cases[] = {{std::nullopt, 100}, {0, 100}, {1, 1}, {-40, -40}, {2500, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + (c.stored ? std::to_string(*c.stored) : std::string("nothing")));
        PrefMap stored;
        if (c.stored) {
            stored["Curreny"] = *c.stored;
        }
        ASSERT_NO_FATAL_FAILURE(Launch(InMemoryStoreWith(stored)));
        EXPECT_EQ(manager->Currency, c.expected);
        EXPECT_EQ(Saved("Curreny"), PrefValue(c.expected));
        // The flag is expected only where start-up changed the balance. Nothing stored reads as 0
        // and becomes 100, so the flag is up; a stored 1 stays 1, so it is down.
        EXPECT_EQ(manager->IsCurrencyUpdated, c.expected != c.stored.value_or(0));
        Quit();
    }
}

// The first run ends at 100 - 100 = 0, so the second launch credits 100 again. That run ends at
// 100 - 99 = 1, which the third launch leaves alone.
TEST_F(GameManagerTest, ABalanceSpentDownToZeroIsToppedUpAtEveryLaunchThatFindsIt) {
    ASSERT_NO_FATAL_FAILURE(LaunchOnFile());
    EXPECT_EQ(manager->Currency, 100);
    manager->UpdateCurrencyStatus(-100);
    Quit();

    ASSERT_NO_FATAL_FAILURE(LaunchOnFile());
    EXPECT_EQ(manager->Currency, 100);
    EXPECT_EQ(Saved("Curreny"), PrefValue(100));
    manager->UpdateCurrencyStatus(-99);
    Quit();

    ASSERT_NO_FATAL_FAILURE(LaunchOnFile());
    EXPECT_EQ(manager->Currency, 1);
    EXPECT_FALSE(manager->IsCurrencyUpdated);
    EXPECT_EQ(manager->GameStartCount, 3);
}

// The first three launches share one file, so the count goes 1, 2, 3. The last starts from the
// largest 32-bit value, where adding one would overflow.
TEST_F(GameManagerTest, LaunchCounterCountsEveryLaunchAndStopsAtItsLargestValue) {
    for (int launch = 1; launch <= 3; ++launch) {
        ASSERT_NO_FATAL_FAILURE(LaunchOnFile());
        EXPECT_EQ(manager->GameStartCount, launch);
        EXPECT_EQ(engine->prefs().GetInt("GameStartCount", 0), launch);
        Quit();
    }
    ASSERT_NO_FATAL_FAILURE(Launch(InMemoryStoreWith({{"GameStartCount", INT32_MAX}})));
    EXPECT_EQ(manager->GameStartCount, INT32_MAX) << "a count that cannot grow stays where it is";
}

// A stored lock can only open something: 0 opens it, and any other value or a missing key leaves
// it as the catalogue has it. That is why a stored 1 locks neither the first ship nor the first
// level. Fuel and health without a stored value stay at 1.
TEST_F(GameManagerTest, StoredValuesOnlyEverOpenShipsAndLevelsAndRestoreFuelAndHealth) {
    ASSERT_NO_FATAL_FAILURE(Launch(InMemoryStoreWith({
        {"Curreny", 500},
        {"SelectedTruck", 2},
        {"Ship1IsLocked", 1},  // the first ship is open in the catalogue and stays open
        {"Ship3IsLocked", 0},
        {"Ship4IsLocked", 7},  // anything but 0 leaves a ship locked
        {"Ship2Fuel", 0.25f},
        {"Ship5Health", 0.5f},
        {"Level1IsLocked", 1},
        {"Level4IsLocked", 0},
        {"Level9IsLocked", 0},
        {"Level12IsLocked", 1},
    })));
    EXPECT_EQ(manager->Currency, 500);
    EXPECT_EQ(manager->SelectedShipIndex, 2);
    EXPECT_EQ(ShipLocks(), (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(OpenLevels(), (std::vector<int>{1, 4, 9}));
    ASSERT_EQ(manager->ShipsDataList.size(), 5u);
    const float fuel[] = {1.0f, 0.25f, 1.0f, 1.0f, 1.0f};
    const float health[] = {1.0f, 1.0f, 1.0f, 1.0f, 0.5f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(manager->ShipsDataList[i]->Fuel, fuel[i]) << kShipNames[i];
        EXPECT_FLOAT_EQ(manager->ShipsDataList[i]->Health, health[i]) << kShipNames[i];
    }
}

// The highest open id decides, less one for the index. Gaps and storing order do not matter:
// opening 9 and 4 gives 8, and opening only 4 gives 3 although levels 2 and 3 are locked. With
// nothing stored, level 1 is the last open one.
TEST_F(GameManagerTest, SelectedParkingLevelIsTheLastOpenLevel) {
    struct Case {
        std::vector<int> opened;
        int expected;
    };
    const Case cases[] = {{{}, 0}, {{4}, 3}, {{9, 4}, 8}, {{2, 3, 15}, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE("case expecting " + std::to_string(c.expected));
        PrefMap stored;
        for (int id : c.opened) {
            stored["Level" + std::to_string(id) + "IsLocked"] = 0;
        }
        ASSERT_NO_FATAL_FAILURE(Launch(InMemoryStoreWith(stored)));
        EXPECT_EQ(manager->SelectedParkingLevelIndex, c.expected);
        Quit();
    }
}

// At start-up a value outside 0 to 2 falls back to arrows. This differs from UpdatePlayerControls,
// which keeps the scheme already in force for such a value.
TEST_F(GameManagerTest, StoredControlSchemeAppliesExactlyOneSchemeAndUnknownValuesLeaveArrows) {
    struct Case {
        int stored;
        bool steering, arrows, slider;
    };
    const Case cases[] = {
        {0, true, false, false}, {1, false, true, false},  {2, false, false, true},
        {7, false, true, false}, {-1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("PlayerControl " + std::to_string(c.stored));
        ASSERT_NO_FATAL_FAILURE(Launch(InMemoryStoreWith({{"PlayerControl", c.stored}})));
        EXPECT_EQ(manager->IsSteeringControl, c.steering);
        EXPECT_EQ(manager->IsArrowsControl, c.arrows);
        EXPECT_EQ(manager->IsSliderControl, c.slider);
        Quit();
    }
}

TEST_F(GameManagerTest, StoredQualityIsAppliedOnlyWhenItIsAKnownLevel) {
    struct Case {
        int stored;
        int expected;  // with the engine at level 2 before start-up
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("GraphicsQuality " + std::to_string(c.stored));
        ASSERT_NO_FATAL_FAILURE(Open(InMemoryStoreWith({{"GraphicsQuality", c.stored}})));
        // Set after waking and before the first frame. Level 2 is not the default, so the rows
        // storing 5 and -1 show that an unknown value leaves the engine alone and does not fall
        // back to 1.
        engine->app().SetQualityLevel(2);
        ASSERT_NO_FATAL_FAILURE(StartUp());
        EXPECT_EQ(engine->app().QualityLevel(), c.expected);
        Quit();
    }
}

TEST_F(GameManagerTest, StoredSoundInstructsTheSoundManagerOnlyForOnAndOff) {
    struct Case {
        int stored;
        bool managerOn;
        float listener;  // with the listener at 0.5 before start-up, which neither instruction leaves
        bool soundManagerOn;
    };
    // In the last row the two sides part: the game manager's own flag goes down for the unknown 3,
    // but the sound manager is told nothing, so it stays on and the listener stays at 0.5.
    const Case cases[] = {{0, false, 0.0f, false}, {1, true, 1.0f, true}, {3, false, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Sound " + std::to_string(c.stored));
        ASSERT_NO_FATAL_FAILURE(Open(InMemoryStoreWith({{"Sound", c.stored}})));
        engine->audio().SetListenerVolume(0.5f);
        ASSERT_NO_FATAL_FAILURE(StartUp());
        EXPECT_EQ(manager->IsSoundOn, c.managerOn);
        EXPECT_FLOAT_EQ(engine->audio().ListenerVolume(), c.listener);
        ASSERT_NE(Sound(), nullptr);
        EXPECT_EQ(Sound()->IsSoundOn, c.soundManagerOn);
        Quit();
    }
}

TEST_F(GameManagerTest, StoredMusicInstructsTheSoundManagerOnlyForOnAndOff) {
    struct Case {
        int stored;
        bool musicAlreadyOn;
        bool managerOn;
        bool musicOn;
    };
    // The unknown value 3 appears twice, over music on and over music off, to show that the object
    // keeps whatever state it had. The manager's flag is down in both.
    const Case cases[] = {
        {0, true, false, false},
        {1, false, true, true},
        {3, true, false, true},
        {3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Music " + std::to_string(c.stored) +
                     (c.musicAlreadyOn ? " over music on" : " over music off"));
        ASSERT_NO_FATAL_FAILURE(Open(InMemoryStoreWith({{"Music", c.stored}})));
        MusicObject()->SetActive(c.musicAlreadyOn);
        ASSERT_NO_FATAL_FAILURE(StartUp());
        EXPECT_EQ(manager->IsMusicOn, c.managerOn);
        EXPECT_EQ(MusicObject()->activeSelf(), c.musicOn);
        Quit();
    }
}

TEST_F(GameManagerTest, StartUpWithoutASoundManagerStillAppliesTheFlags) {
    // Replaces the scene written by SetUp() with one that has no sound manager.
    WriteScene(assets.path(), "Harbour", Json::array({GameManagerObject()}));
    ASSERT_NO_FATAL_FAILURE(Launch(InMemoryStoreWith({{"Sound", 0}, {"Music", 1}})));
    EXPECT_EQ(SoundManager::instance(), nullptr);
    EXPECT_FALSE(manager->IsSoundOn);
    EXPECT_TRUE(manager->IsMusicOn);
    // A stored 0 clears the manager's flag, yet the volume stays full, because muting the listener
    // is done by the sound manager and there is none here.
    EXPECT_FLOAT_EQ(engine->audio().ListenerVolume(), 1.0f);
}

// ---------------------------------------------------------------- update operations

TEST_F(GameManagerTest, EveryUpdateIsWrittenAndSavedAtOnce) {
    struct Case {
        const char* what;
        std::function<void(GameManager&)> run;
        std::string key;
        PrefValue stored;
    };
    // Fuel and health go to the selected ship, and start-up selects none, so those rows must pick
    // one first. Index 1 is Ship2, hence the keys below.
    const auto selectSecondShip = [](GameManager& m) { m.SelectedShip = m.ShipsDataList[1]; };
    // The coins row adds to the balance the launch starts with: 100 + 250 = 350.
    const Case cases[] = {
        {"coins", [](GameManager& m) { m.UpdateCurrencyStatus(250); }, "Curreny", 350},
        {"ship index", [](GameManager& m) { m.UpdateSelectedShipIndex(3); }, "SelectedTruck", 3},
        {"fuel",
         [&](GameManager& m) {
             selectSecondShip(m);
             m.UpdateFuelAmount(0.25f);
         },
         "Ship2Fuel", 0.25f},
        {"health",
         [&](GameManager& m) {
             selectSecondShip(m);
             m.UpdateHealthAmount(0.75f);
         },
         "Ship2Health", 0.75f},
        {"controls", [](GameManager& m) { m.UpdatePlayerControls(2); }, "PlayerControl", 2},
        {"unknown controls", [](GameManager& m) { m.UpdatePlayerControls(7); }, "PlayerControl", 7},
        {"quality", [](GameManager& m) { m.UpdateQualitySettings(0); }, "GraphicsQuality", 0},
        {"unknown quality", [](GameManager& m) { m.UpdateQualitySettings(9); }, "GraphicsQuality", 9},
        {"sound", [](GameManager& m) { m.UpdateSoundSettings(0); }, "Sound", 0},
        {"unknown sound", [](GameManager& m) { m.UpdateSoundSettings(3); }, "Sound", 3},
        {"music", [](GameManager& m) { m.UpdateMusicSettings(0); }, "Music", 0},
        {"unknown music", [](GameManager& m) { m.UpdateMusicSettings(3); }, "Music", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A returning player with coins: start-up itself saves nothing, so the launch count stays pending.
        ASSERT_NO_FATAL_FAILURE(Launch(InMemoryStoreWith({{"Curreny", 100}})));
        // Guards against an empty pass: if the saved value already matched, the update could do
        // nothing and the row would still succeed.
        ASSERT_NE(Saved(c.key), c.stored);
        c.run(*manager);
        EXPECT_EQ(Saved(c.key), c.stored);
        EXPECT_TRUE(engine->prefs().Pending().empty()) << "the write is flushed with everything before it";
        Quit();
    }
}

// Unlike the other updates, this one does not save. The manager reads the new value back at once,
// but it reaches the saved copy only with a later save, such as the one any settings update makes.
TEST_F(GameManagerTest, TutorialMarkerIsWrittenButLeftPending) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(manager->GetTutorialStatus(), 0);
    manager->TutorialSkipped();
    EXPECT_EQ(manager->GetTutorialStatus(), 1);
    EXPECT_EQ(engine->prefs().Pending().count("TutorialSkipped"), 1u);
    EXPECT_FALSE(Saved("TutorialSkipped").has_value());
}

TEST_F(GameManagerTest, ControlUpdatesSwitchTheSchemeOnlyForKnownValues) {
    struct Case {
        int value;
        bool steering, arrows, slider;  // starting from the rudder slider
    };
    const Case cases[] = {
        {0, true, false, false}, {1, false, true, false},  {2, false, false, true},
        {3, false, false, true}, {-1, false, false, true},
    };
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        // Puts the slider in force before every row, so 3 and -1 are seen to keep it. The value is
        // still written to the store, where the next start-up will read it as arrows.
        manager->UpdatePlayerControls(2);
        manager->UpdatePlayerControls(c.value);
        EXPECT_EQ(manager->IsSteeringControl, c.steering);
        EXPECT_EQ(manager->IsArrowsControl, c.arrows);
        EXPECT_EQ(manager->IsSliderControl, c.slider);
        EXPECT_EQ(engine->prefs().GetInt("PlayerControl", -99), c.value);
    }
}

TEST_F(GameManagerTest, QualityUpdatesChangeTheEngineOnlyForKnownLevels) {
    struct Case {
        int value;
        int expected;  // starting from level 0
    };
    const Case cases[] = {{1, 1}, {2, 2}, {0, 0}, {5, 0}, {-1, 0}};
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        // Each row starts from level 0 so that the result does not depend on the row before. For 5
        // and -1 the engine stays at 0 while the store takes the odd value.
        manager->UpdateQualitySettings(0);
        manager->UpdateQualitySettings(c.value);
        EXPECT_EQ(engine->app().QualityLevel(), c.expected);
        EXPECT_EQ(engine->prefs().GetInt("GraphicsQuality", -99), c.value);
    }
}

// An unknown value keeps both managers as they were, so 2 is tried from on and from off. Start-up
// treats the same value differently and leaves the game manager's flag down.
TEST_F(GameManagerTest, SoundUpdatesMuteAndUnmuteOnlyForZeroAndOne) {
    struct Case {
        int before;
        int value;
        bool on;
    };
    const Case cases[] = {{1, 0, false}, {0, 1, true}, {1, 2, true}, {0, 2, false}, {0, -1, false}};
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.before) + " to " + std::to_string(c.value));
        manager->UpdateSoundSettings(c.before);
        manager->UpdateSoundSettings(c.value);
        EXPECT_EQ(manager->IsSoundOn, c.on);
        EXPECT_EQ(Sound()->IsSoundOn, c.on);
        EXPECT_FLOAT_EQ(engine->audio().ListenerVolume(), c.on ? 1.0f : 0.0f);
        EXPECT_EQ(engine->prefs().GetInt("Sound", -99), c.value);
    }
}

// Follows the same rule as sound: 2 and 9 are stored but leave the flag and the music object in
// their earlier state.
TEST_F(GameManagerTest, MusicUpdatesSwitchTheMusicOnlyForZeroAndOne) {
    struct Case {
        int before;
        int value;
        bool on;
    };
    const Case cases[] = {{1, 0, false}, {0, 1, true}, {1, 2, true}, {0, 2, false}, {1, 9, true}};
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.before) + " to " + std::to_string(c.value));
        manager->UpdateMusicSettings(c.before);
        manager->UpdateMusicSettings(c.value);
        EXPECT_EQ(manager->IsMusicOn, c.on);
        EXPECT_EQ(MusicObject()->activeSelf(), c.on);
        EXPECT_EQ(engine->prefs().GetInt("Music", -99), c.value);
    }
}

TEST_F(GameManagerTest, SettingsStoredThroughUpdatesApplyAtTheNextLaunch) {
    ASSERT_NO_FATAL_FAILURE(LaunchOnFile());
    // In this run 7 changes nothing and steering stays in force. It is stored all the same, and
    // the next launch turns it into arrows, so the player's controls change across the restart.
    manager->UpdatePlayerControls(7);
    manager->UpdateQualitySettings(2);
    manager->UpdateSoundSettings(0);
    manager->UpdateMusicSettings(0);
    Quit();

    ASSERT_NO_FATAL_FAILURE(LaunchOnFile());
    EXPECT_TRUE(manager->IsArrowsControl);
    EXPECT_FALSE(manager->IsSteeringControl);
    EXPECT_FALSE(manager->IsSliderControl);
    EXPECT_EQ(engine->app().QualityLevel(), 2);
    EXPECT_FALSE(manager->IsSoundOn);
    EXPECT_FLOAT_EQ(engine->audio().ListenerVolume(), 0.0f);
    EXPECT_FALSE(manager->IsMusicOn);
    EXPECT_FALSE(MusicObject()->activeSelf());
}

TEST_F(GameManagerTest, FuelAndHealthUpdatesChangeTheSelectedShipsOwnRecord) {
    ASSERT_NO_FATAL_FAILURE(LaunchOnFile());
    // The selected ship and the list entry are the same record, not copies. An update through the
    // selection is therefore visible in the list, and a scene change that keeps the manager keeps
    // the values.
    manager->SelectedShip = manager->ShipsDataList[2];
    manager->UpdateFuelAmount(0.3f);
    manager->UpdateHealthAmount(0.6f);
    EXPECT_FLOAT_EQ(manager->ShipsDataList[2]->Fuel, 0.3f);
    EXPECT_FLOAT_EQ(manager->ShipsDataList[2]->Health, 0.6f);
    EXPECT_EQ(Saved("Ship3Fuel"), PrefValue(0.3f));
    EXPECT_EQ(Saved("Ship3Health"), PrefValue(0.6f));
    // The other four ships must keep full fuel and gain no fuel key in the store, so an update
    // that wrote to every ship would be caught.
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        EXPECT_FLOAT_EQ(manager->ShipsDataList[i]->Fuel, 1.0f) << kShipNames[i];
        EXPECT_FALSE(Saved(std::string(kShipNames[i]) + "Fuel").has_value()) << kShipNames[i];
    }

    // Back to the menu and into another scene in the same run: the kept list carries the new values.
    engine->LoadScene("Empty");
    engine->Frame(kFrame);
    ASSERT_EQ(engine->SceneName(), "Empty");
    GameManager* kept = GameManager::Instance();
    ASSERT_EQ(kept, manager);
    EXPECT_FLOAT_EQ(kept->ShipsDataList[2]->Fuel, 0.3f);
    EXPECT_FLOAT_EQ(kept->ShipsDataList[2]->Health, 0.6f);
    Quit();

    // And after a restart, from the store.
    ASSERT_NO_FATAL_FAILURE(LaunchOnFile());
    EXPECT_FLOAT_EQ(manager->ShipsDataList[2]->Fuel, 0.3f);
    EXPECT_FLOAT_EQ(manager->ShipsDataList[2]->Health, 0.6f);
}

TEST_F(GameManagerTest, FuelAndHealthUpdatesDoNothingWithoutASelectedShip) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_EQ(manager->SelectedShip, nullptr);
    // Comparing the whole store, not just single keys, also catches a write under an unexpected
    // name, such as one with an empty ship name.
    const PrefMap before = engine->prefs().All();
    manager->UpdateFuelAmount(0.1f);
    manager->UpdateHealthAmount(0.1f);
    EXPECT_EQ(engine->prefs().All(), before);
    for (const auto& ship : manager->ShipsDataList) {
        EXPECT_FLOAT_EQ(ship->Fuel, 1.0f) << ship->Name;
        EXPECT_FLOAT_EQ(ship->Health, 1.0f) << ship->Name;
    }
}

TEST_F(GameManagerTest, CoinChangesHaveNoFloorAndRaiseTheUpdatedFlag) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    manager->IsCurrencyUpdated = false;
    // Other updates also write to the store, so these two calls show that the flag does not follow
    // writes in general.
    manager->UpdateSelectedShipIndex(1);
    manager->UpdatePlayerControls(1);
    EXPECT_FALSE(manager->IsCurrencyUpdated) << "only coin changes raise the flag";

    manager->UpdateCurrencyStatus(-250);
    EXPECT_EQ(manager->Currency, -150) << "spending beyond the balance is the caller's to prevent";
    EXPECT_EQ(Saved("Curreny"), PrefValue(-150));
    EXPECT_TRUE(manager->IsCurrencyUpdated);

    manager->IsCurrencyUpdated = false;
    // A change of 0 still raises the flag, so a raised flag means that a coin update ran, not that
    // the balance differs.
    manager->UpdateCurrencyStatus(0);
    EXPECT_TRUE(manager->IsCurrencyUpdated);
    EXPECT_EQ(manager->Currency, -150);
}

// The sum is held within the 32-bit range instead of wrapping: 10 below the top plus 500 stops at
// the top. Later changes count from that limit, so the excess is lost and -5 gives the maximum
// less 5.
TEST_F(GameManagerTest, CoinChangesBeyondTheStoredRangeStopAtItsEnds) {
    ASSERT_NO_FATAL_FAILURE(Launch(InMemoryStoreWith({{"Curreny", INT32_MAX - 10}})));
    manager->UpdateCurrencyStatus(500);
    EXPECT_EQ(manager->Currency, INT32_MAX);
    EXPECT_EQ(Saved("Curreny"), PrefValue(INT32_MAX));
    manager->UpdateCurrencyStatus(-5);
    EXPECT_EQ(manager->Currency, INT32_MAX - 5);

    manager->UpdateCurrencyStatus(INT32_MIN);
    // Two calls are needed to reach the bottom. The first goes from the maximum less 5 to -6,
    // which is still in range; the second would pass the lower end and stops there.
    manager->UpdateCurrencyStatus(INT32_MIN);
    EXPECT_EQ(manager->Currency, INT32_MIN);
    EXPECT_EQ(Saved("Curreny"), PrefValue(INT32_MIN));
}

// ---------------------------------------------------------------- one running manager

TEST_F(GameManagerTest, AManagerInAReloadedSceneDestroysItselfAndLeavesTheRunningOneAlone) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // The values set here differ from what start-up gives, so a second start-up or a replaced
    // manager would show in the checks after each reload. The balance becomes 100 + 50 = 150.
    manager->UpdateCurrencyStatus(50);
    manager->UpdateSelectedShipIndex(2);
    manager->SelectedShip = manager->ShipsDataList[2];
    manager->SelectedPortIndex = 5;
    manager->IsParkingMode = true;
    manager->IsGameFirstLoop = false;
    // Were start-up to run again it would read these back.
    engine->prefs().SetInt("Curreny", 9999);
    engine->prefs().SetInt("PlayerControl", 2);
    // A handle can tell whether its object still exists. The raw pointer cannot, so the handle is
    // checked before the pointer is used after each reload.
    const Handle<GameManager> running(manager);

    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE("reload " + std::to_string(reload + 1));
        engine->LoadScene("Harbour");
        engine->Frame(kFrame);
        ASSERT_EQ(engine->SceneName(), "Harbour");
        // The extra frame gives a start-up by the newly loaded copy the chance to show itself
        // before the values are compared.
        engine->Frame(kFrame);
        EXPECT_EQ(CountLive<GameManager>(engine->world()), 1);
        ASSERT_TRUE(running);
        EXPECT_EQ(GameManager::Instance(), running.Get());
        EXPECT_EQ(manager->Currency, 150);
        EXPECT_EQ(manager->SelectedShipIndex, 2);
        EXPECT_EQ(manager->SelectedShip, manager->ShipsDataList[2]);
        EXPECT_EQ(manager->SelectedPortIndex, 5);
        EXPECT_TRUE(manager->IsParkingMode);
        EXPECT_FALSE(manager->IsGameFirstLoop);
        // The store now holds 2, the slider, so steering still being in force shows that the
        // settings were not read again.
        EXPECT_TRUE(manager->IsSteeringControl) << "the stored settings are not applied again";
        EXPECT_EQ(manager->GameStartCount, 1);
        EXPECT_EQ(engine->prefs().GetInt("GameStartCount", 0), 1);
    }
}

TEST_F(GameManagerTest, InstanceFindsAManagerThatHasNotWokenYetAndKeepsItAcrossLoads) {
    engine = MakeEngine({.assetsDir = assets.path()});
    // The type must be registered before the scene is loaded, because the scene names its
    // components by string.
    engine->registry().Register<ManagerSeeker>();
    ManagerSeeker::Found() = nullptr;
    WriteScene(
        assets.path(), "Seeking",
        Json::array({Json{{"name", "Seeker"}, {"components", Json::array({Json{{"type", "ManagerSeeker"}}})}},
                     GameManagerObject()}));
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Seeking", &error)) << error;

    GameObject* managerObject = engine->world().FindByPath("/GameManager");
    ASSERT_NE(managerObject, nullptr);
    GameManager* inScene = managerObject->GetComponent<GameManager>();
    // The seeker woke first, so Instance() had to find the manager in the scene before the
    // manager's own Awake had run.
    EXPECT_EQ(ManagerSeeker::Found().Get(), inScene);
    EXPECT_TRUE(managerObject->IsPersistent());
    // The manager's Awake must recognise itself as the instance already found. If it took itself
    // for a duplicate, it would destroy the only manager.
    EXPECT_EQ(GameManager::Instance(), inScene) << "its own Awake kept it";

    engine->Frame(kFrame);
    EXPECT_EQ(inScene->Currency, 100) << "and it started";
    // The new scene has no manager of its own, so the one returned afterwards can only be the
    // object carried over.
    engine->LoadScene("Empty");
    engine->Frame(kFrame);
    EXPECT_EQ(GameManager::Instance(), inScene);
}

TEST_F(GameManagerTest, InstanceIsEmptyWhenNoManagerExists) {
    engine = MakeEngine({.assetsDir = assets.path()});
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Empty", &error)) << error;
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // Instance() must also cope with no engine at all and must not hand back a pointer left from
    // the world just destroyed.
    engine.reset();
    EXPECT_EQ(GameManager::Instance(), nullptr) << "nor without an engine";
}

}  // namespace
}  // namespace qs::test
