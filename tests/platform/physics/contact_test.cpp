// Contacts: OnCollisionEnter once per pair that starts touching, on both sides, with the impulse of the
// impact pushing each side away from the other.

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, AnImpactGivesOneCollisionEnterOnBothSidesWithAnImpulseThatGrowsWithSpeed) {
    const float mass = 2.0f;
    const Json falling = {{"useGravity", false}, {"mass", mass}};
    Json floor = Floor();
    floor["components"].push_back(Rec());
    Load(Json::array({floor, Object("Slow", {0, 1, 0}, Json::array({Body(falling), Sphere(0.5f), Rec()})),
                      Object("Fast", {10, 1, 0}, Json::array({Body(falling), Sphere(0.5f), Rec()}))}));
    const float slowSpeed = 3.0f;
    const float fastSpeed = 9.0f;
    BodyOf("/Slow").SetVelocity({0, -slowSpeed, 0});
    BodyOf("/Fast").SetVelocity({0, -fastSpeed, 0});
    Steps(40);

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
        // A ball stopped dead by the floor: about its momentum (the contact may start a little early).
        EXPECT_GT(j.y, 0.8f * mass * speed);
        EXPECT_LT(j.y, 1.2f * mass * speed);
        impulse[i++] = j;
    }
    EXPECT_GT(glm::length(impulse[1]), 2.0f * glm::length(impulse[0])) << "a harder impact, a bigger impulse";

    const auto floorHits = HeardBy("Floor", "Collision");
    ASSERT_EQ(floorHits.size(), 2u);
    EXPECT_EQ(floorHits[0].other, "Slow");
    EXPECT_EQ(floorHits[1].other, "Fast");
    EXPECT_EQ(floorHits[0].impulse, -impulse[0]) << "the floor's side, pushed the other way";
    EXPECT_EQ(floorHits[1].impulse, -impulse[1]);

    // Resting under gravity keeps the pair touching: no second enter.
    BodyOf("/Slow").useGravity = true;
    BodyOf("/Fast").useGravity = true;
    Steps(100);
    EXPECT_EQ(HeardBy("Slow", "Collision").size(), 1u);
    EXPECT_EQ(HeardBy("Fast", "Collision").size(), 1u);

    // Lifted clear and dropped again: a new contact.
    BodyOf("/Slow").Teleport({0, 3, 0}, glm::quat(1, 0, 0, 0));
    Steps(50);
    EXPECT_EQ(HeardBy("Slow", "Collision").size(), 2u);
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
    EXPECT_LT(Find("/Ball").Position().y, -5.0f);
}

}  // namespace
}  // namespace qs::test::physics
