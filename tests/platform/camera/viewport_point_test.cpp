// Where a camera sees a point: in its own frame (right, up, ahead) and across a view of a given shape,
// from the lower left corner, as the 3D view draws it (the renderer's test holds the two together).

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/camera.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(CameraViewport, PointsAheadBesideAboveAndBehindLandWhereTheViewShowsThem) {
    auto engine = MakeEngine();
    GameObject* eye = engine->world().CreateObject("Eye");
    eye->SetPosition({10.0f, 5.0f, 0.0f});
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    const float up = std::tan(glm::radians(30.0f));  // half the view's height, a metre ahead

    struct Case {
        const char* what;
        float yaw;        // the camera's heading, clockwise from +z
        glm::vec3 point;  // from the eye
        float aspect;
        glm::vec3 want;  // x, y across the view; z ahead
    };
    const Case cases[] = {
        {"straight ahead", 0.0f, {0.0f, 0.0f, 100.0f}, 2.0f, {0.5f, 0.5f, 100.0f}},
        {"on the top edge", 0.0f, {0.0f, 100.0f * up, 100.0f}, 2.0f, {0.5f, 1.0f, 100.0f}},
        {"on the right edge of a view twice as wide as high",
         0.0f,
         {200.0f * up, 0.0f, 100.0f},
         2.0f,
         {1.0f, 0.5f, 100.0f}},
        {"beyond the left edge", 0.0f, {-400.0f * up, 0.0f, 100.0f}, 2.0f, {-0.5f, 0.5f, 100.0f}},
        {"behind", 0.0f, {0.0f, 0.0f, -50.0f}, 2.0f, {0.5f, 0.5f, -50.0f}},
        {"ahead of a camera facing +x", 90.0f, {100.0f, 0.0f, 0.0f}, 1.0f, {0.5f, 0.5f, 100.0f}},
        {"to the right of a camera facing +x is -z",
         90.0f,
         {100.0f, 0.0f, -100.0f * up},
         1.0f,
         {1.0f, 0.5f, 100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eye->SetRotation(glm::angleAxis(glm::radians(c.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
        const glm::vec3 seen = camera->ViewportPoint(eye->Position() + c.point, c.aspect);
        EXPECT_NEAR(seen.x, c.want.x, 1e-4f);
        EXPECT_NEAR(seen.y, c.want.y, 1e-4f);
        EXPECT_NEAR(seen.z, c.want.z, 1e-3f);
        EXPECT_NEAR(camera->ViewPoint(eye->Position() + c.point).z, c.want.z, 1e-3f);
    }
    // A point on the eye itself, or a view of no width, gives numbers, not infinities.
    const glm::vec3 here = camera->ViewportPoint(eye->Position(), 0.0f);
    EXPECT_TRUE(std::isfinite(here.x) && std::isfinite(here.y) && std::isfinite(here.z));
}

}  // namespace
}  // namespace qs::test
