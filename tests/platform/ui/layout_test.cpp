// The layout rule: reference rectangles scaled by the smaller of the window's ratios to 1280 x 720, root
// widgets anchored to the whole window, children to their parent; turns and scales about the pivot.

#include "platform/ui/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "platform/ui/widget_fixture.h"
#include "platform/ui/widget_tree.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

struct PixelRect {
    float x0, y0, x1, y1;  // window pixels, y down
};

PixelRect RectOf(const ScreenLayout& layout, const GameObject& o) {
    const WidgetBox box = layout.BoxOf(o);
    const glm::vec2 a = box.Corner(3);  // upper left
    const glm::vec2 b = box.Corner(1);  // lower right
    return {a.x, a.y, b.x, b.y};
}

void ExpectRect(const PixelRect& got, const PixelRect& want) {
    EXPECT_NEAR(got.x0, want.x0, 0.01f);
    EXPECT_NEAR(got.y0, want.y0, 0.01f);
    EXPECT_NEAR(got.x1, want.x1, 0.01f);
    EXPECT_NEAR(got.y1, want.y1, 0.01f);
}

class LayoutTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = MakeEngine();
};

TEST_F(LayoutTest, RootWidgetsAnchorToTheWindowAtEverySize) {
    // A 100 x 40 widget 20 reference pixels in from a corner (its pivot at that corner), or at the centre.
    GameObject* lowerLeft = MakeWidget(*engine, nullptr, "LowerLeft", {0, 0}, {100, 40}, {20, 20});
    GameObject* upperRight = MakeWidget(*engine, nullptr, "UpperRight", {1, 1}, {100, 40}, {-20, -20});
    GameObject* centre = MakeWidget(*engine, nullptr, "Centre", {0.5f, 0.5f}, {100, 40});
    struct Case {
        int width, height;
        PixelRect lowerLeft, upperRight, centre;
    };
    const Case cases[] = {
        // The reference itself: pixels are reference pixels.
        {1280, 720, {20, 660, 120, 700}, {1160, 20, 1260, 60}, {590, 340, 690, 380}},
        // The smallest supported window: everything at 3/4.
        {960, 540, {15, 495, 90, 525}, {870, 15, 945, 45}, {442.5f, 255, 517.5f, 285}},
        // 4K: everything at 3x.
        {3840, 2160, {60, 1980, 360, 2100}, {3480, 60, 3780, 180}, {1770, 1020, 2070, 1140}},
        // Ultra-wide: height decides (1.5x); corners stay at the window's corners.
        {2560, 1080, {30, 990, 180, 1050}, {2380, 30, 2530, 90}, {1205, 510, 1355, 570}},
        // 4:3: width decides (0.8x).
        {1024, 768, {16, 720, 96, 752}, {928, 16, 1008, 48}, {472, 368, 552, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const ScreenLayout layout(c.width, c.height);
        ExpectRect(RectOf(layout, *lowerLeft), c.lowerLeft);
        ExpectRect(RectOf(layout, *upperRight), c.upperRight);
        ExpectRect(RectOf(layout, *centre), c.centre);
    }
}

TEST_F(LayoutTest, ChildrenAnchorToTheirParentAndAWidgetWithoutRectangleFillsIt) {
    // The usual HUD: a 1280 x 720 canvas at the centre, a button anchored to its lower left corner.
    GameObject* canvas = MakeWidget(*engine, nullptr, "Canvas", {0.5f, 0.5f}, {1280, 720});
    GameObject* button = MakeWidget(*engine, canvas, "Button", {0, 0}, {100, 40}, {20, 20});
    GameObject* label = engine->world().CreateObject("Label", button);  // no RectTransform
    // A pivot other than the anchor: the child's centre sits 10 px right of the parent's upper left.
    GameObject* badge = MakeWidget(*engine, button, "Badge", {0, 1}, {20, 20}, {10, 0}, {0.5f, 0.5f});

    const ScreenLayout wide(2560, 1080);  // canvas 1920 x 1080, centred: x from 320
    ExpectRect(RectOf(wide, *canvas), {320, 0, 2240, 1080});
    ExpectRect(RectOf(wide, *button), {350, 990, 500, 1050});
    ExpectRect(RectOf(wide, *label), {350, 990, 500, 1050});
    ExpectRect(RectOf(wide, *badge), {350, 975, 380, 1005});

    // The window itself, for widgets that are not under a canvas.
    GameObject* overlay = engine->world().CreateObject("Overlay");
    ExpectRect(RectOf(wide, *overlay), {0, 0, 2560, 1080});
}

TEST_F(LayoutTest, ScaleAndTurnApplyAboutThePivotAndCarryTheChildren) {
    GameObject* dial = MakeWidget(*engine, nullptr, "Dial", {0.5f, 0.5f}, {200, 100});
    GameObject* needle =
        MakeWidget(*engine, dial, "Needle", {1, 0.5f}, {10, 10});  // at the dial's right edge
    const ScreenLayout layout(1280, 720);
    ExpectRect(RectOf(layout, *dial), {540, 310, 740, 410});

    dial->SetLocalScale({2.0f, 0.5f, 1.0f});
    ExpectRect(RectOf(layout, *dial), {440, 335, 840, 385});
    // The needle's pivot sits on the dial's right edge, which moved out; the needle is twice as wide.
    EXPECT_NEAR(layout.BoxOf(*needle).CentreInWindow().x, 830.0f, 0.01f);

    // A quarter turn about the screen's normal is counter-clockwise: the right edge goes to the top.
    dial->SetLocalScale({1.0f, 1.0f, 1.0f});
    dial->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    glm::vec2 c = layout.BoxOf(*needle).CentreInWindow();
    EXPECT_NEAR(c.x, 640.0f, 0.01f);
    EXPECT_NEAR(c.y, 265.0f, 0.01f);

    // A heading (what a map view turned to a ship's heading has) turns it the same way on screen.
    dial->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    c = layout.BoxOf(*needle).CentreInWindow();
    EXPECT_NEAR(c.x, 640.0f, 0.01f);
    EXPECT_NEAR(c.y, 265.0f, 0.01f);

    // Hit tests follow the turned rectangle: the point above the centre is inside, the one right is not.
    EXPECT_TRUE(layout.BoxOf(*dial).Contains({640, 270}));
    EXPECT_FALSE(layout.BoxOf(*dial).Contains({730, 360}));
}

TEST_F(LayoutTest, DegenerateWindowsAndRectanglesStayFinite) {
    GameObject* w = MakeWidget(*engine, nullptr, "W", {0.5f, 0.5f}, {100, 40});
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{-5, 300}}) {
        const ScreenLayout layout(width, height);
        EXPECT_GT(layout.scale(), 0.0f);
        const PixelRect r = RectOf(layout, *w);
        EXPECT_TRUE(std::isfinite(r.x0) && std::isfinite(r.y1));
    }
    w->SetLocalScale({0.0f, 1.0f, 1.0f});  // squashed flat: nothing is inside it
    EXPECT_FALSE(ScreenLayout(1280, 720).BoxOf(*w).Contains({640, 360}));

    // Values that are not numbers (as a tool might set) count as the plainest ones, not as garbage.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    w->SetLocalScale({nan, 1.0f, 1.0f});
    w->GetComponent<RectTransform>()->anchor.x = nan;
    w->GetComponent<RectTransform>()->size.y = nan;
    ExpectRect(RectOf(ScreenLayout(1280, 720), *w), {590, 360, 690, 360});
}

TEST_F(LayoutTest, ARowPlacesItsShownChildrenSideBySideCentredInTheirOrder) {
    // A 600 x 100 row at the centre, 10 pixels between children of 100, 50 and 150 wide; a hidden one
    // takes no place, and a child's own x is ignored while its y stays.
    GameObject* row = MakeWidget(*engine, nullptr, "Row", {0.5f, 0.5f}, {600, 100});
    row->AddComponent<RowLayout>()->spacing = 10.0f;
    GameObject* a = MakeWidget(*engine, row, "A", {0.5f, 0.5f}, {100, 40}, {300, 0});
    GameObject* hidden = MakeWidget(*engine, row, "Hidden", {0.5f, 0.5f}, {500, 40});
    hidden->SetActive(false);
    GameObject* b = MakeWidget(*engine, row, "B", {0.5f, 0.5f}, {50, 40}, {0, 20});
    GameObject* c = MakeWidget(*engine, row, "C", {0.5f, 0.5f}, {150, 40}, {}, {0.0f, 0.5f});
    const ScreenLayout layout(1280, 720);
    // 100 + 10 + 50 + 10 + 150 = 320 wide, from 640 - 160 = 480.
    ExpectRect(RectOf(layout, *a), {480, 340, 580, 380});
    ExpectRect(RectOf(layout, *b), {590, 320, 640, 360});
    ExpectRect(RectOf(layout, *c), {650, 340, 800, 380});  // its pivot at its left edge changes nothing

    // Halved window: the same row at half size.
    ExpectRect(RectOf(ScreenLayout(640, 360), *b), {295, 160, 320, 180});
}

TEST_F(LayoutTest, AWidgetsWindowRectangleIsTheUprightBoxRoundItWhileAnyOfItIsInTheWindow) {
    // Each case: a widget 100 x 100 (or as given) placed from the window's centre or its left edge, and
    // the rectangle the driver reports for it; none when it has no area or lies wholly outside.
    struct Case {
        const char* what;
        glm::vec2 anchor;
        glm::vec2 size;
        glm::vec2 position;
        float turnDegrees;
        int width, height;  // the window
        std::optional<WindowRect> want;
    };
    const float half = 50.0f * std::sqrt(2.0f);
    const Case cases[] = {
        {"upright at the centre",
         {0.5f, 0.5f},
         {200, 80},
         {0, 0},
         0.0f,
         1280,
         720,
         WindowRect{540, 320, 200, 80}},
        {"turned an eighth: the box round its corners",
         {0.5f, 0.5f},
         {100, 100},
         {0, 0},
         45.0f,
         1280,
         720,
         WindowRect{640 - half, 360 - half, 2 * half, 2 * half}},
        {"half out of the window on the left: all of it",
         {0.0f, 0.5f},
         {100, 100},
         {0, 0},
         0.0f,
         1280,
         720,
         WindowRect{-50, 310, 100, 100}},
        {"wholly out of the window", {0.0f, 0.5f}, {100, 100}, {-100, 0}, 0.0f, 1280, 720, std::nullopt},
        {"touching the window's edge from outside",
         {0.0f, 0.5f},
         {100, 100},
         {-50, 0},
         0.0f,
         1280,
         720,
         std::nullopt},
        {"no area", {0.5f, 0.5f}, {100, 0}, {0, 0}, 0.0f, 1280, 720, std::nullopt},
        {"an 800 x 600 window: scaled by 0.625 about the centre",
         {0.5f, 0.5f},
         {200, 80},
         {0, 0},
         0.0f,
         800,
         600,
         WindowRect{337.5f, 275, 125, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* w = MakeWidget(*engine, nullptr, "W", c.anchor, c.size, c.position, {0.5f, 0.5f});
        w->SetLocalRotation(glm::angleAxis(glm::radians(c.turnDegrees), glm::vec3(0, 0, 1)));
        const ScreenLayout layout(c.width, c.height);
        const std::optional<WindowRect> got = RectInWindow(layout.BoxOf(*w), layout);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_NEAR(got->x, c.want->x, 0.01f);
            EXPECT_NEAR(got->y, c.want->y, 0.01f);
            EXPECT_NEAR(got->width, c.want->width, 0.01f);
            EXPECT_NEAR(got->height, c.want->height, 0.01f);
        }
        engine->world().Destroy(w);
        engine->world().FlushDestroyed();
    }
}

}  // namespace
}  // namespace qs::test
