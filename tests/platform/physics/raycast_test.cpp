// Raycasts: the nearest solid along the ray, triggers and switched-off colliders ignored, a body's child
// colliders told apart, and no hit for bad rays.

#include <limits>

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {
namespace {

using RaycastTest = PhysicsTest;

// Along +x from the origin: a trigger at 5, a solid box at 10 and another at 20, each 1 m.
Json Row() {
    // Far is listed before Near on purpose: a raycast that returned the first solid it came to in
    // scene order, not the nearest one, would fail. The solid boxes' near faces are at x = 19.5
    // and x = 9.5.
    return Json::array({Object("Zone", {5, 0, 0}, Json::array({Box({1, 1, 1}, true)})),
                        Object("Far", {20, 0, 0}, Json::array({Box({1, 1, 1})})),
                        Object("Near", {10, 0, 0}, Json::array({Box({1, 1, 1})}))});
}

TEST_F(RaycastTest, HitsTheNearestSolidAndIgnoresTriggers) {
    Load(Row());
    // The direction has length 2 to show that distance is in metres: counted in lengths of the
    // direction, the face at 9.5 would come out as 4.75.
    const auto hit = physics().Raycast({0, 0, 0}, {2, 0, 0}, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &Find("/Near"));
    EXPECT_EQ(hit->collider, Find("/Near").GetComponent<BoxCollider>());
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->point, glm::vec3(9.5f, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);

    // No step runs between switching off and casting again, so the change has to reach raycasts at
    // once.
    Find("/Near").SetActive(false);
    const auto past = physics().Raycast({0, 0, 0}, {1, 0, 0}, 100.0f);
    ASSERT_TRUE(past.has_value());
    EXPECT_EQ(past->object, &Find("/Far")) << "a switched-off collider is not hit";
}

TEST_F(RaycastTest, BadOrShortRaysHitNothing) {
    Load(Row());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        bool hits;
    };
    // The first two lengths bracket the face at 9.5. The 9.4 m ray also passes right through the
    // trigger at 5, so its miss covers triggers too. Infinity counts as a valid length, NaN does
    // not.
    const Case cases[] = {
        {"reaching the box", {0, 0, 0}, {1, 0, 0}, 9.6f, true},
        {"stopping short of it", {0, 0, 0}, {1, 0, 0}, 9.4f, false},
        {"no end to it", {0, 0, 0}, {1, 0, 0}, inf, true},
        {"pointing away", {0, 0, 0}, {-1, 0, 0}, 100.0f, false},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100.0f, false},
        {"NaN direction", {0, 0, 0}, {nan, 0, 0}, 100.0f, false},
        {"NaN origin", {nan, 0, 0}, {1, 0, 0}, 100.0f, false},
        {"NaN distance", {0, 0, 0}, {1, 0, 0}, nan, false},
        {"zero distance", {0, 0, 0}, {1, 0, 0}, 0.0f, false},
        {"negative distance", {0, 0, 0}, {1, 0, 0}, -10.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(physics().Raycast(c.origin, c.direction, c.maxDistance).has_value(), c.hits) << c.name;
    }
}

TEST_F(RaycastTest, TellsABodysChildCollidersApartWhereverTheBodyHasGone) {
    // The only Rigidbody is on Ship and the children carry just colliders, so a hit has to be
    // traced to the collider's own object and not to the body's.
    Load(Json::array(
        {Object("Ship", {0, 10, 0}, Json::array({Body()}),
                Json::array({Object("Bow", {0, 0, 2}, Json::array({Box({1, 1, 1})})),
                             Object("Stern", {0, 0, -2}, Json::array({Sphere(0.5f)})),
                             Object("Sensor", {0, 0, 4}, Json::array({Box({1, 1, 1}, true)}))}))}));
    Steps(20);
    const float y = Find("/Ship").Position().y;
    // Guards the casts below: colliders left behind at y = 10 would reach down only to 9.5, so a
    // ray below that height can hit them only if they moved with the body.
    ASSERT_LT(y, 9.5f) << "it has been falling";
    const auto bow = physics().Raycast({0, y, 10}, {0, 0, -1}, 50.0f);
    ASSERT_TRUE(bow.has_value());
    EXPECT_EQ(bow->object, &Find("/Ship/Bow")) << "the sensor in front is a trigger";
    // The ray starts at z = 10 and Bow's front face is at z = 2 + 0.5, which leaves 7.5 m.
    // Stopping at the sensor would give 5.5 m.
    EXPECT_NEAR(bow->distance, 10.0f - 2.5f, 1e-3f);
    const auto stern = physics().Raycast({0, y, -10}, {0, 0, 1}, 50.0f);
    ASSERT_TRUE(stern.has_value());
    EXPECT_EQ(stern->object, &Find("/Ship/Stern"));
    // The mirror image from behind: the sphere's surface is at z = -2.5, again 7.5 m away.
    EXPECT_NEAR(stern->distance, 10.0f - 2.5f, 1e-3f);
}

}  // namespace
}  // namespace qs::test::physics
