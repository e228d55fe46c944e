// Pointer presses through the widget painter, as the window hands them over: a click reaches the same
// Button::Click as the driver's tap and is refused in the same cases, and a button that cannot act answers
// with its refusal; a modal panel takes every press that nothing in front of it takes; sliders drag; the
// touch controls feed the virtual axis and the ship input providers, several fingers at once; presses on
// widgets never reach the 3D view.

#include <gtest/gtest.h>

#include "platform/ui/touch_controls.h"
#include "platform/ui/widget_fixture.h"
#include "platform/ui/widget_painter.h"
#include "platform/ui/widget_pointer.h"
#include "platform/ui/widget_tree.h"

namespace qs::test {
namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

class WidgetPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine->registry().Register<Probe>();
        counter = engine->world().CreateObject("Counter")->AddComponent<Probe>();
        canvas = MakeWidget(*engine, nullptr, "Canvas", {0.5f, 0.5f}, {1280, 720});
    }
    // Press and release at window pixel (x, y) with the mouse; true when the widgets took the press.
    bool Click(float x, float y, float releaseX = -1, float releaseY = -1, int width = kW, int height = kH) {
        const bool taken = painter.HandleEvent(*engine, MouseButton(true, x, y), width, height);
        painter.HandleEvent(*engine,
                            MouseButton(false, releaseX < 0 ? x : releaseX, releaseY < 0 ? y : releaseY),
                            width, height);
        return taken;
    }
    bool Send(const SDL_Event& e, int width = kW, int height = kH) {
        return painter.HandleEvent(*engine, e, width, height);
    }

    std::unique_ptr<Engine> engine = MakeEngine();
    WidgetPainter painter;  // no GL: pointer handling needs none
    Probe* counter = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(WidgetPointerTest, AClickRunsTheButtonExactlyWhenTheDriversTapWould) {
    // One button at the centre, 200 x 80; each case changes it and compares a click with Button::Click.
    struct Case {
        const char* what;
        void (*change)(GameObject& button);
        bool taken;  // the press stays with the widgets
    };
    const Case cases[] = {
        {"shown and interactable", [](GameObject&) {}, true},
        {"not interactable", [](GameObject& b) { b.GetComponent<Button>()->interactable = false; }, true},
        {"switched off", [](GameObject& b) { b.SetActive(false); }, false},
        {"its parent switched off", [](GameObject& b) { b.parent()->SetActive(false); }, false},
        {"faded to alpha 0", [](GameObject& b) { b.GetComponent<Image>()->alpha = 0.0f; }, false},
        {"its button component disabled", [](GameObject& b) { b.GetComponent<Button>()->SetEnabled(false); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* holder = MakeWidget(*engine, canvas, "Holder", {0.5f, 0.5f}, {400, 200});
        GameObject* b = MakeWidget(*engine, holder, "Button", {0.5f, 0.5f}, {200, 80});
        AddCountingButton(b, counter);
        c.change(*b);
        counter->count = 0;
        EXPECT_EQ(Click(640, 360), c.taken);
        const int byPointer = counter->count;
        const bool byDriver = b->GetComponent<Button>()->Click();
        EXPECT_EQ(byPointer, byDriver ? 1 : 0);
        engine->world().Destroy(holder);
        engine->world().FlushDestroyed();
    }
}

// A button adding 1 when clicked and 100 when it refuses.
Button* AddRefusingButton(GameObject* o, Probe* counter) {
    Button* button = AddCountingButton(o, counter);
    UiAction refused = button->onClick[0];
    refused.args = Json::array({100});
    button->onRefused.push_back(refused);
    return button;
}

TEST_F(WidgetPointerTest, AButtonThatCannotActAnswersWithItsRefusalAndNeverItsClick) {
    GameObject* b = MakeWidget(*engine, canvas, "Locked", {0.5f, 0.5f}, {200, 80});
    Button* button = AddRefusingButton(b, counter);
    EXPECT_TRUE(Click(640, 360));
    EXPECT_EQ(counter->count, 1) << "interactable: its click alone";
    button->interactable = false;
    EXPECT_TRUE(Click(640, 360));
    EXPECT_EQ(counter->count, 101) << "not interactable: its refusal alone";
    EXPECT_TRUE(Click(640, 360, 640, 600));
    EXPECT_EQ(counter->count, 101) << "a finger that slid off answers nothing";
    std::string why;
    EXPECT_FALSE(button->Click(&why)) << "the driver's tap is refused as before";
    EXPECT_NE(why.find("not interactable"), std::string::npos) << why;
    EXPECT_EQ(counter->count, 101);
    b->GetComponent<Image>()->alpha = 0.0f;
    EXPECT_FALSE(Click(640, 360));
    EXPECT_EQ(counter->count, 101) << "a button not shown answers nothing";
}

TEST_F(WidgetPointerTest, AModalPanelTakesEveryPressThatNothingInFrontOfItTakes) {
    // Behind: a button at the top left. The modal panel in the middle with its own button; after it, a
    // notice button drawn in front of it.
    Probe* behind = engine->world().CreateObject("Behind")->AddComponent<Probe>();
    Probe* front = engine->world().CreateObject("Front")->AddComponent<Probe>();
    AddCountingButton(MakeWidget(*engine, canvas, "PauseButton", {0, 1}, {70, 70}), behind);
    GameObject* panel = MakeWidget(*engine, canvas, "ResultPanel", {0.5f, 0.5f}, {600, 400});
    AddPanel(panel);
    auto* modal = panel->AddComponent<ModalPanel>();
    AddCountingButton(MakeWidget(*engine, panel, "Retry", {0.5f, 0.5f}, {200, 80}), counter);
    AddCountingButton(MakeWidget(*engine, canvas, "Notice", {0.5f, 0.0f}, {300, 60}), front);

    EXPECT_TRUE(Click(35, 35)) << "the press is the widgets', not the 3D view's";
    EXPECT_EQ(behind->count, 0) << "nothing behind the panel is pressed";
    EXPECT_TRUE(Click(5, 700)) << "anywhere in the window";
    EXPECT_EQ(HitTest(engine->world(), ScreenLayout(kW, kH), {35, 35}).graphic, panel);
    EXPECT_TRUE(Click(640, 360));
    EXPECT_EQ(counter->count, 1) << "the panel's own button";
    EXPECT_TRUE(Click(640, 690));
    EXPECT_EQ(front->count, 1) << "what is drawn in front of the panel";
    EXPECT_TRUE(AnyModalShown(engine->world()));

    modal->SetEnabled(false);
    EXPECT_FALSE(AnyModalShown(engine->world()));
    EXPECT_TRUE(Click(35, 35));
    EXPECT_EQ(behind->count, 1) << "a panel that is not modal leaves the rest pressable";
    modal->SetEnabled(true);
    panel->SetActive(false);
    EXPECT_TRUE(Click(35, 35));
    EXPECT_EQ(behind->count, 2) << "a modal panel that is not shown takes nothing";
}

TEST_F(WidgetPointerTest, OnlyAReleaseOverTheButtonClicksAndTheTopmostWidgetGetsThePress) {
    GameObject* b = MakeWidget(*engine, canvas, "Button", {0.5f, 0.5f}, {200, 80});
    AddCountingButton(b, counter);
    GameObject* caption = MakeWidget(*engine, b, "Caption", {0.5f, 0.5f}, {200, 80});
    caption->AddComponent<Text>()->text = "GO";

    EXPECT_TRUE(Click(640, 360));  // on the caption: its button answers
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(Click(640, 360, 900, 600));  // dragged off before letting go
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(Click(545, 325));  // just inside the corner
    EXPECT_EQ(counter->count, 2);
    EXPECT_FALSE(Click(535, 360));  // just outside: the 3D view's
    EXPECT_EQ(counter->count, 2);

    // A panel drawn after the button covers it: the press is the panel's and clicks nothing.
    GameObject* cover = MakeWidget(*engine, canvas, "Cover", {0.5f, 0.5f}, {300, 300});
    AddPanel(cover);
    EXPECT_TRUE(Click(640, 360));
    EXPECT_EQ(counter->count, 2);
    cover->SetActive(false);
    EXPECT_TRUE(Click(640, 360));
    EXPECT_EQ(counter->count, 3);

    // A notice that lets presses through (text and all) leaves the button working under it; switched
    // off, the pass-through no longer holds.
    GameObject* notice = MakeWidget(*engine, canvas, "Notice", {0.5f, 0.5f}, {300, 300});
    AddPanel(notice);
    GameObject* words = MakeWidget(*engine, notice, "Words", {0.5f, 0.5f}, {300, 100});
    words->AddComponent<Text>()->text = "Progress not saved";
    auto* through = notice->AddComponent<PointerPassThrough>();
    EXPECT_TRUE(Click(640, 360));
    EXPECT_EQ(counter->count, 4);
    EXPECT_FALSE(Click(640, 200));  // beside the button: nothing but the 3D view there
    through->SetEnabled(false);
    EXPECT_TRUE(Click(640, 360));
    EXPECT_EQ(counter->count, 4);
}

TEST_F(WidgetPointerTest, TheSameTapLandsAtAnyWindowSize) {
    // Anchored to the canvas's lower right, 20 px in.
    GameObject* b = MakeWidget(*engine, canvas, "Corner", {1, 0}, {100, 100}, {-20, 20});
    AddCountingButton(b, counter);
    // At 960 x 540 (3/4) it spans x 870..945 and y 450..525.
    EXPECT_TRUE(Click(900, 500, -1, -1, 960, 540));
    EXPECT_FALSE(Click(860, 500, -1, -1, 960, 540));
    // On an ultra-wide window the canvas is centred: its corner is 320 px in from the window's.
    EXPECT_TRUE(Click(2560 - 320 - 60, 1080 - 60, -1, -1, 2560, 1080));
    EXPECT_EQ(counter->count, 2);
}

TEST_F(WidgetPointerTest, SlidersFollowTheDragAlongTheirLength) {
    // A tall throttle (bottom to top) and a wide rudder (left to right) from -1 to 1.
    GameObject* t = MakeWidget(*engine, canvas, "Throttle", {0.5f, 0.5f}, {80, 300}, {-200, 0});
    auto* throttle = t->AddComponent<Slider>();
    GameObject* r = MakeWidget(*engine, canvas, "Rudder", {0.5f, 0.5f}, {400, 60}, {200, 0});
    auto* rudder = r->AddComponent<Slider>();
    rudder->minValue = -1.0f;
    rudder->maxValue = 1.0f;

    // The throttle spans y 210 (top, 1) to 510 (bottom, 0) at x 440.
    EXPECT_TRUE(Send(MouseButton(true, 440, 435)));
    EXPECT_NEAR(throttle->value, 0.25f, 1e-3f);
    EXPECT_TRUE(Send(MouseMotion(440, 285)));
    EXPECT_NEAR(throttle->value, 0.75f, 1e-3f);
    EXPECT_TRUE(Send(MouseMotion(900, 0)));  // far off, still held: clamped to the top
    EXPECT_FLOAT_EQ(throttle->value, 1.0f);
    EXPECT_TRUE(Send(MouseButton(false, 900, 0)));
    EXPECT_FALSE(Send(MouseMotion(440, 500)));  // let go: moves nothing
    EXPECT_FLOAT_EQ(throttle->value, 1.0f);

    // The rudder spans x 640..1040: its middle is 0.
    Click(840, 360);
    EXPECT_NEAR(rudder->value, 0.0f, 1e-3f);
    Click(1040, 360);
    EXPECT_FLOAT_EQ(rudder->value, 1.0f);

    rudder->interactable = false;
    EXPECT_TRUE(Click(640, 360));          // still the widgets' press...
    EXPECT_FLOAT_EQ(rudder->value, 1.0f);  // ...but it does not move
}

TEST_F(WidgetPointerTest, TwoFingersSteerAndThrottleAtOnce) {
    // The arrow buttons and the throttle of the HUD, as touch controls.
    GameObject* left = MakeWidget(*engine, canvas, "LeftArrow", {0, 0}, {120, 120}, {30, 30});
    left->AddComponent<Button>();
    AddPanel(left);
    left->AddComponent<AxisButton>()->value = -1.0f;
    GameObject* right = MakeWidget(*engine, canvas, "RightArrow", {0, 0}, {120, 120}, {180, 30});
    right->AddComponent<Button>();
    AddPanel(right);
    right->AddComponent<AxisButton>()->value = 1.0f;
    GameObject* t = MakeWidget(*engine, canvas, "Throttle", {1, 0}, {80, 300}, {-40, 40});
    t->AddComponent<Slider>();
    auto* feed = t->AddComponent<InputSlider>();
    feed->provider = "ThrottleSlider";
    feed->channel = "throttle";
    VirtualInput& input = engine->input();

    // Finger 1 on the right arrow (x 180..300, y 570..690), finger 2 halfway up the throttle.
    EXPECT_TRUE(Send(Finger(SDL_FINGERDOWN, 11, 240, 630, kW, kH)));
    EXPECT_TRUE(Send(Finger(SDL_FINGERDOWN, 22, 1200, 530, kW, kH)));
    engine->Frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_NEAR(input.Combined().throttle, 0.5f, 1e-3f);

    // Finger 1 slides onto the left arrow: the press stays with the right one until it lifts.
    EXPECT_TRUE(Send(Finger(SDL_FINGERMOTION, 11, 90, 630, kW, kH)));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(Send(Finger(SDL_FINGERUP, 11, 90, 630, kW, kH)));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
    // Both arrows held: their shares cancel; the driver's held steering adds to them.
    Send(Finger(SDL_FINGERDOWN, 33, 90, 630, kW, kH));
    Send(Finger(SDL_FINGERDOWN, 44, 240, 630, kW, kH));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
    input.SetAxis("Horizontal", 0.25f);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.25f);
    Send(Finger(SDL_FINGERUP, 44, 240, 630, kW, kH));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.75f);

    // Hiding the arrows lets go of them; hiding the throttle takes its provider away.
    left->SetActive(false);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.25f);
    t->SetActive(false);
    EXPECT_FLOAT_EQ(input.Combined().throttle, 0.0f);
}

TEST_F(WidgetPointerTest, TheWheelTurnsWithTheDragAndSettlesWhenLetGo) {
    // A 260 x 260 wheel centred at (640, 360); turning a quarter of maxAngle 360 gives a quarter share.
    GameObject* w = MakeWidget(*engine, canvas, "Steering", {0.5f, 0.5f}, {260, 260});
    AddPanel(w);
    auto* wheel = w->AddComponent<SteeringWheel>();
    wheel->maxAngle = 360.0f;
    wheel->returnSpeed = 180.0f;
    VirtualInput& input = engine->input();

    EXPECT_TRUE(Send(MouseButton(true, 640, 260)));  // top of the wheel
    Send(MouseMotion(710, 290));                     // round towards the right
    Send(MouseMotion(740, 360));                     // three o'clock: a quarter turn clockwise
    EXPECT_NEAR(wheel->Angle(), 90.0f, 0.5f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.25f, 2e-3f);
    // The wheel's picture turns with it (clockwise on screen is a negative turn about z).
    EXPECT_NEAR(glm::degrees(glm::angle(w->LocalRotation())), 90.0f, 0.5f);
    // Past the limit it stops: three more quarter turns and then some.
    for (const glm::vec2 p : {glm::vec2(640, 460), glm::vec2(540, 360), glm::vec2(640, 260),
                              glm::vec2(740, 360), glm::vec2(640, 460)}) {
        Send(MouseMotion(p.x, p.y));
    }
    EXPECT_FLOAT_EQ(wheel->Angle(), 360.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);

    Send(MouseButton(false, 640, 460));
    engine->Frame(1.0);  // 180 degrees back
    EXPECT_NEAR(wheel->Angle(), 180.0f, 0.5f);
    engine->Frame(1.5);
    EXPECT_FLOAT_EQ(wheel->Angle(), 0.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace qs::test

namespace qs::test {
namespace {

TEST_F(WidgetPointerTest, TheAdOverlayIsOnTopOfEverythingMadeAfterIt) {
    engine->adNetwork();  // makes the persistent /AdOverlay
    // A persistent panel made later (as the managers that survive scene loads are) with a button.
    GameObject* late = MakeWidget(*engine, nullptr, "LateManager", {0.5f, 0.5f}, {1280, 720});
    engine->world().DontDestroyOnLoad(late);
    AddPanel(late);
    AddCountingButton(MakeWidget(*engine, late, "Under", {1, 1}, {300, 200}), counter);

    const std::vector<GameObject*> roots = RootsInDrawOrder(engine->world());
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back()->Path(), "/AdOverlay");

    // With a test ad on screen its close control takes the press over the button under it.
    engine->world().FindByPath("/AdOverlay/Screen")->SetActive(true);
    const WidgetHit hit = HitTest(engine->world(), ScreenLayout(kW, kH), {1180, 70});
    ASSERT_NE(hit.handler, nullptr);
    EXPECT_EQ(hit.handler->Path(), "/AdOverlay/Screen/Close");
    Click(1180, 70);
    EXPECT_EQ(counter->count, 0);
}

}  // namespace
}  // namespace qs::test
