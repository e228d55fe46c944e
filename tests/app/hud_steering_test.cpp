// The on-screen helm of the real gameplay HUD, pressed with the pointer as a player presses it in the
// window: the control the stored scheme puts on screen turns the ship through the physics steps, and
// the controls of the other schemes are not there to press.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game-state/game_manager.h"
#include "gameplay/gameplay.h"
#include "gameplay/play_ui.h"
#include "gameplay/ship_controls.h"
#include "platform/physics/rigidbody.h"
#include "platform/ship/ship_physics.h"
#include "platform/ui/layout.h"
#include "platform/ui/widget_fixture.h"
#include "platform/ui/widget_painter.h"
#include "platform/ui/widget_pointer.h"
#include "platform/ui/widget_tree.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr double kFrame = 1.0 / 60.0;

// Heading in degrees: 0 along +z, growing toward +x (to starboard).
double Heading(const GameObject& ship) {
    const glm::vec3 f = ship.Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

struct SchemeCase {
    const char* name;
    int scheme;  // what the settings store: 0 wheel, 1 arrows, 2 rudder slider
    // The control to work, and how: pressed `press` pixels from its centre and dragged to `to` pixels
    // from its centre (the same point: held).
    Handle<GameObject> ShipControls::*control;
    const char* part;  // a child of the control to press, or ""
    glm::vec2 press;
    glm::vec2 to;
};

void PrintTo(const SchemeCase& c, std::ostream* out) {
    *out << c.name;
}

class HudSteeringTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(HudSteeringTest, TheStoredSchemesControlTurnsTheShipToStarboardUnderThePointer) {
    const SchemeCase& c = GetParam();
    auto engine = MakeEngine();
    ASSERT_TRUE(engine->LoadSceneNow("Loading"));
    engine->Frame(kFrame);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->UpdatePlayerControls(c.scheme);  // what the settings' choice stores
    gm->TutorialSkipped();
    gm->SelectedShip = gm->ShipsDataList[0];
    gm->IsParkingMode = false;
    gm->SelectedPortIndex = 0;
    ASSERT_TRUE(engine->LoadSceneNow("GamePlay"));
    StepSeconds(*engine, 1.0);
    PlayUI* ui = PlayUI::Instance();
    Gameplay* ship = Gameplay::Instance();
    ASSERT_TRUE(ui != nullptr && ship != nullptr);
    ShipControls* controls = ui->Panel<ShipControls>();
    ASSERT_NE(controls, nullptr);

    // Only the scheme's own control is on screen.
    for (auto field : {&ShipControls::Steering, &ShipControls::Arrows, &ShipControls::RudderSlider}) {
        GameObject* o = (controls->*field).Get();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->activeInHierarchy(), field == c.control) << o->Path();
    }

    // Way on first, in open water (where port 1's first job sets out): the helm answers only a ship
    // that moves.
    GameObject* open = engine->world().FindByPath("/Port1/Job1/Start");
    ASSERT_NE(open, nullptr);
    PlaceAtPose(ship->gameObject(), *open);
    engine->input().SetProvider("test", ShipControl{1.0f, 0.0f});
    StepSeconds(*engine, 8.0);
    const double still = Heading(ship->gameObject());
    StepSeconds(*engine, 4.0);
    const double before = Heading(ship->gameObject());
    EXPECT_LT(std::fabs(std::remainder(before - still, 360.0)), 0.5) << "no helm, no turn";

    GameObject* control = (controls->*c.control).Get();
    if (*c.part != '\0') {
        control = control->FindChild(c.part);
        ASSERT_NE(control, nullptr) << c.part;
    }
    const glm::vec2 centre = ScreenLayout(kW, kH).BoxOf(*control).CentreInWindow();
    const glm::vec2 at = centre + c.press;
    const WidgetHit hit = HitTest(engine->world(), ScreenLayout(kW, kH), at);
    ASSERT_NE(hit.handler, nullptr);
    EXPECT_EQ(hit.handler, control) << "the press lands on the control itself";
    WidgetPainter painter;  // pointer handling needs no GL
    EXPECT_TRUE(painter.HandleEvent(*engine, MouseButton(true, at.x, at.y), kW, kH));
    for (int i = 1; i <= 4 && c.to != c.press; ++i) {
        const glm::vec2 p = at + (c.to - c.press) * (static_cast<float>(i) / 4.0f);
        painter.HandleEvent(*engine, MouseMotion(p.x, p.y), kW, kH);
    }
    StepSeconds(*engine, 6.0);
    const double turned = std::remainder(Heading(ship->gameObject()) - before, 360.0);
    EXPECT_GT(turned, 3.0) << "6 s of helm to starboard";
    EXPECT_GT(ship->gameObject().GetComponent<ShipPhysics>()->steer, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, HudSteeringTest,
    ::testing::Values(
        // The wheel turned a quarter clockwise, from twelve o'clock to three.
        SchemeCase{"Wheel", 0, &ShipControls::Steering, "", glm::vec2(0.0f, -80.0f), glm::vec2(80.0f, 0.0f)},
        SchemeCase{"Arrows", 1, &ShipControls::Arrows, "RightArrow", glm::vec2(0.0f), glm::vec2(0.0f)},
        // The rudder slider's knob, in the middle, dragged to the right.
        SchemeCase{"RudderSlider", 2, &ShipControls::RudderSlider, "", glm::vec2(0.0f),
                   glm::vec2(120.0f, 0.0f)}),
    [](const ::testing::TestParamInfo<SchemeCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qs::test
