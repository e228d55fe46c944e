#pragma once
// WidgetPointer: presses, drags and releases of the mouse and of fingers on the widgets, in window
// pixels. A press goes to the topmost widget that draws something under it (the same rectangles that
// are drawn, laid out by layout.h) and from there to the nearest object up its chain that answers a
// pointer:
//   Button          a release over it clicks it (Button::Click: only while shown and interactable, the
//                   same click the driver's tap makes);
//   Slider          the press and every drag set its value from the pointer's place along it (while
//                   interactable);
//   PointerReceiver the touch controls (touch_controls.h) get the press, the drags and the release.
// A press on a widget that answers nothing (a panel) is still the widgets': it never reaches the 3D view.
// Each pointer keeps the widget it pressed until it lifts, so several fingers work several controls.

#include <map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/game_object.h"
#include "platform/ui/layout.h"

namespace qs {

class World;

struct WidgetHit {
    GameObject* graphic = nullptr;  // the topmost widget drawn under the point
    GameObject* handler = nullptr;  // the object up its chain (itself included) that answers a pointer
};
WidgetHit HitTest(const World& world, const ScreenLayout& layout, glm::vec2 windowPoint);

// The same hit test for many points of one unchanged screen: the widgets that take presses are gathered
// once, in drawing order.
class HitTargets {
public:
    HitTargets(const World& world, const ScreenLayout& layout);
    WidgetHit At(glm::vec2 windowPoint) const;

private:
    std::vector<std::pair<GameObject*, WidgetBox>> m_targets;  // drawn last, on top, at the back
};

class WidgetPointer {
public:
    // The mouse's pointer number; fingers use their own.
    static constexpr int kMouse = -1;

    // Each returns true when the widgets took the event (it must not reach the 3D view).
    bool Down(World& world, const ScreenLayout& layout, int pointer, glm::vec2 windowPoint);
    bool Move(World& world, const ScreenLayout& layout, int pointer, glm::vec2 windowPoint);
    bool Up(World& world, const ScreenLayout& layout, int pointer, glm::vec2 windowPoint);
    // Lets go of everything held, clicking nothing (focus lost, the scene changed under the pointers).
    void CancelAll();
    // The mouse over the window (no button held): what is drawn as hovered. Off the window: nothing.
    void Hover(const World& world, const ScreenLayout& layout, glm::vec2 windowPoint);
    void ClearHover() { m_hovered.Reset(); }

    // Whether a pointer holds a widget now.
    bool Holds(int pointer) const { return m_held.count(pointer) != 0; }
    // What the painter shows: pressed (held by a pointer that is still over it), hovered, or neither.
    bool IsPressed(const GameObject& object) const;
    bool IsHovered(const GameObject& object) const;

private:
    struct Held {
        Handle<GameObject> object;
        bool over = true;  // the pointer is over its rectangle now
    };
    void Drive(Held& held, const ScreenLayout& layout, int pointer, glm::vec2 windowPoint, int phase);

    std::map<int, Held> m_held;
    Handle<GameObject> m_hovered;
};

}  // namespace qs
