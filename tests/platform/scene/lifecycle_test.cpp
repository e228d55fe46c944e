// The order of component hooks over scene loads, activation, destruction and frames.

#include <gtest/gtest.h>

#include "platform/scene/probe_component.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Runs scenes of Probe components through a real engine. The probes write their hooks as
// "name:Hook" into one journal, so a test clears it, takes an action, and compares what was
// written in between.
class LifecycleTest : public ::testing::Test {
protected:
    // The sink is shared by all probes, so each test puts in a fresh journal before anything can
    // wake. Probe must be registered before the first Load, because the scenes name it by its
    // type.
    void SetUp() override {
        Probe::Sink() = std::make_shared<Journal>();
        engine = MakeEngine({.assetsDir = assets.path()});
        engine->registry().Register<Probe>();
    }
    Journal& journal() { return *Probe::Sink(); }
    // ASSERT_TRUE returns from this helper only: after a failed load the calling test still runs
    // on.
    void Load(const std::string& name) {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(name, &error)) << error;
    }

    // Declared before the engine, so it is destroyed after it.
    TempDir assets;
    std::unique_ptr<Engine> engine;
};

// The keys of `extra` go into the Probe component, not the object; a flag of the object itself,
// such as "active", has to be set on the returned Json.
Json ProbeObject(const std::string& name, Json extra = Json::object(), Json children = Json::array()) {
    Json probe = {{"type", "Probe"}};
    for (auto& [k, v] : extra.items()) {
        probe[k] = v;
    }
    return Json{{"name", name}, {"components", Json::array({probe})}, {"children", children}};
}

TEST_F(LifecycleTest, SceneWakesEveryObjectBeforeAnyStartAndStartsOnTheNextFrame) {
    WriteScene(assets.path(), "A",
               Json::array({ProbeObject("a", {}, Json::array({ProbeObject("a1")})), ProbeObject("b")}));
    Load("A");
    // Waking goes depth first: an object gets Awake and OnEnable together, then its children, then
    // its next sibling.
    EXPECT_EQ(journal(),
              (Journal{"a:Awake", "a:OnEnable", "a1:Awake", "a1:OnEnable", "b:Awake", "b:OnEnable"}));
    journal().clear();
    engine->Frame(1.0 / 60.0);
    EXPECT_EQ(Only(journal(), "Start"), (Journal{"a:Start", "a1:Start", "b:Start"}));
    // Within a frame: starts, then updates, then late updates.
    const auto firstUpdate = std::find(journal().begin(), journal().end(), "a:Update");
    const auto lastStart = std::find(journal().begin(), journal().end(), "b:Start");
    const auto firstLate = std::find(journal().begin(), journal().end(), "a:LateUpdate");
    // Were a:Update missing, firstUpdate would be end() and the comparison with lastStart would
    // pass without proving anything.
    ASSERT_NE(firstUpdate, journal().end());
    EXPECT_LT(lastStart, firstUpdate);
    EXPECT_LT(firstUpdate, firstLate);
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstSwitchedOnAndDisabledComponentsWakeWithoutEnabling) {
    Json inactive = ProbeObject("off");
    inactive["active"] = false;
    Json disabled = ProbeObject("disabled", {{"enabled", false}});
    WriteScene(assets.path(), "A", Json::array({inactive, disabled}));
    Load("A");
    // The inactive object writes nothing at all, while the disabled component still gets its
    // Awake.
    EXPECT_EQ(journal(), (Journal{"disabled:Awake"}));

    GameObject* off = engine->world().FindByPath("/off");
    ASSERT_NE(off, nullptr);
    journal().clear();
    off->SetActive(true);
    EXPECT_EQ(journal(), (Journal{"off:Awake", "off:OnEnable"}));
    journal().clear();
    off->SetActive(false);
    off->SetActive(true);
    EXPECT_EQ(journal(), (Journal{"off:OnDisable", "off:OnEnable"})) << "Awake runs once only";

    auto* probe = engine->world().FindByPath("/disabled")->GetComponent<Probe>();
    journal().clear();
    engine->Frame(0.01);
    // "off" was left switched on above, so the one Update is its own.
    EXPECT_TRUE(Only(journal(), "Update").size() == 1) << "only the active, enabled probe updates";
    probe->SetEnabled(true);
    EXPECT_EQ(journal().back(), "disabled:OnEnable");
    journal().clear();
    engine->Frame(0.01);
    // "off" had its Start in the frame before; the disabled probe's Start waited until it was
    // enabled.
    EXPECT_EQ(Only(journal(), "Start"), (Journal{"disabled:Start"}));
}

TEST_F(LifecycleTest, SwitchingAParentOffDisablesTheWholeSubtree) {
    WriteScene(assets.path(), "A", Json::array({ProbeObject("p", {}, Json::array({ProbeObject("c")}))}));
    Load("A");
    GameObject* p = engine->world().FindByPath("/p");
    GameObject* c = engine->world().FindByPath("/p/c");
    journal().clear();
    p->SetActive(false);
    EXPECT_EQ(journal(), (Journal{"p:OnDisable", "c:OnDisable"}));
    // The child keeps its own flag; only the state it inherits from the parent changes.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameThenHandlesReadEmpty) {
    WriteScene(assets.path(), "A",
               Json::array({ProbeObject("p", {}, Json::array({ProbeObject("c")})), ProbeObject("q")}));
    Load("A");
    engine->Frame(0.01);
    GameObject* p = engine->world().FindByPath("/p");
    // Handles are used for the checks after the frame, when the raw pointer p must no longer be
    // followed.
    Handle<GameObject> parent(p);
    Handle<Probe> child(engine->world().FindByPath("/p/c")->GetComponent<Probe>());
    journal().clear();
    engine->world().Destroy(p);
    EXPECT_TRUE(parent) << "still there until the end of the frame";
    EXPECT_EQ(engine->world().FindByPath("/p"), nullptr) << "but no longer found";
    engine->Frame(0.01);
    EXPECT_FALSE(parent);
    EXPECT_FALSE(child) << "children go with their parent";
    EXPECT_TRUE(Only(journal(), "Update") == Journal{"q:Update"}) << "a doomed object gets no more updates";
    EXPECT_EQ(Only(journal(), "OnDestroy"), (Journal{"p:OnDestroy", "c:OnDestroy"}));
}

TEST_F(LifecycleTest, QueuedSceneLoadHappensAtTheEndOfTheFrameAndPersistentObjectsSurvive) {
    WriteScene(assets.path(), "A", Json::array({ProbeObject("keep"), ProbeObject("drop")}));
    WriteScene(assets.path(), "B", Json::array({ProbeObject("fresh")}));
    Load("A");
    GameObject* keep = engine->world().FindByPath("/keep");
    engine->world().DontDestroyOnLoad(keep);
    Handle<GameObject> keepHandle(keep);
    Handle<GameObject> dropHandle(engine->world().FindByPath("/drop"));
    engine->LoadScene("B");
    EXPECT_EQ(engine->SceneName(), "A") << "queued, not yet done";
    // Cleared after the loads, so the journal holds only the frame that carries out the queued
    // one.
    journal().clear();
    engine->Frame(0.01);
    EXPECT_EQ(engine->SceneName(), "B");
    EXPECT_TRUE(keepHandle);
    EXPECT_FALSE(dropHandle);
    EXPECT_NE(engine->world().FindByPath("/keep"), nullptr) << "persistent objects are found by path too";
    EXPECT_NE(engine->world().FindByPath("/fresh"), nullptr);
    const auto destroyed = std::find(journal().begin(), journal().end(), "drop:OnDestroy");
    const auto woken = std::find(journal().begin(), journal().end(), "fresh:Awake");
    // Only `woken` needs this check: a missing OnDestroy leaves `destroyed` at end(), and the
    // comparison below then fails by itself.
    ASSERT_NE(woken, journal().end());
    EXPECT_LT(destroyed, woken) << "the old scene goes before the new one wakes";
}

TEST_F(LifecycleTest, ADuplicateThatDestroysItselfOnWakeNeverStarts) {
    WriteScene(assets.path(), "A",
               Json::array({ProbeObject("dup", {{"destroyOnAwake", true}}), ProbeObject("x")}));
    // The second object, "x", shows that the next frame does run starts, so the missing dup:Start
    // means something.
    Load("A");
    EXPECT_EQ(engine->world().FindByPath("/dup"), nullptr) << "gone by the time the load returns";
    engine->Frame(0.01);
    EXPECT_TRUE(Only(journal(), "Start") == Journal{"x:Start"});
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    WriteScene(assets.path(), "A", Json::array({ProbeObject("p")}));
    Load("A");
    struct Case {
        double timeScale;
        double seconds;
        int64_t steps;
    };
    // At 50 steps per game second, the count is seconds times time scale times 50: 1.0 s at 0.5
    // gives 25, and 0.5 s at 2.0 gives 50.
    for (const Case c : {Case{1.0, 1.0, 50}, Case{0.5, 1.0, 25}, Case{0.0, 2.0, 0}, Case{2.0, 0.5, 50}}) {
        engine->clock().timeScale = c.timeScale;
        // A part of a step left over from the case before could otherwise add a step to this one.
        engine->clock().accumulatorTicks = 0;
        // The clock runs on from case to case, so steps and game time are compared as differences.
        const int64_t before = engine->clock().physicsSteps;
        const double gameBefore = engine->clock().gameTime;
        StepSeconds(*engine, c.seconds);
        EXPECT_EQ(engine->clock().physicsSteps - before, c.steps) << "time scale " << c.timeScale;
        EXPECT_NEAR(engine->clock().gameTime - gameBefore, c.seconds * c.timeScale, 1e-9);
    }
}

TEST_F(LifecycleTest, AFrameRunsNoMoreFixedStepsThanAsked) {
    WriteScene(assets.path(), "A", Json::array({ProbeObject("p")}));
    Load("A");
    // 0.1 s holds five steps of 0.02 s. The limit of 2 leaves three, which the next frame runs
    // although it adds no time itself.
    EXPECT_EQ(engine->Frame(0.1, 2), 2);
    EXPECT_EQ(engine->Frame(0.0, 10), 3) << "the rest waits in the accumulator";
    EXPECT_EQ(engine->Frame(10.0), Engine::kMaxFixedStepsPerFrame) << "a hitch is not caught up";
    // Ten seconds would be 500 steps; none are left here, so the time beyond the limit was
    // dropped, not saved up.
    EXPECT_EQ(engine->Frame(0.0), 0);
}

}  // namespace
}  // namespace qs::test
