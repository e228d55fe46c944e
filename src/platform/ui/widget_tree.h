#pragma once
// Walking the widgets in the order they are drawn: the current scene's roots, then the persistent roots,
// and last the ad network's overlay (a test ad covers everything, as a real one does); each object
// before its children, siblings in order. Objects switched off are skipped with everything below them;
// each visited object comes with its box (layout.h).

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
