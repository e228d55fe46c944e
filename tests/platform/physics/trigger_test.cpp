// Triggers: enter, stay and exit counted per step, who is told, leaving by switching off or destruction,
// which pairs count at all, the order of callbacks, and no callbacks while time stands still.

#include <cmath>
#include <functional>

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {
namespace {

const Json kFloating = {{"useGravity", false}};

// A trigger box of 2 m at the origin that records what it hears.
Json Zone(const std::string& name = "Zone", glm::vec3 position = {0, 0, 0}) {
    return Object(name, position, Json::array({Box({2, 2, 2}, true), Rec()}));
}
// A floating ball that records what it hears.
Json Runner(const std::string& name, glm::vec3 position) {
    Json o = Object(name, position, Json::array({Body(kFloating), Sphere(0.5f), Rec()}));
    o["tag"] = "Ship";
    return o;
}

std::vector<int64_t> StepsOf(const std::vector<Heard>& list) {
    std::vector<int64_t> steps;
    for (const Heard& h : list) {
        steps.push_back(h.step);
    }
    return steps;
}

using TriggerTest = PhysicsTest;

TEST_F(TriggerTest, ABodyPassingThroughGetsOneEnterAStayForEachOverlappingStepTheFirstIncludedAndOneExit) {
    Json runner = Runner("Runner", {-3.01f, 0, 0});
    runner["components"].push_back({{"type", "Pusher"}});  // no force: it notes where each step began
    Load(Json::array({Zone(), runner}));
    BodyOf("/Runner").SetVelocity({5, 0, 0});
    Steps(70);

    // The steps in which the ball overlapped the box, from where it was as each step began: the ball's
    // radius and the box's half size are 0.5 and 1.
    const auto& starts = Find("/Runner").GetComponent<Pusher>()->startPositions;
    ASSERT_EQ(starts.size(), 70u);
    std::vector<int64_t> overlapping;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (std::abs(starts[i].x) < 1.5f) {
            overlapping.push_back(static_cast<int64_t>(i) + 1);
        }
    }
    ASSERT_GT(overlapping.size(), 10u);
    const std::vector<int64_t>& stays = overlapping;

    for (const auto& [who, other] : {std::pair{"Zone", "Runner"}, std::pair{"Runner", "Zone"}}) {
        SCOPED_TRACE(who);
        const auto enters = HeardBy(who, "Enter");
        ASSERT_EQ(enters.size(), 1u);
        EXPECT_EQ(enters[0].step, overlapping.front());
        EXPECT_EQ(enters[0].other, other);
        EXPECT_EQ(StepsOf(HeardBy(who, "Stay")), stays);
        const auto exits = HeardBy(who, "Exit");
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(exits[0].step, overlapping.back() + 1);
    }
    EXPECT_EQ(HeardBy("Zone", "Enter")[0].otherTag, "Ship") << "the other object's tag, read in the callback";
    EXPECT_NEAR(glm::distance(BodyOf("/Runner").Velocity(), glm::vec3(5, 0, 0)), 0.0f, 1e-5f)
        << "a trigger never pushes";
    EXPECT_NEAR(glm::length(glm::vec3(0, Find("/Runner").Position().y, Find("/Runner").Position().z)), 0.0f,
                1e-6f);
}

TEST_F(TriggerTest, CallbacksReachTheBodysObjectWhenTheColliderSitsOnAChild) {
    Load(Json::array(
        {Zone(), Object("Ship", {0, 0, 0}, Json::array({Body(kFloating), Rec()}),
                        Json::array({Object("Hull", {0.5f, 0, 0}, Json::array({Sphere(0.5f), Rec()}))}))}));
    Steps(3);
    for (const auto& [who, other] :
         {std::pair{"Zone", "Hull"}, std::pair{"Hull", "Zone"}, std::pair{"Ship", "Zone"}}) {
        SCOPED_TRACE(who);
        const auto enters = HeardBy(who, "Enter");
        ASSERT_EQ(enters.size(), 1u);
        EXPECT_EQ(enters[0].other, other) << "other: the object carrying the other collider";
        EXPECT_EQ(StepsOf(HeardBy(who, "Stay")), (std::vector<int64_t>{1, 2, 3}));
    }
}

TEST_F(TriggerTest, SwitchingEitherSideOffWhileInsideGivesExitAtOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject& zone, GameObject& runner, bool on)> flip;
        std::vector<std::string> told;  // the recorders that get the exit
    };
    const Case cases[] = {
        {"trigger object switched off",
         [](GameObject& z, GameObject&, bool on) { z.SetActive(on); },
         {"Runner"}},
        {"trigger collider disabled",
         [](GameObject& z, GameObject&, bool on) { z.GetComponent<BoxCollider>()->SetEnabled(on); },
         {"Zone", "Runner"}},
        {"body object switched off", [](GameObject&, GameObject& r, bool on) { r.SetActive(on); }, {"Zone"}},
        {"body's Rigidbody disabled",
         [](GameObject&, GameObject& r, bool on) { r.GetComponent<Rigidbody>()->SetEnabled(on); },
         {"Zone", "Runner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Json::array({Zone(), Runner("Runner", {0.5f, 0, 0})}));
        Steps(3);
        heard().clear();
        c.flip(Find("/Zone"), Find("/Runner"), false);
        std::vector<std::string> told;
        for (const Heard& h : heard()) {
            EXPECT_EQ(h.what, "Exit");
            told.push_back(h.who);
        }
        EXPECT_EQ(told, c.told) << "told before any further step, while both objects exist";
        Steps(5);
        EXPECT_EQ(heard().size(), c.told.size()) << "nothing more while switched off";

        heard().clear();
        c.flip(Find("/Zone"), Find("/Runner"), true);
        Steps(1);
        EXPECT_EQ(HeardBy("Zone", "Enter").size(), 1u) << "back on: a fresh enter";
        EXPECT_EQ(HeardBy("Runner", "Enter").size(), 1u);
    }
}

TEST_F(TriggerTest, ADestroyedObjectInsideGivesExitAndNothingAfter) {
    Load(Json::array({Zone(), Runner("Runner", {0.5f, 0, 0})}));
    Steps(2);
    Handle<GameObject> runner(&Find("/Runner"));
    engine->world().Destroy(runner.Get());
    Steps(1);
    EXPECT_FALSE(runner) << "gone at the end of the frame";
    const auto exits = HeardBy("Zone", "Exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].other, "Runner");
    EXPECT_TRUE(HeardBy("Runner", "Exit").empty()) << "the destroyed side is not told";
    const std::size_t count = heard().size();
    Steps(5);
    EXPECT_EQ(heard().size(), count);
}

TEST_F(TriggerTest, CallbacksMayDestroyOrSwitchOffEitherSide) {
    struct Case {
        const char* name;
        Json recorder;
        std::vector<std::string> expected;  // "who:What:other" in order, over a few steps
    };
    const Case cases[] = {
        // The doomed runner hears nothing more (as it gets no more updates); the zone hears it stay
        // through that step and leave at the end of the frame.
        {"trigger destroys what enters",
         Rec({{"destroyOtherOnEnter", true}}),
         {"Zone:Enter:Runner", "Zone:Stay:Runner", "Zone:Exit:Runner"}},
        {"trigger switches itself off",
         Rec({{"switchOffOnEnter", true}}),
         {"Zone:Enter:Runner", "Runner:Exit:Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Json::array({Object("Zone", {0, 0, 0}, Json::array({Box({2, 2, 2}, true), c.recorder})),
                          Runner("Runner", {0.5f, 0, 0})}));
        heard().clear();
        Steps(5);
        std::vector<std::string> got;
        for (const Heard& h : heard()) {
            got.push_back(h.who + ":" + h.what + ":" + h.other);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(TriggerTest, APairCountsOnlyWhenTheShapesOverlapAndOneSideHasABody) {
    struct Case {
        const char* name;
        Json objects;
        std::size_t enters;  // heard by the recorder on "A"
    };
    const Json kinematic = Body({{"isKinematic", true}});
    const Case cases[] = {
        {"static trigger on a static box",
         Json::array({Zone("A"), Object("B", {0.5f, 0, 0}, Json::array({Box({1, 1, 1})}))}), 0},
        {"two static triggers", Json::array({Zone("A"), Zone("B", {0.5f, 0, 0})}), 0},
        {"trigger on a kinematic body against a static box",
         Json::array({Object("A", {0, 0, 0}, Json::array({kinematic, Box({2, 2, 2}, true), Rec()})),
                      Object("B", {0.5f, 0, 0}, Json::array({Box({1, 1, 1})}))}),
         1},
        {"static trigger on a kinematic body's box",
         Json::array({Zone("A"), Object("B", {0.5f, 0, 0}, Json::array({kinematic, Box({1, 1, 1})}))}), 1},
        {"a body's sensor in a static trigger",
         Json::array(
             {Zone("A"), Object("B", {0.5f, 0, 0}, Json::array({Body(kFloating), Sphere(0.5f, true)}))}),
         1},
        {"a body's trigger and its own solid",
         Json::array({Object("A", {0, 0, 0}, Json::array({Body(kFloating), Box({2, 2, 2}, true), Rec()}),
                             Json::array({Object("Hull", {0, 0, 0}, Json::array({Box({1, 1, 1})}))}))}),
         0},
        {"bounding boxes overlap, shapes do not",
         Json::array({Zone("A"), Object("B", {1.4f, 1.4f, 0}, Json::array({Body(kFloating), Sphere(0.5f)}))}),
         0},
        // 0.3 mm off the box's edge, diagonally: Bullet keeps a contact point there (at a positive
        // distance: it also rounds box edges by its collision margin), yet the shapes do not touch.
        {"a ball just off the box's edge",
         Json::array(
             {Zone("A"), Object("B", {1.0f + 0.5003f / std::sqrt(2.0f), 1.0f + 0.5003f / std::sqrt(2.0f), 0},
                                Json::array({Body(kFloating), Sphere(0.5f)}))}),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.objects);
        heard().clear();
        Steps(3);
        EXPECT_EQ(HeardBy("A", "Enter").size(), c.enters);
        EXPECT_EQ(HeardBy("A", "Stay").size(), c.enters * 3);
    }
}

TEST_F(TriggerTest, CallbacksComeInTheCreationOrderOfTheColliders) {
    // Zulu is made before Alpha; the runner overlaps both from the start.
    Load(Json::array({Zone("Zulu"), Zone("Alpha", {0.5f, 0, 0}), Runner("Runner", {0.25f, 0, 0})}));
    Find("/Runner").AddComponent<Recorder>()->label = "Late";  // a second recorder on the runner
    Steps(1);
    std::vector<std::string> got;
    for (const Heard& h : heard()) {
        got.push_back(h.who + ":" + h.what + ":" + h.other);
    }
    // Every enter of the step, then every stay, each list in that order.
    EXPECT_EQ(got, (std::vector<std::string>{"Zulu:Enter:Runner", "Runner:Enter:Zulu", "Late:Enter:Zulu",
                                             "Alpha:Enter:Runner", "Runner:Enter:Alpha", "Late:Enter:Alpha",
                                             "Zulu:Stay:Runner", "Runner:Stay:Zulu", "Late:Stay:Zulu",
                                             "Alpha:Stay:Runner", "Runner:Stay:Alpha", "Late:Stay:Alpha"}));
}

TEST_F(TriggerTest, NoStepsAndNoCallbacksWhileTimeStandsStill) {
    Load(Json::array({Zone(), Runner("Runner", {0.5f, 0, 0})}));
    BodyOf("/Runner").SetVelocity({1, 0, 0});
    engine->clock().timeScale = 0.0;
    StepSeconds(*engine, 2.0);
    EXPECT_EQ(engine->clock().physicsSteps, 0);
    EXPECT_EQ(physics().StepCount(), 0);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(Find("/Runner").Position(), glm::vec3(0.5f, 0, 0));

    engine->clock().timeScale = 1.0;
    Steps(1);
    EXPECT_EQ(HeardBy("Zone", "Enter").size(), 1u);
}

}  // namespace
}  // namespace qs::test::physics
