// Tweens of an image's alpha and an object's scale, in game and real time.

#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Starts tweens on one object with an Image, steps the engine and reads alpha or scale back. The
// settings passed with each tween are the curve, whether it runs in real time, and a callback for
// its end. The curves themselves are checked apart from this, without an engine.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeEngine({.assetsDir = assets.path()});
        WriteScene(assets.path(), "A",
                   Json::parse(R"([{"name": "Fade", "components": [{"type": "Image", "alpha": 0}]}])"));
        ASSERT_TRUE(engine->LoadSceneNow("A"));
        object = engine->world().FindByPath("/Fade");
        image = object->GetComponent<Image>();
    }
    TempDir assets;
    std::unique_ptr<Engine> engine;
    GameObject* object = nullptr;
    Image* image = nullptr;
};

TEST_F(TweenTest, AlphaReachesItsTargetExactlyAtTheEndAndCallsBack) {
    int completed = 0;
    TweenAlpha(*image, 1.0f, 2.0f, {Ease::Linear, false, [&] { ++completed; }});
    StepSeconds(*engine, 1.0);
    // A frame of a sixtieth of a second moves alpha by about 0.008, so the margin allows for
    // roughly two frames.
    EXPECT_NEAR(image->alpha, 0.5f, 0.02f);
    StepSeconds(*engine, 1.0);
    EXPECT_FLOAT_EQ(image->alpha, 1.0f);
    EXPECT_EQ(completed, 1);
    // Another second after the end shows that the callback is not repeated.
    StepSeconds(*engine, 1.0);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, GameTimeTweensHaltAtTimeScaleZeroAndRealTimeTweensRunOn) {
    TweenAlpha(*image, 1.0f, 1.0f, {Ease::Linear, false, {}});
    TweenScale(*object, glm::vec3(2.0f), 1.0f, {Ease::Linear, true, {}});
    engine->clock().timeScale = 0.0;
    StepSeconds(*engine, 1.5);
    EXPECT_FLOAT_EQ(image->alpha, 0.0f);
    EXPECT_EQ(object->LocalScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, ANewTweenOfTheSamePropertyReplacesTheOldOne) {
    TweenAlpha(*image, 1.0f, 1.0f, {Ease::Linear, false, {}});
    StepSeconds(*engine, 0.5);
    // The first tween has half a second left and would end at 1 in the same moment as this one
    // ends at 0, so the final value shows which of them was in force.
    TweenAlpha(*image, 0.0f, 0.5f, {Ease::Linear, false, {}});
    StepSeconds(*engine, 1.0);
    EXPECT_FLOAT_EQ(image->alpha, 0.0f);
    // The scene gives the object only an Image; the runner is there because a tween was started on
    // it.
    EXPECT_EQ(object->GetComponent<TweenRunner>()->Running(), 0u);
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
        EXPECT_NEAR(Eased(e, 0.0f), 0.0f, 1e-6);
        EXPECT_NEAR(Eased(e, 1.0f), 1.0f, 1e-6);
    }
    // At half time the two quadratic curves lie on opposite sides of the straight line, which
    // catches them being swapped.
    EXPECT_GT(Eased(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_LT(Eased(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(Eased(Ease::OutBack, 0.8f), 1.0f) << "overshoots before settling";
}

}  // namespace
}  // namespace qs::test
