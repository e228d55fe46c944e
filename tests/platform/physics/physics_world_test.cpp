// The physics world itself: one per engine, made on first use and gone with its engine; gravity; and the
// components' field tables that scene files and the driver use.

#include <limits>

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {
namespace {

using PhysicsWorldTest = PhysicsTest;

// A single dynamic ball at y = 10 with no floor under it, so a drop in its height shows that its
// world was stepped, and a height of exactly 10 shows that it was not.
Json FallingBall() {
    return Json::array({Object("Ball", {0, 10, 0}, Json::array({Body(), Sphere(0.5f)}))});
}

TEST_F(PhysicsWorldTest, EachEngineHasItsOwnWorldMadeOnFirstUse) {
    // Has to come before Load: waking the ball's Rigidbody brings the physics world into being,
    // and this check for null would then fail.
    EXPECT_EQ(engine->FindPhysics(), nullptr) << "no physics until something needs it";
    Load(FallingBall());
    PhysicsWorld* mine = engine->FindPhysics();
    ASSERT_NE(mine, nullptr) << "made when the first body woke";
    EXPECT_EQ(&engine->physics(), mine);
    EXPECT_EQ(&mine->engine(), engine.get());

    // Two rounds, so that the second engine is built after an earlier one has been torn down. The
    // count of 10 in each round shows that a fresh world starts counting from zero.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TempDir otherAssets;
        auto other = MakeEngine({.assetsDir = otherAssets.path()});
        WriteScene(otherAssets.path(), "Physics", FallingBall());
        ASSERT_TRUE(other->LoadSceneNow("Physics"));
        EXPECT_NE(&other->physics(), mine);
        for (int i = 0; i < 10; ++i) {
            // Steps() drives the fixture's engine, so the other one is run here by hand, one fixed
            // step a frame.
            other->Frame(Clock::kFixedStep);
        }
        EXPECT_LT(other->world().FindByPath("/Ball")->Position().y, 10.0f);
        EXPECT_EQ(other->physics().StepCount(), 10);
        // The fixture's engine has loaded its scene but run no frame yet, which is why the count
        // is 0 and the height can be compared exactly.
        EXPECT_EQ(mine->StepCount(), 0) << "stepping one engine leaves the other alone";
        EXPECT_EQ(Find("/Ball").Position().y, 10.0f);
        // `other` goes here with its world; the next round makes a fresh pair.
    }
    // Both other engines are gone by now; the first world must still simulate after their
    // teardown.
    Steps(10);
    EXPECT_LT(Find("/Ball").Position().y, 10.0f);
}

TEST_F(PhysicsWorldTest, GravityCanBeChangedAndNonFiniteGravityIsIgnored) {
    Load(FallingBall());
    EXPECT_EQ(physics().Gravity(), glm::vec3(0, PhysicsWorld::kDefaultGravity, 0));
    physics().SetGravity({0, 0, -2});
    // Only y is NaN, yet the whole vector is refused: z stays at -2 instead of becoming the 0
    // given here.
    physics().SetGravity({0, std::numeric_limits<float>::quiet_NaN(), 0});
    EXPECT_EQ(physics().Gravity(), glm::vec3(0, 0, -2));
    // 50 steps of 0.02 s make one second, so 2 m/s^2 along -z gives -2 m/s. Gravity was changed
    // before the first step, so no downward speed was picked up.
    Steps(50);
    EXPECT_NEAR(BodyOf("/Ball").Velocity().z, -2.0f, 1e-4f);
    EXPECT_NEAR(BodyOf("/Ball").Velocity().y, 0.0f, 1e-6f);
}

TEST_F(PhysicsWorldTest, SceneFilesSetEveryDocumentedField) {
    const Json objects = Json::parse(R"([
      {"name": "Ship", "components": [
        {"type": "Rigidbody", "mass": 3, "isKinematic": true, "useGravity": false, "linearDamping": 0.2,
         "angularDamping": 0.4, "freezePosition": [0, 1, 0], "freezeRotation": [1, 0, 1], "centerOfMass": [0, -1, 0]},
        {"type": "BoxCollider", "size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true},
        {"type": "SphereCollider", "radius": 2},
        {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "axis": 2}]}
    ])");
    Load(objects);
    const Rigidbody& rb = BodyOf("/Ship");
    EXPECT_EQ(rb.mass, 3.0f);
    EXPECT_TRUE(rb.isKinematic);
    EXPECT_FALSE(rb.useGravity);
    // 0.2 and 0.4 have no exact binary form, so these two are compared with a small tolerance; the
    // other numbers are exact in a float.
    EXPECT_FLOAT_EQ(rb.linearDamping, 0.2f);
    EXPECT_FLOAT_EQ(rb.angularDamping, 0.4f);
    EXPECT_EQ(rb.freezePosition, glm::vec3(0, 1, 0));
    EXPECT_EQ(rb.freezeRotation, glm::vec3(1, 0, 1));
    EXPECT_EQ(rb.centerOfMass, glm::vec3(0, -1, 0));
    const auto* box = Find("/Ship").GetComponent<BoxCollider>();
    EXPECT_EQ(box->size, glm::vec3(2, 3, 4));
    EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(Find("/Ship").GetComponent<SphereCollider>()->radius, 2.0f);
    const auto* capsule = Find("/Ship").GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->radius, 0.25f);
    EXPECT_EQ(capsule->height, 3.0f);
    EXPECT_EQ(capsule->axis, 2);

    // An unknown field must fail the load, and the message must name it. LoadSceneNow is called
    // directly because the Load helper asserts success.
    WriteScene(assets.path(), "Bad",
               Json::array({Object("X", {0, 0, 0}, Json::array({Body({{"weight", 1}})}))}));
    std::string error;
    EXPECT_FALSE(engine->LoadSceneNow("Bad", &error));
    EXPECT_NE(error.find("weight"), std::string::npos) << error;
}

}  // namespace
}  // namespace qs::test::physics
