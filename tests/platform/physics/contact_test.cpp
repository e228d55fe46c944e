// Contacts: OnCollisionEnter once per pair that starts touching, on both sides, with the impulse of the
// impact pushing each side away from the other; OnCollisionStay in every step the pair touches, the
// first included, with that step's impulse.

#include <cmath>

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, AnImpactGivesOneCollisionEnterOnBothSidesWithAnImpulseThatGrowsWithSpeed) {
    const float mass = 2.0f;
    Json floor = Floor();
    floor["components"].push_back(Rec());
    // Two balls just above the floor, thrown down at two speeds.
    Load(Json::array(
        {floor, Object("Slow", {0, 0.55f, 0}, Json::array({Body({{"mass", mass}}), Sphere(0.5f), Rec()})),
         Object("Fast", {10, 0.55f, 0}, Json::array({Body({{"mass", mass}}), Sphere(0.5f), Rec()}))}));
    const float slowSpeed = 3.0f;
    const float fastSpeed = 9.0f;
    BodyOf("/Slow").SetVelocity({0, -slowSpeed, 0});
    BodyOf("/Fast").SetVelocity({0, -fastSpeed, 0});
    Steps(10);

    glm::vec3 impulse[2];
    int i = 0;
    for (const auto& [name, speed] : {std::pair{"Slow", slowSpeed}, std::pair{"Fast", fastSpeed}}) {
        SCOPED_TRACE(name);
        const auto hits = HeardBy(name, "Collision");
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].other, "Floor");
        const glm::vec3 j = hits[0].impulse;
        EXPECT_GT(j.y, 0.0f) << "pushes the ball away from the floor";
        EXPECT_NEAR(glm::length(glm::vec3(j.x, 0, j.z)), 0.0f, 1e-3f * j.y);
        // A ball stopped dead by the floor: about its momentum as it arrives after falling the 5 cm gap
        // (plus a little for the step's weight and for pushing it back out of the floor).
        const float arriving = std::sqrt(speed * speed + 2.0f * 9.81f * 0.05f);
        EXPECT_GT(j.y, 0.9f * mass * arriving);
        EXPECT_LT(j.y, 1.3f * mass * arriving);
        impulse[i++] = j;
    }
    EXPECT_GT(glm::length(impulse[1]), 2.0f * glm::length(impulse[0])) << "a harder impact, a bigger impulse";

    const auto floorHits = HeardBy("Floor", "Collision");
    ASSERT_EQ(floorHits.size(), 2u);
    for (const Heard& h : floorHits) {
        ASSERT_TRUE(h.other == "Slow" || h.other == "Fast") << h.other;
        EXPECT_EQ(h.impulse, -impulse[h.other == "Slow" ? 0 : 1]) << "the floor's side, pushed the other way";
    }
    EXPECT_NE(floorHits[0].other, floorHits[1].other);

    // Resting keeps the pair touching: no second enter.
    Steps(100);
    EXPECT_EQ(HeardBy("Slow", "Collision").size(), 1u);
    EXPECT_EQ(HeardBy("Fast", "Collision").size(), 1u);

    // Lifted clear and dropped again: a new contact.
    BodyOf("/Slow").Teleport({0, 3, 0}, glm::quat(1, 0, 0, 0));
    Steps(50);
    EXPECT_EQ(HeardBy("Slow", "Collision").size(), 2u);
}

TEST_F(ContactTest, AContactGoesOnInEveryStepItTouchesFromTheStepItBeganWithThatStepsImpulse) {
    const float mass = 2.0f;
    Json floor = Floor();
    floor["components"].push_back(Rec());
    Load(Json::array(
        {floor, Object("Ball", {0, 0.55f, 0}, Json::array({Body({{"mass", mass}}), Sphere(0.5f), Rec()}))}));
    BodyOf("/Ball").SetVelocity({0, -3, 0});
    Steps(60);
    const auto hits = HeardBy("Ball", "Collision");
    ASSERT_EQ(hits.size(), 1u);
    const auto touching = HeardBy("Ball", "Touching");
    ASSERT_FALSE(touching.empty());
    EXPECT_EQ(touching.front().step, hits[0].step) << "the step of the impact is the first step of contact";
    EXPECT_EQ(touching.front().impulse, hits[0].impulse) << "with the impact's own impulse";
    ASSERT_EQ(touching.size(), static_cast<std::size_t>(60 - hits[0].step + 1)) << "then every step";
    for (std::size_t i = 1; i < touching.size(); ++i) {
        EXPECT_EQ(touching[i].step, touching[i - 1].step + 1);
        EXPECT_EQ(touching[i].other, "Floor");
    }
    // At rest the floor carries the ball's weight: each step's impulse is about m g dt, far below the hit.
    const float weight = mass * 9.81f * static_cast<float>(Clock::kFixedStep);
    EXPECT_NEAR(touching.back().impulse.y, weight, 0.2f * weight);
    EXPECT_GT(hits[0].impulse.y, 10.0f * touching.back().impulse.y);
    const auto floorSide = HeardBy("Floor", "Touching");
    ASSERT_EQ(floorSide.size(), touching.size());
    EXPECT_EQ(floorSide.back().impulse, -touching.back().impulse);

    // Lifted clear: the contact is over, and nothing more comes while the ball is in the air.
    BodyOf("/Ball").Teleport({0, 6, 0}, glm::quat(1, 0, 0, 0));
    Steps(2);
    const std::size_t afterLift = HeardBy("Ball", "Touching").size();
    Steps(10);
    EXPECT_EQ(HeardBy("Ball", "Touching").size(), afterLift);
    EXPECT_LE(afterLift, touching.size() + 1);
}

TEST_F(ContactTest, TwoBodiesEachGetTheImpulseThatPushesThemApart) {
    const Json floating = {{"useGravity", false}};
    Load(Json::array({Object("A", {0, 0, 0}, Json::array({Body(floating), Sphere(0.5f), Rec()})),
                      Object("B", {3, 0, 0}, Json::array({Body(floating), Sphere(0.5f), Rec()}))}));
    BodyOf("/A").SetVelocity({4, 0, 0});
    Steps(40);
    const auto a = HeardBy("A", "Collision");
    const auto b = HeardBy("B", "Collision");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].other, "B");
    EXPECT_EQ(b[0].other, "A");
    EXPECT_LT(a[0].impulse.x, 0.0f) << "A is pushed back";
    EXPECT_GT(b[0].impulse.x, 0.0f) << "B is pushed on";
    EXPECT_EQ(a[0].impulse, -b[0].impulse);
    EXPECT_LE(b[0].impulse.x, 1.0f * 4.0f + 1e-3f) << "no more than A's whole momentum";
    EXPECT_GT(BodyOf("/B").Velocity().x, 1.0f);
    EXPECT_NEAR(BodyOf("/A").Velocity().x + BodyOf("/B").Velocity().x, 4.0f, 1e-3f) << "momentum is kept";
}

TEST_F(ContactTest, TriggersAndStaticPairsMakeNoContacts) {
    Json floor = Floor();
    floor["components"].push_back(Rec());
    Load(Json::array({floor, Object("Zone", {0, 0.5f, 0}, Json::array({Box({2, 2, 2}, true), Rec()})),
                      Object("Crate", {5, 0.5f, 0}, Json::array({Box({1, 1, 1}), Rec()})),
                      Object("Ball", {0, 3, 0}, Json::array({Body(), Sphere(0.5f, true), Rec()}))}));
    Steps(60);
    EXPECT_TRUE(HeardBy("Crate", "Collision").empty()) << "a static crate on the static floor";
    EXPECT_TRUE(HeardBy("Zone", "Collision").empty());
    EXPECT_TRUE(HeardBy("Ball", "Collision").empty()) << "a trigger ball falls through the floor";
    EXPECT_LT(Find("/Ball").Position().y, -1.0f);
}

}  // namespace
}  // namespace qs::test::physics
