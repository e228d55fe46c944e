/*
 * Plays one simulated finger against the window and lists the widgets on show. A touch is a whole
 * gesture in one command: press, drag, hold, release. The press is offered to the widgets first
 * and goes to the camera's input router only if none takes it, and whichever got the press gets
 * the moves and the release too. Game time passes only during a hold. The screen command changes
 * nothing: it walks the widgets in draw order and uses hit tests to tell which would answer a
 * press.
 */
#include "app/driver_touch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/ref_path.h"
#include "platform/desktop/input_router.h"
#include "platform/engine.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/widget_draw.h"
#include "platform/ui/widget_pointer.h"
#include "platform/ui/widget_tree.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

// The driver's finger among the widgets' pointers (the mouse is -1, the window's fingers count from 1)
// and among the input router's fingers (SDL's own finger numbers; the driver's touch is never one).
constexpr int kWidgetFinger = -2;
constexpr int64_t kViewFinger = -2;
constexpr float kDragStepPixels = 8.0f;

// The state of the driver's finger, one for all touch commands, so the router made for one press
// serves the later ones.
struct Finger {
    WidgetPointer widgets;
    std::unique_ptr<InputRouter> view;  // made for the first press that no widget takes

    InputRouter& View(Engine& engine) {
        if (!view) {
            view = std::make_unique<InputRouter>();
            view->Init(engine.options().assetsDir);  // the camera's drag rate
        }
        return *view;
    }
};

std::string Num(int v) {
    return std::to_string(v);
}

// Accepts a finite number from 0 to limit, the far edge included: 1280 is valid in a window 1280
// wide. On failure *out is left as it was.
bool Coordinate(const Json& v, int limit, float* out) {
    if (!v.is_number()) {
        return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < 0.0 || d > static_cast<double>(limit)) {
        return false;
    }
    *out = static_cast<float>(d);
    return true;
}

// Frames as `step` runs them until `seconds` of game time have passed; fewer when the time scale drops
// to 0 (the game paused under the finger) or the game quits.
void RunHold(Engine& engine, double seconds) {
    constexpr int64_t kFrameTicks = Clock::kTicksPerSecond / 60;
    // Bounds the real frames run, so a very small time scale cannot keep the loop going almost
    // without end.
    constexpr int64_t kMaxFrames = static_cast<int64_t>(kMaxHoldSeconds) * 60 + 1;
    int64_t left = Clock::ToTicks(seconds);
    for (int64_t frames = 0; left > 0 && frames < kMaxFrames && !engine.app().QuitRequested(); ++frames) {
        // Read again every frame, because the frame just run may have paused or slowed the game.
        const double scale = engine.clock().timeScale;
        if (!std::isfinite(scale) || scale <= 0.0) {
            return;
        }
        // The real ticks to run so that the last frame does not go far past the end. With 10 game
        // ticks left at scale 4 it runs 3 real ticks, 2.5 rounded up; rounding down could give 0
        // and never finish. Scale 1 stays in whole numbers.
        const int64_t real =
            scale == 1.0
                ? std::min(kFrameTicks, left)
                : std::min(kFrameTicks, static_cast<int64_t>(std::ceil(static_cast<double>(left) / scale)));
        // What is subtracted is the game time the frame really added, not an estimate from the
        // scale.
        const int64_t before = engine.clock().gameTicks;
        engine.FrameTicks(real);
        left -= engine.clock().gameTicks - before;
    }
}

// Checks the whole request before the press, so a refused touch never leaves the finger down or
// moves time.
Json Touch(Driver& driver, Engine& engine, Finger& finger, const Json& r) {
    const ScreenLayout screen = driver.Screen();
    const std::string window = "(0 to " + Num(screen.width()) + " and 0 to " + Num(screen.height()) + ")";
    if (!r.contains("x") || !r.contains("y")) {
        return DriverError("touch needs \"x\" and \"y\": a pixel of the window " + window);
    }
    glm::vec2 at(0.0f);
    if (!Coordinate(r["x"], screen.width(), &at.x)) {
        return DriverError("\"x\" must be a number from 0 to " + Num(screen.width()) +
                           " (the window's width)");
    }
    if (!Coordinate(r["y"], screen.height(), &at.y)) {
        return DriverError("\"y\" must be a number from 0 to " + Num(screen.height()) +
                           " (the window's height)");
    }
    glm::vec2 to = at;
    if (r.contains("to")) {
        const Json& t = r["to"];
        if (!t.is_array() || t.size() != 2 || !Coordinate(t[0], screen.width(), &to.x) ||
            !Coordinate(t[1], screen.height(), &to.y)) {
            return DriverError("\"to\" must be [x, y], a pixel of the window " + window);
        }
    }
    double hold = 0.0;
    if (r.contains("hold")) {
        const Json& h = r["hold"];
        if (!h.is_number() || !std::isfinite(h.get<double>()) || h.get<double>() < 0.0 ||
            h.get<double>() > kMaxHoldSeconds) {
            return DriverError("\"hold\" must be a number of seconds from 0 to 86400");
        }
        hold = h.get<double>();
    }
    // Written as a negated comparison so that a NaN time scale is refused as well.
    if (hold > 0.0 && !(engine.clock().timeScale > 0.0)) {
        return DriverError("the time scale is 0: no game time can pass while the finger is held");
    }

    World& world = engine.world();
    const glm::vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    // What the press reaches, named before anything runs (a click may take it away).
    const WidgetHit hit = HitTest(world, screen, at);
    // The widget that handles the press is named in preference to the graphic under the finger;
    // with neither, "hit" is null.
    const GameObject* pressed = hit.handler != nullptr ? hit.handler : hit.graphic;
    Json answer{{"ok", true}, {"hit", pressed != nullptr ? Json(pressed->Path()) : Json(nullptr)}};

    const bool onWidgets = finger.widgets.Down(world, screen, kWidgetFinger, at);
    if (!onWidgets) {
        // The router takes positions as fractions of the window: x 640 of 1280 becomes 0.5.
        finger.View(engine).FingerDown(kViewFinger, at / size);
    }
    if (to != at) {
        // Splits the drag into moves of at most 8 pixels: 100 pixels give 12.5, so 13 moves of
        // about 7.7. A drag shorter than one step still makes one move. No frame runs between
        // them.
        const int moves = std::max(1, static_cast<int>(std::ceil(glm::length(to - at) / kDragStepPixels)));
        for (int i = 1; i <= moves; ++i) {
            const glm::vec2 p = at + (to - at) * (static_cast<float>(i) / static_cast<float>(moves));
            if (onWidgets) {
                // The last move uses the end point itself, so rounding in the interpolation cannot
                // leave the finger slightly off it.
                finger.widgets.Move(world, screen, kWidgetFinger, i == moves ? to : p);
            } else {
                finger.View(engine).FingerMove(kViewFinger, (i == moves ? to : p) / size, size);
            }
        }
    }
    // The hold follows the drag, so the finger rests at the end point, still down, while the
    // frames run.
    if (hold > 0.0) {
        RunHold(engine, hold);
    }
    if (onWidgets) {
        finger.widgets.Up(engine.world(), screen, kWidgetFinger, to);
    } else {
        finger.View(engine).FingerUp(kViewFinger);
    }
    // Frames ran only if there was a hold, so only then are the scene and counters added. Their
    // "ok" is skipped because the answer has its own.
    if (hold > 0.0) {
        const Json counters = driver.StepAnswer();
        for (const auto& [key, value] : counters.items()) {
            if (key != "ok") {
                answer[key] = value;
            }
        }
    }
    return answer;
}

// True when inner is outer itself or lies anywhere below it, found by walking up the parents.
bool Holds(const GameObject& outer, const GameObject& inner) {
    for (const GameObject* o = &inner; o != nullptr; o = o->parent()) {
        if (o == &outer) {
            return true;
        }
    }
    return false;
}

// The size a widget's text is drawn at, in reference pixels (the 1280 x 720 layout's), once it is fitted
// into its rectangle as the painter fits it; null for a widget without text to draw.
Json FontOf(TextMeasure& measure, const GameObject& o, const WidgetBox& box, const ScreenLayout& screen) {
    const auto* text = o.GetComponent<Text>();
    // The scale test also guards the division at the end.
    if (text == nullptr || !text->enabled() || text->text.empty() || !(screen.scale() > 0.0f)) {
        return nullptr;
    }
    const glm::vec2 px = box.PixelScale();
    const float drawn =
        measure.DrawnPixels(DrawsBold(o), text->fontSize * px.y, text->text, box.size.x * px.x,
                            box.size.y * px.y, WidgetStyle{}.minTextShrink);
    // Turns window pixels back into reference pixels, rounded to a tenth: 31.3 drawn at scale 1.5
    // gives 20.9.
    return std::round(drawn / screen.scale() * 10.0f) / 10.0f;
}

Json Screen(Driver& driver, Engine& engine, TextMeasure& measure) {
    const ScreenLayout screen = driver.Screen();
    const World& world = engine.world();
    struct Seen {
        GameObject* object;
        WindowRect rect;
        WidgetBox box;
    };
    std::vector<Seen> seen;
    ForEachWidgetInDrawOrder(world, screen, [&](GameObject& o, const WidgetBox& box) {
        // Keeps what draws something, and also visible widgets that draw nothing but take the
        // pointer, such as an invisible touch area.
        if (!DrawsSomething(o) && !(IsVisible(o) && HandlesPointer(o))) {
            return;
        }
        if (const std::optional<WindowRect> rect = RectInWindow(box, screen)) {
            seen.push_back(Seen{&o, *rect, box});
        }
    });
    // Built once and asked for each widget, instead of a fresh hit test over the whole world every
    // time.
    const HitTargets targets(world, screen);
    Json widgets = Json::array();
    // Walked backwards through the draw order, so the topmost widget is listed first.
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
        const glm::vec2 c = it->box.CentreInWindow();
        bool pressable = false;
        // A widget whose centre is outside the window stays not pressable, even if part of it
        // shows.
        if (c.x >= 0.0f && c.y >= 0.0f && c.x <= static_cast<float>(screen.width()) &&
            c.y <= static_cast<float>(screen.height())) {
            const WidgetHit hit = targets.At(c);
            // A press at the centre must reach the widget or an ancestor of it that answers. A
            // label inside a button therefore counts as pressable, while a button covered by
            // another handler does not.
            pressable =
                hit.handler != nullptr && Holds(*hit.handler, *it->object) && AnswersPress(*hit.handler);
        }
        const auto* text = it->object->GetComponent<Text>();
        widgets.push_back(
            Json{{"path", it->object->Path()},
                 {"rect", RectJson(it->rect)},
                 {"text", text != nullptr && text->enabled() ? Json(text->text) : Json(nullptr)},
                 {"font", FontOf(measure, *it->object, it->box, screen)},
                 {"pressable", pressable}});
    }
    return Json{{"ok", true}, {"widgets", std::move(widgets)}};
}

}  // namespace

// The state is held through shared pointers because a Command is a std::function, which needs a
// copyable callable, and both Finger and the text measure sit behind unique pointers. The driver
// and engine are held by reference and must outlive the commands.
void AddTouchCommands(Driver& driver, Engine& engine) {
    auto finger = std::make_shared<Finger>();
    driver.AddCommand(
        "touch", [&driver, &engine, finger](const Json& r) { return Touch(driver, engine, *finger, r); });
    // The faces are read at the first `screen`, not at the start of every run.
    auto measure = std::make_shared<std::unique_ptr<TextMeasure>>();
    driver.AddCommand("screen", [&driver, &engine, measure](const Json&) {
        if (!*measure) {
            *measure = std::make_unique<TextMeasure>(engine.options().assetsDir);
        }
        return Screen(driver, engine, **measure);
    });
}

}  // namespace qs
