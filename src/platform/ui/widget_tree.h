#pragma once
// Walking the widgets in the order they are drawn: the current scene's roots, then the persistent roots,
// and last the ad network's overlay (a test ad covers everything, as a real one does); each object
// before its children, siblings in order. Objects switched off are skipped with everything below them;
// each visited object comes with its box (layout.h).

#include <optional>
#include <vector>

#include "platform/scene/world.h"
#include "platform/ui/layout.h"

namespace qs {

// The roots in drawing order.
std::vector<GameObject*> RootsInDrawOrder(const World& world);

// Whether an object draws something of its own and so takes (and blocks) pointer presses: a shown
// image or a shown text that is not empty. A Button, Slider or pointer control with nothing to draw
// still takes presses. Nothing under a PointerPassThrough takes any.
bool IsPointerTarget(const GameObject& object);

// The component of an object that answers a pointer: a Button, a Slider or a PointerReceiver.
bool HandlesPointer(const GameObject& object);

// Whether a press that reaches `handler` (WidgetHit::handler) acts now: a shown, interactable Button
// clicks, an interactable Slider moves, an enabled pointer control takes it.
bool AnswersPress(const GameObject& handler);

// Whether a modal panel (ModalPanel) is on screen anywhere now.
bool AnyModalShown(const World& world);

// Whether an object is a widget: it has a RectTransform, Text, Image, Button or Slider.
bool IsWidget(const GameObject& object);

// Whether the painter draws something of the object's own: shown (IsVisible), with an enabled Image,
// Slider or MiniMap, or an enabled Text that is not empty.
bool DrawsSomething(const GameObject& object);

// A widget's place in the window: the upright rectangle round its box (a turned widget's corners
// included), window pixels from the top left.
struct WindowRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
// The rectangle of a box that has an area and lies at least partly inside the window; none otherwise.
std::optional<WindowRect> RectInWindow(const WidgetBox& box, const ScreenLayout& layout);

template <class Fn>  // void fn(GameObject& object, const WidgetBox& box)
void ForEachWidgetInDrawOrder(const World& world, const ScreenLayout& layout, Fn&& fn) {
    struct Walk {
        const ScreenLayout& layout;
        Fn& fn;
        void Visit(GameObject& object, const WidgetBox& parentBox) {
            if (!object.activeSelf() || object.IsDestroyQueued()) {
                return;
            }
            const WidgetBox box = layout.Child(parentBox, object);
            fn(object, box);
            for (GameObject* child : object.children()) {
                Visit(*child, box);
            }
        }
    };
    Walk walk{layout, fn};
    for (GameObject* root : RootsInDrawOrder(world)) {
        walk.Visit(*root, layout.Window());
    }
}

}  // namespace qs
