// Delayed calls and routines in game and real time, their ownership and stopping.

#include <gtest/gtest.h>

#include "platform/scene/probe_component.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Steps the engine through whole frames and checks when delayed calls and coroutines run, wait and
// end. The fixture loads a small scene and hands the tests one component, which starts all the
// work they observe. The routines and callbacks report through pointers and references to locals
// of the test body. The engine is a fixture member and would outlive those locals, so a test that
// may leave a routine suspended resets the engine before it returns.
constexpr double kFrame = 1.0 / 60.0;

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh journal for each test, set before the scene creates its probes.
        Probe::Sink() = std::make_shared<Journal>();
        engine = MakeEngine({.assetsDir = assets.path()});
        // The scene below names this type, so it is registered before the load.
        engine->registry().Register<Probe>();
        WriteScene(assets.path(), "A", Json::parse(R"([{"name": "owner", "components": [{"type": "Probe"}]},
                                                       {"name": "other", "components": [{"type": "Probe"}]}])"));
        ASSERT_TRUE(engine->LoadSceneNow("A"));
        owner = engine->world().FindByPath("/owner")->GetComponent<Probe>();
    }
    // Declared before the engine and therefore destroyed after it: the folder outlasts the engine
    // that was given its path.
    TempDir assets;
    std::unique_ptr<Engine> engine;
    // Borrowed from the loaded world: it must not be used once its object is destroyed, the scene
    // is replaced or the engine is reset.
    Probe* owner = nullptr;
};

// Notes the clock each time it gets past a wait.
Routine Waits(std::vector<double>* at, const Clock* clock, bool real, int times) {
    for (int i = 0; i < times; ++i) {
        if (real) {
            co_await WaitForRealSeconds(1.0);
        } else {
            co_await WaitForSeconds(1.0);
        }
        // The clock comes in by pointer, so this reads the time at the resumption, not at the
        // start of the routine.
        at->push_back(real ? clock->realTime : clock->gameTime);
    }
}

TEST_F(SchedulerTest, DelayedCallRunsOnceAfterItsGameSeconds) {
    int calls = 0;
    owner->Invoke([&] { ++calls; }, 0.5);
    // 29 of the 30 frames in half a second, so the call must still be pending; the next single
    // frame makes it due.
    StepSeconds(*engine, 0.5 - kFrame);
    EXPECT_EQ(calls, 0);
    StepSeconds(*engine, kFrame);
    EXPECT_EQ(calls, 1);
    StepSeconds(*engine, 2.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, GameTimeWaitsStopAtTimeScaleZeroWhileRealTimeWaitsRunOn) {
    int calls = 0;
    std::vector<double> game, real;
    owner->Invoke([&] { ++calls; }, 1.0);
    owner->StartRoutine(Waits(&game, &engine->clock(), false, 1));
    owner->StartRoutine(Waits(&real, &engine->clock(), true, 2));
    // Set before any frame runs, so game time stays at 0 through the three real seconds below,
    // while the real waits end at 1 and 2.
    engine->clock().timeScale = 0.0;
    StepSeconds(*engine, 3.0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(game.empty());
    ASSERT_EQ(real.size(), 2u);
    EXPECT_NEAR(real[0], 1.0, 1e-9);
    EXPECT_NEAR(real[1], 2.0, 1e-9);
    engine->clock().timeScale = 0.5;
    StepSeconds(*engine, 2.0);
    EXPECT_EQ(calls, 1) << "one game second at half speed";
    ASSERT_EQ(game.size(), 1u);
    EXPECT_NEAR(game[0], 1.0, 1e-9);
}

TEST_F(SchedulerTest, AWaitIsMeasuredFromWhenItWasEntered) {
    std::vector<double> at;
    // An offset that is no whole second: waits entered at 0.25 and 1.25 end at 1.25 and 2.25,
    // which waits counted from the clock's zero would not.
    StepSeconds(*engine, 0.25);
    owner->StartRoutine(Waits(&at, &engine->clock(), false, 2));
    StepSeconds(*engine, 2.5);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], 1.25, 1e-9);
    EXPECT_NEAR(at[1], 2.25, 1e-9);
}

Routine Steps(std::vector<std::string>* out, bool* go) {
    out->push_back("begin");
    co_await NextFrame();
    out->push_back("next frame");
    // Captures the pointer, not the flag's value, so the test can release the wait later by
    // setting its own variable.
    co_await WaitUntil([go] { return *go; });
    out->push_back("condition");
}

Routine Outer(std::vector<std::string>* out, bool* go) {
    out->push_back("outer begin");
    // The inner routine runs at once up to its own first wait, and when it finishes this one goes
    // on in the same frame: one frame adds both "condition" and "outer end".
    co_await Steps(out, go);
    out->push_back("outer end");
}

TEST_F(SchedulerTest, RoutinesRunAtOnceToTheirFirstWaitAndAwaitSubRoutines) {
    std::vector<std::string> out;
    bool go = false;
    RoutineHandle h = owner->StartRoutine(Outer(&out, &go));
    EXPECT_EQ(out, (std::vector<std::string>{"outer begin", "begin"}));
    engine->Frame(kFrame);
    EXPECT_EQ(out.back(), "next frame");
    engine->Frame(kFrame);
    EXPECT_EQ(out.size(), 3u) << "the condition holds it";
    go = true;
    engine->Frame(kFrame);
    EXPECT_EQ(out,
              (std::vector<std::string>{"outer begin", "begin", "next frame", "condition", "outer end"}));
    EXPECT_FALSE(h.Running());
}

// Counts destructions. As a local of a coroutine it lives in the coroutine's frame, so the count
// shows when that frame is freed, even if the body never reaches its end.
struct Witness {
    int* destroyed;
    ~Witness() { ++*destroyed; }
};

Routine HoldsWitness(int* destroyed, int* resumed) {
    Witness w{destroyed};
    // Never finishes by itself, so only stopping it from outside can destroy the witness. The
    // count follows the wait: starting the routine adds nothing, and each resumption adds one.
    for (;;) {
        co_await NextFrame();
        ++*resumed;
    }
}

TEST_F(SchedulerTest, StoppingByHandleEndsOnlyThatRoutine) {
    int destroyedA = 0, resumedA = 0, destroyedB = 0, resumedB = 0;
    RoutineHandle a = owner->StartRoutine(HoldsWitness(&destroyedA, &resumedA));
    RoutineHandle b = owner->StartRoutine(HoldsWitness(&destroyedB, &resumedB));
    engine->Frame(kFrame);
    // Stopped after one frame, so its count stays at 1 while the other routine goes on to 3.
    owner->StopRoutine(a);
    EXPECT_FALSE(a.Running());
    EXPECT_TRUE(b.Running());
    engine->Frame(kFrame);
    engine->Frame(kFrame);
    EXPECT_EQ(resumedA, 1);
    EXPECT_EQ(destroyedA, 1) << "the routine's frame is freed";
    EXPECT_EQ(resumedB, 3);
    owner->StopRoutine(a);  // stopping a finished routine is harmless
    engine.reset();         // the engine's end frees the last routine, while its counters still exist
    EXPECT_EQ(destroyedB, 1);
}

TEST_F(SchedulerTest, RoutinesAndCallsGoWithTheirOwner) {
    int destroyed = 0, resumed = 0, calls = 0;
    RoutineHandle h = owner->StartRoutine(HoldsWitness(&destroyed, &resumed));
    owner->Invoke([&] { ++calls; }, 0.5);
    // The object goes during the next frame, long before the call is due at 0.5 s; the full second
    // stepped afterwards shows that the call was dropped and not merely late.
    engine->world().Destroy(&owner->gameObject());
    engine->Frame(kFrame);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(h.Running());
    StepSeconds(*engine, 1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine->scheduler().RunningRoutines(), 0u);
    engine.reset();
}

TEST_F(SchedulerTest, SwitchingTheOwnersObjectOffStopsItsRoutinesButNotItsDelayedCalls) {
    int destroyed = 0, resumed = 0, calls = 0;
    RoutineHandle h = owner->StartRoutine(HoldsWitness(&destroyed, &resumed));
    owner->Invoke([&] { ++calls; }, 0.5);
    // No frame has run yet, so the routine is stopped before its first resumption, while the call
    // still comes due within the second stepped.
    owner->gameObject().SetActive(false);
    StepSeconds(*engine, 1.0);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(calls, 1);
    engine.reset();
}

TEST_F(SchedulerTest, ARoutineStartedToOutliveSwitchingOffRunsOnHiddenAndGoesWithItsOwner) {
    int keptDestroyed = 0, keptResumed = 0, plainDestroyed = 0, plainResumed = 0;
    RoutineHandle kept =
        owner->StartRoutine(HoldsWitness(&keptDestroyed, &keptResumed), RoutineLife::UntilDestroyed);
    RoutineHandle plain = owner->StartRoutine(HoldsWitness(&plainDestroyed, &plainResumed));
    engine->Frame(kFrame);
    owner->gameObject().SetActive(false);
    // One resumption while shown and three while hidden make the 4 expected below.
    StepSeconds(*engine, 3 * kFrame);
    EXPECT_TRUE(kept.Running());
    EXPECT_FALSE(plain.Running());
    EXPECT_EQ(keptResumed, 4) << "resumed every frame, hidden or not";
    owner->gameObject().SetActive(true);
    engine->Frame(kFrame);
    EXPECT_EQ(keptResumed, 5);
    // Hidden again and then destroyed: it goes with its owner (at the end of the frame, as the owner).
    owner->gameObject().SetActive(false);
    engine->world().Destroy(&owner->gameObject());
    engine->Frame(kFrame);
    EXPECT_FALSE(kept.Running());
    EXPECT_EQ(keptDestroyed, 1);
    StepSeconds(*engine, 2 * kFrame);
    EXPECT_EQ(keptResumed, 6) << "resumed in the frame of the destruction, then gone";
    engine.reset();
}

TEST_F(SchedulerTest, StoppingAllOfAComponentsRoutinesStopsTheOnesThatOutliveSwitchingOffToo) {
    int destroyed = 0, resumed = 0;
    RoutineHandle kept = owner->StartRoutine(HoldsWitness(&destroyed, &resumed), RoutineLife::UntilDestroyed);
    // Called with no routine named and before any frame, so the count of resumptions must stay at
    // 0.
    owner->StopAllRoutines();
    EXPECT_FALSE(kept.Running());
    StepSeconds(*engine, 2 * kFrame);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SchedulerTest, ARoutineStartedFromASceneLoadIsDroppedWithTheScene) {
    int destroyed = 0, resumed = 0;
    owner->StartRoutine(HoldsWitness(&destroyed, &resumed));
    // Takes effect within the next frame, after the routines have been resumed, unlike the
    // immediate load in the fixture. The same scene is loaded again, so an object of the same name
    // exists afterwards, yet the old routine does not pass to it.
    engine->LoadScene("A");
    engine->Frame(kFrame);
    EXPECT_EQ(destroyed, 1);
    engine->Frame(kFrame);
    EXPECT_EQ(resumed, 1) << "resumed in the frame of the load, then gone";
    engine.reset();
}

}  // namespace
}  // namespace qs::test
