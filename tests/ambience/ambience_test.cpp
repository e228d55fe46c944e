// The menu camera's glide, the map's heading follower and the slide-in panel.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "ambience/camera_look_at_target.h"
#include "ambience/map_follow.h"
#include "ambience/ui_slide_in.h"
#include "platform/scene/world.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Each test writes a small scene as JSON, loads it into a new engine, advances whole frames and
// reads the transforms back. The camera moves in physics steps, so its tests pass 0.02 s frames or
// whole seconds. The map follower and the sliding panel are checked after single frames of this
// shorter length. Expected values are worked out in the tests from the start pose and the scene's
// settings, not taken from the components.
constexpr double kFrame = 1.0 / 60.0;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

// Angles are in degrees. Roll is applied first, then pitch, then yaw about the world's up axis, so
// for the pitches used here the forward direction keeps exactly the given yaw as its heading.
glm::quat Euler(float pitch, float yaw, float roll) {
    return glm::angleAxis(glm::radians(yaw), kUp) * glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1));
}

class AmbienceTest : public ::testing::Test {
protected:
    // May be called repeatedly in one test. Each call replaces the engine, so references to
    // objects of the earlier scene must not be used afterwards. ASSERT_TRUE returns from the
    // function it stands in, which is why this one is void.
    void Load(const Json& objects) {
        WriteScene(assets.path(), "Ambience", objects);
        engine = MakeEngine({.assetsDir = assets.path()});
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Ambience", &error)) << error;
    }
    // The path must name an object in the loaded scene, since the result is dereferenced at once.
    GameObject& Object(const std::string& path) { return *engine->world().FindByPath(path); }

    // Declared before the engine so that it is destroyed after it: the engine's asset directory
    // outlives the engine.
    TempDir assets;
    std::unique_ptr<Engine> engine;
};

// ---------------------------------------------------------------- CameraLookAtTarget

Json CameraScene(float speed) {
    // The camera has no position or rotation of its own and the tests expect it to start at the
    // origin, so on the way to ViewA its x divided by 10 is the share of the glide done.
    return Json::array(
        {{{"name", "ViewA"}, {"position", {10, 0, 0}}, {"rotation", {0, 90, 0}}},
         {{"name", "ViewB"}, {"position", {0, 0, -20}}, {"rotation", {0, 180, 0}}},
         {{"name", "Camera"},
          {"components",
           Json::array({{{"type", "CameraLookAtTarget"}, {"Target", "/ViewA"}, {"Speed", speed}}})}}});
}

TEST_F(AmbienceTest, EachPhysicsStepClosesSpeedTimesTheStepOfTheGap) {
    Load(CameraScene(0.2f));
    GameObject& camera = Object("/Camera");
    engine->Frame(0.02);  // one physics step
    EXPECT_EQ(engine->clock().physicsSteps, 1);
    // The first step therefore moves the camera from x = 0 to 0.04.
    const float t = 0.2f * 0.02f;  // 0.004
    EXPECT_NEAR(camera.Position().x, 10.0f * t, 1e-5f);
    const glm::quat expected = glm::slerp(glm::quat(1, 0, 0, 0), Object("/ViewA").Rotation(), t);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(glm::dot(camera.Rotation(), expected)), 1.0f, 1e-6f);

    // The share is of the remaining gap, so the glide eases in and never passes the target.
    float previous = camera.Position().x;
    // Each step leaves 0.996 of the gap. After all 201 steps about 45 % remains, so x is near 5.5
    // and the strict comparisons are far from float rounding.
    for (int i = 0; i < 200; ++i) {
        engine->Frame(0.02);
        const float x = camera.Position().x;
        EXPECT_GT(x, previous);
        EXPECT_LT(x, 10.0f);
        previous = x;
    }
}

TEST_F(AmbienceTest, TheShareIsClampedSoAFastGlideLandsOnTheTargetWithoutOvershoot) {
    // Without the clamp, a share of 10 would carry the camera to x = 100.
    Load(CameraScene(500.0f));  // t = 10, clamped to 1
    engine->Frame(0.02);
    EXPECT_NEAR(Object("/Camera").Position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(Object("/Camera").Yaw(), 90.0f, 1e-3f);
}

TEST_F(AmbienceTest, ANewTargetMidGlideIsApproachedFromWhereverTheCameraIsWithoutAJump) {
    Load(CameraScene(2.0f));
    GameObject& camera = Object("/Camera");
    // About 25 steps at a share of 0.04 bring x to roughly 6.4, well under way but not there.
    StepSeconds(*engine, 0.5);
    const glm::vec3 before = camera.Position();
    ASSERT_GT(before.x, 1.0f);
    camera.GetComponent<CameraLookAtTarget>()->Target = &Object("/ViewB");
    engine->Frame(0.02);
    const glm::vec3 after = camera.Position();
    const float t = 2.0f * 0.02f;
    EXPECT_NEAR(glm::length(after - glm::mix(before, glm::vec3(0, 0, -20), t)), 0.0f, 1e-4f);
    // The gap to ViewB is about 21 m here, and 4 % of it is 0.84 m, so the limit of 1 m leaves
    // room for a normal step only.
    EXPECT_LT(glm::length(after - before), 1.0f) << "no jump";
}

TEST_F(AmbienceTest, NoGlideWhileTheGameIsPausedOrWithoutATarget) {
    Load(CameraScene(0.2f));
    engine->clock().timeScale = 0.0;
    StepSeconds(*engine, 1.0);
    EXPECT_EQ(Object("/Camera").Position(), glm::vec3(0.0f)) << "no physics steps at time scale 0";
    engine->clock().timeScale = 1.0;
    // Time runs again from here, so only the missing target can hold the camera at the origin.
    Object("/Camera").GetComponent<CameraLookAtTarget>()->Target = nullptr;
    StepSeconds(*engine, 1.0);
    EXPECT_EQ(Object("/Camera").Position(), glm::vec3(0.0f));
}

// ---------------------------------------------------------------- MapFollow

TEST_F(AmbienceTest, TheFollowerTakesOnlyTheTargetsHeadingAndKeepsItsPosition) {
    struct Case {
        float pitch, yaw, roll;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{0, 135, 0}, Case{12, 250, -8}, Case{-20, 45, 30}, Case{5, 359, 0}}) {
        SCOPED_TRACE(std::to_string(c.pitch) + " " + std::to_string(c.yaw) + " " + std::to_string(c.roll));
        // The marker starts tilted and away from the ship, so pitch and roll must be actively
        // removed, and a copied position would show.
        Load(Json::array({{{"name", "Ship"}},
                          {{"name", "Marker"},
                           {"position", {3, 4, 5}},
                           {"rotation", {30, 10, 40}},
                           {"components", Json::array({{{"type", "MapFollow"}, {"Target", "/Ship"}}})}}}));
        Object("/Ship").SetRotation(Euler(c.pitch, c.yaw, c.roll));
        engine->Frame(kFrame);
        GameObject& marker = Object("/Marker");
        const glm::quat level = glm::angleAxis(glm::radians(c.yaw), kUp);
        // The sign matters for large angles: 250 and -110 degrees are one heading but give
        // opposite quaternions.
        EXPECT_NEAR(std::fabs(glm::dot(marker.Rotation(), level)), 1.0f, 1e-5f);
        const glm::vec3 up = marker.Rotation() * kUp;
        EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "no pitch or roll";
        EXPECT_EQ(marker.Position(), glm::vec3(3, 4, 5));
    }
}

// ---------------------------------------------------------------- UI_SlideIn

Json PanelScene(int slideType, float smooth, bool active = true) {
    // The panel rests at (100, 50). The shift on enabling is measured from there, and x and y
    // differ so that mixing them up would show.
    return Json::array(
        {{{"name", "Panel"},
          {"active", active},
          {"position", {100, 50, 0}},
          {"components",
           Json::array({{{"type", "RectTransform"}},
                        {{"type", "UI_SlideIn"}, {"slideType", slideType}, {"smooth", smooth}}})}}});
}

TEST_F(AmbienceTest, EnablingStartsThePanelOneScreenAwayOnItsSide) {
    struct Case {
        SlideType type;
        glm::vec2 start;
    };
    const float w = UI_SlideIn::kScreenWidth, h = UI_SlideIn::kScreenHeight;
    for (const Case c :
         {Case{SlideType::FromBottom, {100, 50 - h}}, Case{SlideType::FromTop, {100, 50 + h}},
          Case{SlideType::FromLeft, {100 - w, 50}}, Case{SlideType::FromRight, {100 + w, 50}}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Load(PanelScene(static_cast<int>(c.type), 0.1f));
        GameObject& panel = Object("/Panel");
        // Read before any frame runs, so this is the shift made on enabling, with no animation in
        // it. Up is positive y, hence the minus for the bottom.
        EXPECT_EQ(glm::vec2(panel.LocalPosition()), c.start);
        EXPECT_EQ(panel.GetComponent<UI_SlideIn>()->AnchoredPosition(), glm::vec2(100, 50));
    }
}

TEST_F(AmbienceTest, AFromLeftPanelSlidesRightBySmoothstepOfTheGapAndItsYNeverChanges) {
    Load(PanelScene(static_cast<int>(SlideType::FromLeft), 0.1f));
    GameObject& panel = Object("/Panel");
    float gap = 100.0f - panel.LocalPosition().x;
    for (int frame = 0; frame < 120; ++frame) {
        engine->Frame(kFrame);
        const float newGap = 100.0f - panel.LocalPosition().x;
        // Smoothstep of 0.1 is 3 * 0.01 - 2 * 0.001 = 0.028. Comparing with the gap last measured
        // keeps rounding from adding up over the 120 frames.
        EXPECT_NEAR(newGap, gap * (1.0f - 0.028f), 1e-3f) << "0.1 closes 2.8 % a frame";
        EXPECT_EQ(panel.LocalPosition().y, 50.0f);
        gap = newGap;
    }
}

TEST_F(AmbienceTest, WithSmoothZeroThePanelStaysOffScreen) {
    // Smoothstep of 0 is 0, so no frame closes any of the gap.
    Load(PanelScene(static_cast<int>(SlideType::FromBottom), 0.0f));
    StepSeconds(*engine, 2.0);
    EXPECT_EQ(Object("/Panel").LocalPosition().y, 50.0f - UI_SlideIn::kScreenHeight);
}

TEST_F(AmbienceTest, EnablingAgainShiftsFromTheCurrentAnimatedPositionNotTheRestingOne) {
    Load(PanelScene(static_cast<int>(SlideType::FromRight), 0.0f));
    GameObject& panel = Object("/Panel");
    panel.SetActive(false);
    panel.SetActive(true);
    // Loading put the panel at 100 plus one width, and the second enabling adds another. A shift
    // from the resting place would give one width only.
    EXPECT_EQ(panel.LocalPosition().x, 100.0f + 2 * UI_SlideIn::kScreenWidth);
}

TEST_F(AmbienceTest, CloseWindowSendsAVerticalPanelUpAndLeavesAHorizontalOneAlone) {
    struct Case {
        SlideType type;
        glm::vec2 settled;
    };
    for (const Case c : {Case{SlideType::FromBottom, {100, 1.25f * UI_SlideIn::kScreenHeight}},
                         Case{SlideType::FromTop, {100, 1.25f * UI_SlideIn::kScreenHeight}},
                         Case{SlideType::FromLeft, {100, 50}}, Case{SlideType::FromRight, {100, 50}}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Load(PanelScene(static_cast<int>(c.type), 1.0f));  // smooth 1: lands in one frame
        engine->Frame(kFrame);
        GameObject& panel = Object("/Panel");
        // The panel must have arrived first, so that the next reading shows the effect of
        // CloseWindow alone.
        ASSERT_EQ(glm::vec2(panel.LocalPosition()), glm::vec2(100, 50));
        panel.GetComponent<UI_SlideIn>()->CloseWindow();
        engine->Frame(kFrame);
        EXPECT_EQ(glm::vec2(panel.LocalPosition()), c.settled);
    }
}

TEST_F(AmbienceTest, AClosedPanelEnabledAgainHeadsForTheClosedPosition) {
    Load(PanelScene(static_cast<int>(SlideType::FromBottom), 1.0f));
    GameObject& panel = Object("/Panel");
    panel.GetComponent<UI_SlideIn>()->CloseWindow();
    engine->Frame(kFrame);
    // Enabling again moves the panel one screen down, from 1.25 to 0.25 screen heights. The next
    // frame must bring it back to 1.25 and not to its first resting height of 50.
    panel.SetActive(false);
    panel.SetActive(true);
    engine->Frame(kFrame);
    EXPECT_EQ(panel.LocalPosition().y, 1.25f * UI_SlideIn::kScreenHeight);
}

}  // namespace
}  // namespace qs::test
