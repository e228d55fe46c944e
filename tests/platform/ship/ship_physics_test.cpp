// How a ship floats and answers the helm: buoyancy, engine, thrust and drag, carrying way, turning
// with way and with the screw's wash, going astern.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/rigidbody.h"
#include "platform/ship/ship_physics.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Puts one box-shaped ship into a scene, works its throttle and rudder through an input provider,
// steps time forward and reads back speed, height or heading. Load must come first in every test,
// as it creates the engine and fetches the pointers the rest uses. The ship gives thrust only
// after StartEngine, and a helm setting holds until the next call to Helm, so the tests set the
// helm once and then step.
class ShipPhysicsTest : public ::testing::Test {
protected:
    // Only the top speed and the starting height vary between tests; the turning rate of 12 and
    // the draft of 1.5 are figures that the expectations below count on.
    void Load(float maxSpeed, float startHeight = 0.0f) {
        // A second call in the same test replaces the engine, and the pointers into the old world
        // are dead until they are fetched again below.
        engine = MakeEngine({.assetsDir = assets.path()});
        const Json ship = {
            {"name", "Ship"},
            {"position", {0, startHeight, 0}},
            {"components",
             Json::array({Json{{"type", "Rigidbody"}, {"mass", 50000}, {"angularDamping", 0.5}},
                          Json{{"type", "BoxCollider"}, {"center", {0, 1.5, 0}}, {"size", {8, 6, 40}}},
                          Json{{"type", "ShipPhysics"},
                               {"maxSpeed", maxSpeed},
                               {"acceleration", 0.8},
                               {"maxTurnRate", 12},
                               {"length", 40},
                               {"beam", 8},
                               {"draft", 1.5},
                               {"probeHeight", -1.5}}})}};
        WriteScene(assets.path(), "Sea", Json::array({ship}));
        ASSERT_TRUE(engine->LoadSceneNow("Sea"));
        object = engine->world().FindByPath("/Ship");
        physics = object->GetComponent<ShipPhysics>();
        body = object->GetComponent<Rigidbody>();
        engine->Frame(1.0 / 60.0);
    }
    void Helm(float throttle, float steer) {
        engine->input().SetProvider("test", ShipControl{throttle, steer});
    }

    TempDir assets;
    std::unique_ptr<Engine> engine;
    GameObject* object = nullptr;
    ShipPhysics* physics = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(ShipPhysicsTest, AReleasedShipSettlesAtItsDraftAndStaysLevel) {
    Load(10.0f, 4.0f);  // dropped from above the water
    StepSeconds(*engine, 30.0);
    // The probes 1.5 m under the origin sit at the draft of 1.5 m: the origin floats at the waterline.
    EXPECT_NEAR(object->Position().y, 0.0f, 0.15f);
    // The height alone could be right by chance while the ship bobs through the waterline; it must
    // also have stopped moving.
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 0.05f);
    const glm::vec3 up = object->Rotation() * glm::vec3(0, 1, 0);
    // The ship's own up axis in world terms: 0.999 allows a lean of about 2.6 degrees.
    EXPECT_GT(up.y, 0.999f) << "no list at rest";
}

TEST_F(ShipPhysicsTest, AStoppedEngineGivesNoThrustAndAStartedOneFollowsTheThrottle) {
    Load(10.0f);
    Helm(1.0f, 0.0f);
    StepSeconds(*engine, 10.0);
    EXPECT_NEAR(physics->ForwardSpeed(), 0.0f, 0.05f) << "the engine has not been started";
    physics->StartEngine();
    StepSeconds(*engine, 10.0);
    EXPECT_GT(physics->ForwardSpeed(), 3.0f);
    EXPECT_TRUE(physics->IsEngineRunning());
}

TEST_F(ShipPhysicsTest, FullThrottleSettlesAtTheShipsTopSpeed) {
    // Two top speeds, so that a result fitting just one setting does not pass. Each gets a new
    // ship whose engine has to be started again. The margin is 3%, about 0.31 for 10.2.
    for (const float top : {10.2f, 13.0f}) {
        Load(top);
        physics->StartEngine();
        Helm(1.0f, 0.0f);
        StepSeconds(*engine, 90.0);
        EXPECT_NEAR(physics->ForwardSpeed(), top, 0.03f * top) << "top speed " << top;
    }
}

TEST_F(ShipPhysicsTest, TheShipCarriesWayWhenTheThrottleComesOff) {
    Load(10.0f);
    physics->StartEngine();
    Helm(1.0f, 0.0f);
    StepSeconds(*engine, 60.0);
    // The limits below are shares of the speed actually reached, so they do not depend on how
    // closely the ship came to its top speed.
    const float cruising = physics->ForwardSpeed();
    Helm(0.0f, 0.0f);
    StepSeconds(*engine, 3.0);
    EXPECT_GT(physics->ForwardSpeed(), 0.5f * cruising) << "a ship does not stop dead";
    StepSeconds(*engine, 120.0);
    EXPECT_LT(physics->ForwardSpeed(), 0.1f * cruising) << "but it does come to rest";
}

TEST_F(ShipPhysicsTest, TheRudderTurnsWithWayToStarboardAndNotAtRest) {
    Load(10.0f);
    physics->StartEngine();
    Helm(0.0f, 1.0f);
    StepSeconds(*engine, 5.0);
    EXPECT_NEAR(std::fabs(body->AngularVelocity().y), 0.0f, 0.01f) << "no way, no turn";
    // The rudder is centred while the ship gathers way, so the heading taken afterwards belongs to
    // a straight course.
    Helm(1.0f, 0.0f);
    StepSeconds(*engine, 40.0);
    const float before = object->Yaw();
    Helm(1.0f, 1.0f);
    StepSeconds(*engine, 5.0);
    float turned = object->Yaw() - before;
    // The heading wraps at 360: turning from 350 to 20 gives -330, and adding 360 gives the true
    // 30. This works because 5 s at 12 degrees a second stays far below a full circle.
    if (turned < 0) {
        turned += 360.0f;
    }
    EXPECT_GT(turned, 30.0f) << "steering +1 turns to starboard: the heading grows";
    EXPECT_LT(turned, 5.0f * 12.0f + 5.0f) << "no faster than the ship's turning rate";
    EXPECT_GT(physics->ForwardSpeed(), 5.0f) << "it keeps way through the turn";
}

TEST_F(ShipPhysicsTest, TheScrewsWashTurnsAShipHeldWithNoWayOnlyGoingAhead) {
    // Held where it is (its bow on a quay): no way at all, only the wash of the screw over the rudder.
    struct Case {
        float wash;
        float throttle;
        float least, most;  // the turning rate after 2 s, degrees a second (starboard positive)
    };
    const Case cases[] = {
        {0.0f, 1.0f, -0.1f, 0.1f},   // without it: no way, no turn
        {1.0f, 1.0f, 8.0f, 12.0f},   // full ahead: the rudder's full effect (less the body's damping)
        {1.0f, 0.5f, 4.0f, 6.5f},    // half ahead, half of it
        {1.0f, 0.0f, -0.1f, 0.1f},   // no thrust, no wash
        {1.0f, -1.0f, -0.1f, 0.1f},  // astern the screw pushes its wash away from the rudder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "wash " << c.wash << ", throttle " << c.throttle);
        Load(10.0f);
        physics->rudderWash = c.wash;
        physics->StartEngine();
        body->SetFreeze(glm::vec3(1.0f, 0.0f, 1.0f), glm::vec3(0.0f));
        Helm(c.throttle, 1.0f);
        StepSeconds(*engine, 2.0);
        EXPECT_NEAR(physics->ForwardSpeed(), 0.0f, 0.01f) << "held";
        const float rate = glm::degrees(body->AngularVelocity().y);
        EXPECT_GE(rate, c.least);
        EXPECT_LE(rate, c.most);
    }
}

TEST_F(ShipPhysicsTest, AsternIsSlowerThanAheadAndTheHelmReverses) {
    Load(10.0f);
    physics->StartEngine();
    Helm(-1.0f, 0.0f);
    StepSeconds(*engine, 60.0);
    const float astern = physics->ForwardSpeed();
    EXPECT_LT(astern, -2.0f);
    EXPECT_GT(astern, -8.0f) << "half the thrust astern";
    const float before = object->Yaw();
    Helm(-1.0f, 1.0f);
    StepSeconds(*engine, 3.0);
    float turned = object->Yaw() - before;
    // The opposite correction to the starboard test, as the expected turn is negative: from 0 back
    // to 350 the difference is 350, which becomes -10.
    if (turned > 180.0f) {
        turned -= 360.0f;
    }
    EXPECT_LT(turned, -3.0f) << "going astern, the same rudder turns the bow the other way";
}

}  // namespace
}  // namespace qs::test
