// The camera's shake: how long it lasts, how far it turns the view, that it dies away and stands still
// with the game, and that nonsense asked of it changes nothing.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/camera.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// How far the view is turned from the camera's own rotation, degrees.
float ShakeDegrees(const Camera& camera) {
    const glm::quat q = camera.ShakeTurn();
    return glm::degrees(2.0f * std::acos(std::clamp(std::fabs(q.w), 0.0f, 1.0f)));
}

class CameraShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeEngine({.assetsDir = assets.path()});
        const Json eye = {{"name", "Eye"}, {"components", Json::array({Json{{"type", "Camera"}}})}};
        WriteScene(assets.path(), "View", Json::array({eye}));
        ASSERT_TRUE(engine->LoadSceneNow("View"));
        camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
    }
    TempDir assets;
    std::unique_ptr<Engine> engine;
    Camera* camera = nullptr;
};

TEST_F(CameraShakeTest, AShakeTurnsTheViewWithinItsDegreesAndDiesAwayInItsTime) {
    EXPECT_FALSE(camera->Shaking());
    EXPECT_FLOAT_EQ(ShakeDegrees(*camera), 0.0f);
    camera->Shake(0.4f, 1.0f);
    float most = 0.0f;
    float early = 0.0f;
    float late = 0.0f;
    for (int frame = 1; frame * (1.0 / 120.0) < 0.4 - 1e-9; ++frame) {
        engine->Frame(1.0 / 120.0);
        EXPECT_TRUE(camera->Shaking()) << "frame " << frame;
        const float d = ShakeDegrees(*camera);
        most = std::max(most, d);
        if (frame <= 16) {
            early = std::max(early, d);
        } else {
            late = std::max(late, d);
        }
        // The view looks where the camera looks, turned by the shake.
        const glm::quat view = camera->ViewRotation();
        EXPECT_NEAR(glm::degrees(2.0f * std::acos(std::clamp(std::fabs(view.w), 0.0f, 1.0f))), d, 1e-3f);
    }
    EXPECT_GT(most, 0.3f) << "a shake that is felt";
    EXPECT_LE(most, 1.0f * 1.25f) << "within its degrees (two wobbles together)";
    EXPECT_LT(late, early) << "dying away";
    engine->Frame(1.0 / 60.0);
    EXPECT_FALSE(camera->Shaking());
    EXPECT_FLOAT_EQ(ShakeDegrees(*camera), 0.0f);
}

TEST_F(CameraShakeTest, APausedGameHoldsTheShakeAndNonsenseIsIgnored) {
    camera->Shake(0.3f, 1.0f);
    engine->Frame(0.05);
    const glm::quat held = camera->ShakeTurn();
    engine->clock().timeScale = 0.0;
    engine->Frame(1.0);
    EXPECT_TRUE(camera->Shaking()) << "no game time has passed";
    EXPECT_EQ(camera->ShakeTurn(), held);
    engine->clock().timeScale = 1.0;
    engine->Frame(0.3);
    EXPECT_FALSE(camera->Shaking());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [seconds, degrees] :
         {std::pair{nan, 1.0f}, std::pair{0.3f, nan}, std::pair{-1.0f, 1.0f}, std::pair{0.0f, 1.0f}}) {
        camera->Shake(seconds, degrees);
        EXPECT_FALSE(camera->Shaking()) << seconds << " s, " << degrees << " degrees";
    }
}

}  // namespace
}  // namespace qs::test
