// Rigidbody: gravity, velocities, teleporting, axis locks, forces and step listeners, damping, friction,
// kinematic bodies, switching off, fields changed at run time, and non-finite input.

#include <cmath>
#include <functional>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {
namespace {

// Checks the motion of bodies against closed formulas for distance, speed and spin. The tests load
// a small scene, act on a Rigidbody through its methods, its public fields or its object, run
// whole steps and compare the result. Values are read both before the next step, where a change
// must show at once, and after it, where fields and forces take effect. A fixed step is 0.02 s, so
// 50 steps make one second, and the tolerances leave room for the error of stepping. Tests that
// loop over cases load a new scene for each and look their objects up again.
constexpr float kG = 9.81f;
constexpr float kDt = static_cast<float>(Clock::kFixedStep);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// With a radius of 0.5 m, a ball at rest has its centre half a metre above whatever carries it.
Json Ball(const std::string& name, glm::vec3 position, Json bodyFields = Json::object()) {
    return Object(name, position, Json::array({Body(bodyFields), Sphere(0.5f)}));
}

// Without gravity and angular damping, speed and spin stay constant, so the expected values are
// simply rate times time.
const Json kNoGravity = {{"useGravity", false}, {"angularDamping", 0}};

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallsByHalfGTSquaredThenRestsOnAStaticFloor) {
    Load(Json::array({Floor(), Ball("Ball", {0, 10, 0})}));
    Rigidbody& ball = BodyOf("/Ball");
    const int steps = 25;
    Steps(steps);
    const float t = steps * kDt;
    // 25 steps are 0.5 s, so the formula gives 1.23 m. Updating the speed before the position in
    // each step falls about half a step further, g * t * dt / 2 = 0.05 m, which the tolerance of
    // 0.06 covers.
    EXPECT_NEAR(10.0f - Find("/Ball").Position().y, 0.5f * kG * t * t, 0.06f) << "fallen about 1/2 g t^2";
    EXPECT_NEAR(ball.Velocity().y, -kG * t, 0.01f);
    EXPECT_FLOAT_EQ(Find("/Ball").Position().x, 0.0f);

    // Three more seconds are ample: a fall of 9.5 m takes about 1.4 s, and the rest is for
    // settling.
    Steps(150);
    EXPECT_NEAR(Find("/Ball").Position().y, 0.5f, 0.02f) << "resting on the floor's top";
    EXPECT_LT(glm::length(ball.Velocity()), 0.05f);
    EXPECT_EQ(physics().StepCount(), engine->clock().physicsSteps) << "one simulation step per fixed step";
}

TEST_F(RigidbodyTest, SetVelocitiesMoveAndTurnTheBodyByRateTimesTime) {
    const glm::vec3 velocities[] = {{3, 0, -2}, {0, 5, 0}, {-1.5f, 0.5f, 4}};
    Json objects = Json::array();
    for (int i = 0; i < 3; ++i) {
        // The balls start 100 m apart, so none can touch another during the second they move.
        objects.push_back(Ball("B" + std::to_string(i), {100.0f * i, 0, 0}, kNoGravity));
    }
    Load(objects);
    for (int i = 0; i < 3; ++i) {
        BodyOf("/B" + std::to_string(i)).SetVelocity(velocities[i]);
    }
    BodyOf("/B0").SetAngularVelocity({0, 1.0f, 0});
    Steps(50);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 moved = Find("/B" + std::to_string(i)).Position() - glm::vec3(100.0f * i, 0, 0);
        EXPECT_NEAR(glm::distance(moved, velocities[i] * 1.0f), 0.0f, 1e-3f) << "case " << i;
        EXPECT_NEAR(glm::distance(BodyOf("/B" + std::to_string(i)).Velocity(), velocities[i]), 0.0f, 1e-5f);
    }
    EXPECT_NEAR(glm::angle(Find("/B0").Rotation()), 1.0f, 1e-3f) << "1 rad/s for 1 s";
    EXPECT_NEAR(glm::axis(Find("/B0").Rotation()).y, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, TeleportPlacesTheBodyAtRest) {
    Load(Json::array({Ball("Ball", {0, 50, 0})}));
    Rigidbody& ball = BodyOf("/Ball");
    ball.SetVelocity({5, 0, 0});
    ball.SetAngularVelocity({0, 2, 0});
    Steps(10);
    // Makes sure there is motion to lose: 5 m/s sideways and about 2 m/s of falling give roughly
    // 5.4 m/s.
    ASSERT_GT(glm::length(ball.Velocity()), 5.0f);

    const glm::vec3 place(1, 2, 3);
    const glm::quat heading = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    ball.AddForce({1000, 0, 0});  // dropped by the teleport
    ball.Teleport(place, heading);
    EXPECT_EQ(Find("/Ball").Position(), place) << "the object is there at once";
    EXPECT_EQ(ball.Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(ball.AngularVelocity(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::distance(ball.Position(), place), 0.0f, 1e-5f);

    Steps(1);
    // One step of gravity from rest gives -9.81 * 0.02 = -0.196 m/s; any fall speed kept from
    // before the teleport would add to it.
    EXPECT_NEAR(ball.Velocity().y, -kG * kDt, 1e-4f) << "falls from rest";
    EXPECT_NEAR(ball.Velocity().x, 0.0f, 1e-6f) << "neither the old velocity nor the dropped force is left";
    EXPECT_NEAR(Find("/Ball").Position().x, place.x, 1e-5f);
    // The absolute value is needed because a quaternion and its negative stand for the same
    // rotation.
    EXPECT_NEAR(std::abs(glm::dot(Find("/Ball").Rotation(), heading)), 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, FreezePositionHoldsTheLockedAxisAndLeavesTheOthersFree) {
    Load(Json::array({Ball("Ball", {0, 5, 0}, {{"freezePosition", Json::array({0, 1, 0})}})}));
    Rigidbody& ball = BodyOf("/Ball");
    ball.SetVelocity({2, 3, 0});
    EXPECT_EQ(ball.Velocity(), glm::vec3(2, 0, 0)) << "a locked axis takes no velocity";
    Steps(50);
    EXPECT_NEAR(Find("/Ball").Position().y, 5.0f, 1e-5f) << "gravity does not move a locked axis";
    EXPECT_NEAR(Find("/Ball").Position().x, 2.0f, 1e-3f);

    // The field written at run time (as the driver does) takes effect at the next step.
    ball.freezePosition = glm::vec3(0.0f);
    Steps(10);
    // Ten steps are 0.2 s, a fall of 0.196 m by the formula; the check asks for nine tenths of it,
    // 0.177 m.
    EXPECT_LT(Find("/Ball").Position().y, 5.0f - 0.5f * kG * 0.2f * 0.2f * 0.9f);
}

TEST_F(RigidbodyTest, FreezeRotationKeepsTheBodyUprightUnderAnOffCentreForce) {
    struct Case {
        const char* name;
        Json freezeRotation;
        bool upright;
    };
    const Case cases[] = {{"free", Json::array({0, 0, 0}), false},
                          {"x and z locked", Json::array({1, 0, 1}), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so the lock of one case does not reach the shared constant or the next
        // case.
        Json fields = kNoGravity;
        fields["freezeRotation"] = c.freezeRotation;
        // A tall box pushed sideways at its top.
        Load(Json::array({Object("Mast", {0, 0, 0},
                                 Json::array({Body(fields),
                                              Box({1, 2, 1}),
                                              {{"type", "Pusher"},
                                               {"force", Json::array({20, 0, 0})},
                                               {"offset", Json::array({0, 1, 0})}}}))}));
        Steps(25);
        // The height of the body's own up axis is the cosine of its tilt: 1 is upright, and below
        // 0.99 means leaning more than about 8 degrees. The push along x at the top turns the box
        // about z, one of the two locked axes.
        const float upY = (Find("/Mast").Rotation() * glm::vec3(0, 1, 0)).y;
        if (c.upright) {
            EXPECT_GT(upY, 0.99999f);
            EXPECT_NEAR(glm::length(BodyOf("/Mast").AngularVelocity()), 0.0f, 1e-5f);
        } else {
            EXPECT_LT(upY, 0.99f) << "the same push tips a free body";
        }
        EXPECT_GT(Find("/Mast").Position().x, 0.1f) << "and moves it either way";
    }
}

TEST_F(RigidbodyTest, FreezingEverythingAtRunTimeHoldsTheBodyUntilReleased) {
    Load(Json::array({Ball("Ball", {0, 50, 0})}));
    Rigidbody& ball = BodyOf("/Ball");
    Steps(10);
    // Unlike a write to the freeze fields, which waits for the next step, this call stops the body
    // before any step runs, so the position read below is the one it must keep.
    ball.SetFreeze({1, 1, 1}, {1, 1, 1});
    EXPECT_EQ(ball.Velocity(), glm::vec3(0.0f)) << "stops at once";
    const glm::vec3 held = Find("/Ball").Position();
    ball.AddForce({0, 500, 0});
    Steps(20);
    // Compared exactly: neither gravity nor the upward force may shift a fully locked body by even
    // a rounding error.
    EXPECT_EQ(Find("/Ball").Position(), held);

    ball.SetFreeze({0, 0, 0}, {0, 0, 0});
    Steps(5);
    EXPECT_LT(Find("/Ball").Position().y, held.y);
}

TEST_F(RigidbodyTest, ForcesApplyToTheNextStepOnlyAndStepListenersPushInsideEveryStep) {
    Json pushed = Ball("Pushed", {0, 0, 0}, {{"useGravity", false}, {"mass", 2}});
    pushed["components"].push_back({{"type", "Pusher"}, {"force", Json::array({4, 0, 0})}});
    Load(Json::array(
        {Ball("Kicked", {50, 0, 0}, {{"useGravity", false}, {"mass", 2}, {"angularDamping", 0}}), pushed}));
    Rigidbody& kicked = BodyOf("/Kicked");

    // Two forces of 10 N on 2 kg give 20 / 2 * 0.02 = 0.2 m/s after one step. Had they lasted, the
    // five steps that follow would add another 1 m/s.
    kicked.AddForce({10, 0, 0});
    kicked.AddForce({10, 0, 0});
    Steps(1);
    EXPECT_NEAR(kicked.Velocity().x, 20.0f / 2.0f * kDt, 1e-5f) << "forces add up for one step";
    Steps(5);
    EXPECT_NEAR(kicked.Velocity().x, 20.0f / 2.0f * kDt, 1e-5f) << "and are then gone";

    kicked.AddTorque({0, 3, 0});
    Steps(1);
    const float spin = kicked.AngularVelocity().y;
    EXPECT_GT(spin, 0.0f);
    Steps(3);
    // The spin is compared with itself, so the test needs no moment of inertia. It can stay
    // constant only because this ball is loaded with no angular damping.
    EXPECT_NEAR(kicked.AngularVelocity().y, spin, 1e-3f * spin) << "a torque too acts for one step";

    Rigidbody& body = BodyOf("/Pushed");
    auto* pusher = Find("/Pushed").GetComponent<Pusher>();
    // Ten steps have run by now (1 + 5 + 1 + 3), so 4 N on 2 kg have built up 2 * 10 * 0.02 = 0.4
    // m/s.
    EXPECT_NEAR(body.Velocity().x, 4.0f / 2.0f * (engine->clock().physicsSteps * kDt), 1e-4f)
        << "the listener pushed in every step: a = F / m";
    pusher->SetEnabled(false);
    const float before = body.Velocity().x;
    Steps(5);
    EXPECT_FLOAT_EQ(body.Velocity().x, before) << "a disabled owner's listener does not run";
    pusher->SetEnabled(true);
    Steps(5);
    // Five more pushes add 0.2 m/s. A listener registered twice by the switching on would add 0.4.
    EXPECT_NEAR(body.Velocity().x, before + 4.0f / 2.0f * 5 * kDt, 1e-4f);
    engine->world().Destroy(pusher);
    Steps(1);  // the component goes at the end of this frame
    // Read only after that frame, since its step may still have pushed the body.
    const float after = body.Velocity().x;
    Steps(5);
    EXPECT_FLOAT_EQ(body.Velocity().x, after) << "dropped with its owner";
}

TEST_F(RigidbodyTest, DampingDividesTheSpeedEachStepAsDocumented) {
    Load(Json::array({Ball("Ball", {0, 0, 0}, {{"useGravity", false}, {"linearDamping", 0.5}})}));
    BodyOf("/Ball").SetVelocity({10, 0, 0});
    const int steps = 50;
    Steps(steps);
    // Each step divides the speed by 1 + 0.5 * 0.02 = 1.01, which leaves 10 / 1.01^50 = 6.08 m/s
    // after a second. Exponential decay would leave 6.065, outside the tolerance of 0.006, so the
    // test tells the two formulas apart.
    const float expected = 10.0f / std::pow(1.0f + 0.5f * kDt, static_cast<float>(steps));
    EXPECT_NEAR(BodyOf("/Ball").Velocity().x, expected, 1e-3f * expected);
}

TEST_F(RigidbodyTest, GameCodeMovingADynamicObjectMovesItsBodyAndKeepsItsVelocity) {
    Load(Json::array({Ball("Ball", {0, 0, 0}, kNoGravity)}));
    BodyOf("/Ball").SetVelocity({3, 0, 0});
    Steps(5);
    Find("/Ball").SetPosition({0, 10, 0});
    Steps(1);
    // The 0.3 m travelled before the move are gone, and one step at 3 m/s adds 0.06 m from the new
    // place. Teleport, by contrast, would have left the body at rest.
    EXPECT_NEAR(glm::distance(Find("/Ball").Position(), glm::vec3(3 * kDt, 10, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(BodyOf("/Ball").Velocity(), glm::vec3(3, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsObjectCarriesWhatRestsOnItAndIsNeverPushed) {
    Load(Json::array(
        {Object("Lift", {0, 0, 0}, Json::array({Body({{"isKinematic", true}}), Box({4, 0.2f, 4})})),
         Ball("Ball", {0, 1, 0})}));
    Steps(75);
    EXPECT_EQ(Find("/Lift").Position(), glm::vec3(0.0f)) << "neither gravity nor the ball moves it";
    const float resting = Find("/Ball").Position().y;
    // The plate is 0.2 m thick and centred at 0, so its top is at 0.1 and the ball's centre 0.5
    // above that.
    EXPECT_NEAR(resting, 0.6f, 0.03f) << "the ball rests on it";

    for (int i = 0; i < 50; ++i) {
        // Moves 0.02 m before each step of 0.02 s, which makes 1 m/s and ends at y = 1. The steps
        // must alternate with the moves, as the body's velocity comes from the distance between
        // them.
        Find("/Lift").SetPosition({0, (i + 1) * 0.02f, 0});
        Steps(1);
    }
    EXPECT_NEAR(BodyOf("/Lift").Velocity().y, 1.0f, 1e-3f) << "its velocity is that of its moves";
    // The lift stops dead while the ball still rises at 1 m/s. It can fly up at most about 5 cm
    // and is back after roughly 0.2 s, the ten steps given here.
    Steps(10);
    EXPECT_NEAR(Find("/Ball").Position().y, resting + 1.0f, 0.05f) << "carried up with it";
}

TEST_F(RigidbodyTest, SwitchedOffBodiesLeaveTheSimulationAndComeBackWithTheirVelocity) {
    Load(Json::array({Ball("Ball", {0, 0, 0}, kNoGravity)}));
    Rigidbody& ball = BodyOf("/Ball");
    ball.SetVelocity({2, 0, 0});
    Steps(10);
    EXPECT_EQ(physics().BodyCount(), 1);
    Find("/Ball").SetActive(false);
    EXPECT_FALSE(ball.IsSimulated());
    const float x = Find("/Ball").Position().x;
    Steps(20);
    EXPECT_FLOAT_EQ(Find("/Ball").Position().x, x);
    // The body count is read after further steps, while IsSimulated already answers right after
    // the switch.
    EXPECT_EQ(physics().BodyCount(), 0);

    Find("/Ball").SetActive(true);
    EXPECT_TRUE(ball.IsSimulated());
    EXPECT_NEAR(ball.Velocity().x, 2.0f, 1e-6f);
    Steps(10);
    // Moves on from where it stopped: 2 m/s for ten steps is 0.4 m, with nothing added for the 20
    // steps it was off.
    EXPECT_NEAR(Find("/Ball").Position().x, x + 2.0f * 10 * kDt, 1e-4f);

    ball.SetEnabled(false);
    Steps(10);
    EXPECT_NEAR(Find("/Ball").Position().x, x + 2.0f * 10 * kDt, 1e-4f) << "a disabled component likewise";
}

TEST_F(RigidbodyTest, FieldsWrittenAtRunTimeTakeEffectAtTheNextStep) {
    struct Case {
        const char* name;
        Json fields;
        std::function<void(Rigidbody&)> change;
    };
    const Case cases[] = {
        {"gravity switched on", {{"useGravity", false}}, [](Rigidbody& rb) { rb.useGravity = true; }},
        {"kinematic switched off", {{"isKinematic", true}}, [](Rigidbody& rb) { rb.isKinematic = false; }},
        {"unlocked",
         {{"freezePosition", Json::array({1, 1, 1})}},
         [](Rigidbody& rb) { rb.freezePosition = glm::vec3(0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Json::array({Ball("Ball", {0, 10, 0}, c.fields)}));
        Steps(10);
        // Each case starts from a body that its loaded field holds still, so the later fall can
        // come only from the change.
        EXPECT_FLOAT_EQ(Find("/Ball").Position().y, 10.0f) << "held as loaded";
        c.change(BodyOf("/Ball"));
        Steps(10);
        // Ten steps fall about 0.2 m; half of that is enough to show the body is free.
        EXPECT_LT(Find("/Ball").Position().y, 10.0f - 0.1f) << "falls after the change";
    }
}

TEST_F(RigidbodyTest, ABodySlidingOnTheFloorIsSlowedByBothSidesFriction) {
    // A contact's friction is the product of both sides': the static floor's 0.5 and the body's own.
    struct Case {
        float friction;
        float speedAfter;  // m/s, one second after sliding off at 3 m/s
    };
    // Sliding slows by friction * g. With 0.5 on both sides that is 0.25 * 9.81 = 2.45 m/s each
    // second, leaving 0.55 m/s, so the block is still moving when measured. A body friction of 0.1
    // leaves 2.51, and 0 makes the product zero whatever the floor has.
    const Case cases[] = {{0.5f, 3.0f - 0.25f * kG}, {0.1f, 3.0f - 0.05f * kG}, {0.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "friction " << c.friction);
        Load(Json::array({Floor(), Object("Block", {0, 0.5f, 0},
                                          Json::array({Body({{"friction", c.friction}}), Box({1, 1, 1})}))}));
        Steps(25);  // resting on the floor
        Rigidbody& block = BodyOf("/Block");
        block.SetVelocity({3, 0, 0});
        Steps(50);
        EXPECT_NEAR(block.Velocity().x, c.speedAfter, 0.15f);
    }
    // Changed at run time, it holds from the next step.
    Load(Json::array({Floor(), Object("Block", {0, 0.5f, 0}, Json::array({Body(), Box({1, 1, 1})}))}));
    Steps(25);
    Rigidbody& block = BodyOf("/Block");
    // Written after the block has settled on the floor, so the contact already exists when its
    // friction changes.
    block.friction = 0.0f;
    block.SetVelocity({3, 0, 0});
    Steps(50);
    EXPECT_NEAR(block.Velocity().x, 3.0f, 0.15f);
}

TEST_F(RigidbodyTest, NonFiniteInputIsIgnored) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&, GameObject&)> act;
    };
    const glm::vec3 nan(kNaN, 0, 0);
    const glm::vec3 inf(0, kInf, 0);
    const Case cases[] = {
        {"force", [&](Rigidbody& rb, GameObject&) { rb.AddForce(nan); }},
        {"infinite force", [&](Rigidbody& rb, GameObject&) { rb.AddForce(inf); }},
        {"force at a point",
         [&](Rigidbody& rb, GameObject&) {
             // The force is finite and only the point is not. The whole call must be dropped, or
             // the ball would speed up.
             rb.AddForceAtPosition({1, 0, 0}, nan);
         }},
        {"torque", [&](Rigidbody& rb, GameObject&) { rb.AddTorque(inf); }},
        {"velocity", [&](Rigidbody& rb, GameObject&) { rb.SetVelocity(nan); }},
        {"turning rate", [&](Rigidbody& rb, GameObject&) { rb.SetAngularVelocity(inf); }},
        {"teleport", [&](Rigidbody& rb, GameObject&) { rb.Teleport(nan, glm::quat(1, 0, 0, 0)); }},
        {"teleport rotation",
         [&](Rigidbody& rb, GameObject&) {
             // The place is valid but is not where the ball is by then (x = 0.1), so a teleport
             // that dropped only the rotation would show in the final position.
             rb.Teleport({0, 0, 0}, glm::quat(kNaN, 0, 0, 0));
         }},
        {"object moved", [&](Rigidbody&, GameObject& o) { o.SetPosition(inf); }},
        {"mass", [&](Rigidbody& rb, GameObject&) { rb.mass = kNaN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Json::array({Ball("Ball", {0, 0, 0}, kNoGravity)}));
        Rigidbody& ball = BodyOf("/Ball");
        ball.SetVelocity({1, 0, 0});
        Steps(5);
        c.act(ball, Find("/Ball"));
        Steps(5);
        // Five steps before the bad input and five after, at 1 m/s, give 0.2 m: the same as if
        // nothing had been called.
        EXPECT_NEAR(glm::distance(Find("/Ball").Position(), glm::vec3(10 * kDt, 0, 0)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(ball.Velocity(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    }
}

// The speed along the body's forward axis is remembered between changes; every way game code changes the
// body's velocity or turn shows in it at once, before any step, for a simulated body and an ambient one.
TEST_F(RigidbodyTest, ForwardSpeedFollowsEveryChangeAtOnce) {
    Load(Json::array({Ball("Ship", {0, 0, 0}, kNoGravity),
                      Ball("Boat", {50, 0, 0}, {{"useGravity", false}, {"ambient", true}})}));
    Steps(1);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    for (const char* path : {"/Ship", "/Boat"}) {
        SCOPED_TRACE(path);
        Rigidbody& body = BodyOf(path);
        GameObject& object = Find(path);
        // Works the speed out afresh from velocity and rotation, forward being the body's +z, as a
        // check on the remembered value.
        const auto along = [&] { return glm::dot(body.Velocity(), body.Rotation() * glm::vec3(0, 0, 1)); };
        body.SetVelocity({0, 0, 4});
        EXPECT_EQ(body.ForwardSpeed(), along());
        EXPECT_FLOAT_EQ(body.ForwardSpeed(), 4.0f);
        body.SetVelocity({0, 0, -2});
        EXPECT_FLOAT_EQ(body.ForwardSpeed(), -2.0f) << "a new velocity, no step between";
        body.SetVelocity({3, 0, 0});
        EXPECT_NEAR(body.ForwardSpeed(), 0.0f, 1e-6f);
        // Turns each body by a different route. Teleport also stops the ship, so its velocity is
        // set again; the boat is turned through its object and keeps the 3 m/s it had. A quarter
        // turn about y takes +z to +x, so the sideways speed becomes forward speed.
        if (std::string(path) == "/Ship") {
            body.Teleport(object.Position(), quarter);
            body.SetVelocity({3, 0, 0});
        } else {
            object.SetRotation(quarter);
        }
        EXPECT_NEAR(body.ForwardSpeed(), 3.0f, 1e-5f) << "turned to face along x";
        EXPECT_EQ(body.ForwardSpeed(), along());
        Steps(3);
        EXPECT_EQ(body.ForwardSpeed(), along()) << "and after steps";
    }
}

}  // namespace
}  // namespace qs::test::physics
