// Ambient bodies (background traffic): carried along their velocity alone, step by step; they push the
// dynamic bodies they meet and are never pushed; statics, kinematic and other ambient bodies and triggers
// never meet them; game code may move or turn them and they go on from there.

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {
namespace {

// Loads small scenes from JSON, runs them a counted number of fixed steps and compares each
// ambient body's place with velocity times step length, worked out here. Velocities, poses and
// switches are set between steps, and the next step acts on them. Where contacts matter, the
// objects carry a recorder, and the tests ask it who met whom. The scenes put ambient bodies
// against a dynamic ship, then against a pier, a lift, a trigger and each other.
constexpr float kDt = static_cast<float>(Clock::kFixedStep);

// The recorder is part of each boat so that a test can also prove that a boat heard nothing.
// Components in extra go after the three standard ones.
Json Boat(const std::string& name, glm::vec3 position, Json extra = Json::array()) {
    Json components = Json::array({Body({{"ambient", true}, {"mass", 50000}}), Box({4, 2, 10}), Rec()});
    for (const Json& c : extra) {
        components.push_back(c);
    }
    return Object(name, position, components);
}

using AmbientTest = PhysicsTest;

TEST_F(AmbientTest, EachStepCarriesItExactlyAlongItsVelocityWhateverElseActsOnIt) {
    // Gravity on, a push inside every step, a turning rate and damping: none of them moves it.
    Json pusher = {{"type", "Pusher"}, {"force", Vec({1e7f, 1e7f, 0})}, {"offset", Vec({0, 0, 5})}};
    Load(Json::array(
        {Object("Boat", {10, 0, 0},
                Json::array({Body({{"ambient", true}, {"useGravity", true}, {"linearDamping", 5}}),
                             Box({4, 2, 10}), pusher}))}));
    Rigidbody& boat = BodyOf("/Boat");
    const glm::vec3 velocity(3.0f, 0.0f, -1.5f);
    boat.SetVelocity(velocity);
    boat.SetAngularVelocity({0, 2, 0});
    boat.AddTorque({0, 1e9f, 0});
    glm::vec3 expected(10, 0, 0);
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // Adding up step by step repeats the same float rounding as the simulation, which is why
        // exact equality can be asked for. The tests that multiply by a step count need a
        // tolerance instead.
        expected += velocity * kDt;
        ASSERT_EQ(Find("/Boat").Position(), expected) << "step " << i;
    }
    EXPECT_EQ(boat.Velocity(), velocity) << "reads back exactly as set";
    // The turning rate of 2 set above is not kept: it reads back as zero.
    EXPECT_EQ(boat.AngularVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(Find("/Boat").Rotation(), glm::quat(1, 0, 0, 0)) << "it never turns by itself";
}

TEST_F(AmbientTest, ItPushesADynamicBodyAsideAndKeepsItsCourseBothHearingTheContact) {
    Load(Json::array(
        {Boat("Boat", {0, 0, 0}),
         Object("Ship", {0, 0, 12},
                Json::array({Body({{"useGravity", false}, {"mass", 500000}}), Box({4, 2, 10}), Rec()}))}));
    // Both boxes are 10 long, so the gap is 12 - 5 - 5 = 2 m and the boat closes it in 0.4 s.
    BodyOf("/Boat").SetVelocity({0, 0, 5});
    Steps(60);
    EXPECT_NEAR(Find("/Boat").Position().z, 60 * kDt * 5.0f, 1e-4f) << "a heavier ship does not slow it";
    EXPECT_EQ(Find("/Boat").Position().x, 0.0f);
    EXPECT_GT(BodyOf("/Ship").Velocity().z, 4.5f) << "the ship is shoved ahead of it";
    ASSERT_EQ(HeardBy("Ship", "Collision").size(), 1u);
    ASSERT_EQ(HeardBy("Boat", "Collision").size(), 1u);
    EXPECT_GT(HeardBy("Ship", "Collision")[0].impulse.z, 0.0f) << "pushed away from the boat";
}

TEST_F(AmbientTest, StaticsKinematicsOtherAmbientBodiesAndTriggersNeverMeetIt) {
    Load(Json::array({
        Boat("Boat", {0, 0, 0}),
        Boat("Oncoming", {0, 0, 40}),
        Object("Pier", {0, 0, 20}, Json::array({Box({20, 4, 2}), Rec()})),
        Object("Lift", {0, 0, 28}, Json::array({Body({{"isKinematic", true}}), Box({20, 4, 2}), Rec()})),
        Object("Lane", {0, 0, 20}, Json::array({Box({40, 10, 60}, true), Rec()})),
    }));
    // At 8 m/s each, the two boats start 40 m apart and meet after 2.5 s at z 20, right inside the
    // pier. The lane reaches from z -10 to 50, so both boats begin inside it.
    BodyOf("/Boat").SetVelocity({0, 0, 8});
    BodyOf("/Oncoming").SetVelocity({0, 0, -8});
    Steps(300);
    EXPECT_NEAR(Find("/Boat").Position().z, 300 * kDt * 8.0f, 1e-3f) << "straight through everything";
    EXPECT_NEAR(Find("/Oncoming").Position().z, 40.0f - 300 * kDt * 8.0f, 1e-3f);
    // A contact can be recorded from either side, so both the listener and the other party are
    // checked.
    for (const Heard& h : heard()) {
        EXPECT_TRUE(h.who != "Boat" && h.who != "Oncoming" && h.other != "Boat" && h.other != "Oncoming")
            << h.who << " " << h.what << " " << h.other << " in step " << h.step;
    }
    // This shows that the trigger works, so its silence about the boats means something.
    EXPECT_FALSE(HeardBy("Lane", "Enter").empty()) << "the lane does notice the kinematic lift";

    // The same lane notices a dynamic body at once.
    heard().clear();
    Load(Json::array(
        {Object("Lane", {0, 0, 20}, Json::array({Box({40, 10, 60}, true), Rec()})),
         Object("Ship", {0, 0, 20}, Json::array({Body({{"useGravity", false}}), Box({4, 2, 10})}))}));
    Steps(1);
    EXPECT_EQ(HeardBy("Lane", "Enter").size(), 1u);
}

TEST_F(AmbientTest, GameCodeMovingOrTurningItTakesEffectAndItGoesOnFromThere) {
    Load(Json::array({Boat("Boat", {0, 0, 0})}));
    Rigidbody& boat = BodyOf("/Boat");
    boat.SetVelocity({0, 0, 10});
    Steps(10);
    const glm::quat east = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Find("/Boat").SetPosition({50, 0, 50});
    Find("/Boat").SetRotation(east);
    // Velocity is in world space: the boat goes along world x whatever its own rotation is.
    boat.SetVelocity({10, 0, 0});
    Steps(1);
    EXPECT_EQ(Find("/Boat").Position(), glm::vec3(50, 0, 50) + glm::vec3(10, 0, 0) * kDt);
    EXPECT_EQ(Find("/Boat").Rotation(), east) << "the turn is kept as made";

    boat.Teleport({-5, 0, -5}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(boat.Velocity(), glm::vec3(0.0f)) << "placed at rest";
    Steps(5);
    // Exact again, since a velocity of zero adds nothing in five steps.
    EXPECT_EQ(Find("/Boat").Position(), glm::vec3(-5, 0, -5));
}

TEST_F(AmbientTest, SwitchingAmbientOffOrOnHandsTheVelocityOverAndLockedAxesStayStill) {
    Load(Json::array({Boat("Boat", {0, 0, 0})}));
    Rigidbody& boat = BodyOf("/Boat");
    // The first vector locks position axes and the second rotation axes. With y locked, the 7 set
    // next is dropped and the 2 along x stays.
    boat.SetFreeze({0, 1, 0}, {0, 0, 0});
    boat.SetVelocity({2, 7, 0});
    EXPECT_EQ(boat.Velocity(), glm::vec3(2, 0, 0)) << "a locked axis keeps no speed";
    Steps(10);
    EXPECT_FLOAT_EQ(Find("/Boat").Position().x, 10 * kDt * 2.0f);
    EXPECT_EQ(Find("/Boat").Position().y, 0.0f);

    // The field is plain data; the step below turns the body dynamic and hands it the velocity.
    boat.ambient = false;
    // The y lock has to go as well, or the body could not fall.
    boat.SetFreeze({0, 0, 0}, {0, 0, 0});
    Steps(1);
    EXPECT_NEAR(boat.Velocity().x, 2.0f, 1e-4f) << "a dynamic body now, going on at the same speed";
    Steps(25);
    EXPECT_LT(boat.Velocity().y, -4.0f) << "and falling";

    boat.ambient = true;
    Steps(1);
    // Read after the step that made it ambient, so it holds the falling speed gained while
    // dynamic. From here the boat keeps sinking at that constant rate, as gravity no longer adds
    // to it.
    const glm::vec3 taken = boat.Velocity();
    EXPECT_NEAR(taken.x, 2.0f, 1e-3f);
    const glm::vec3 before = Find("/Boat").Position();
    Steps(10);
    EXPECT_EQ(boat.Velocity(), taken) << "kept as it was when it became ambient";
    EXPECT_LT(glm::distance(Find("/Boat").Position(), before + taken * (10 * kDt)), 1e-4f);
}

}  // namespace
}  // namespace qs::test::physics
