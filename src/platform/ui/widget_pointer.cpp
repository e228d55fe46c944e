/*
 * Turns a window point into the widget under it and carries a press from there to its release.
 * HitTargets walks the widget tree in drawing order and collects the boxes that take presses; At
 * searches them from the back, then climbs parents to an object that handles pointers.
 * WidgetPointer files that object in m_held under the pointer's number, and Down, Move and Up all
 * act through Drive, which lays the box out afresh for each event. The predicates between them
 * answer what is drawn, what blocks a press and what would react to one.
 */
#include "platform/ui/widget_pointer.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/ads/ad_network.h"
#include "platform/engine.h"
#include "platform/scene/world.h"
#include "platform/ui/minimap.h"
#include "platform/ui/touch_controls.h"
#include "platform/ui/widget_tree.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

enum Phase { kDown, kDrag, kUp, kCancel };

// The first active, enabled receiver in component order wins; a disabled one is passed over, so
// its object may then handle nothing.
PointerReceiver* ReceiverOf(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r != nullptr && c->IsActiveAndEnabled()) {
            return r;
        }
    }
    return nullptr;
}

// The place along the longer side becomes a fraction of the range: on a box 200 wide with values 0
// to 10, a local x of 50 gives t = 0.25 and the value 2.5. Clamping pins a drag past either end to
// that end's value.
void SetSliderFrom(Slider& slider, const WidgetBox& box, glm::vec2 local) {
    if (!slider.interactable || !slider.IsActiveAndEnabled()) {
        return;
    }
    // Tall sliders run bottom to top, wide ones left to right.
    const bool tall = box.size.y > box.size.x;
    const float length = tall ? box.size.y : box.size.x;
    if (length <= 0.0f) {
        return;
    }
    const float t = std::clamp((tall ? local.y : local.x) / length, 0.0f, 1.0f);
    slider.SetValue(slider.minValue + t * (slider.maxValue - slider.minValue));
}

}  // namespace

std::vector<GameObject*> RootsInDrawOrder(const World& world) {
    std::vector<GameObject*> roots = world.SceneRoots();
    const std::vector<GameObject*> persistent = world.PersistentRoots();
    roots.insert(roots.end(), persistent.begin(), persistent.end());
    if (const AdNetwork* ads = world.engine().FindAdNetwork()) {
        // The partition must be stable, since drawing order is also hit order: roots A, ad, B
        // become A, B, ad.
        std::stable_partition(roots.begin(), roots.end(), [&](GameObject* o) { return !ads->IsOverlay(*o); });
    }
    return roots;
}

bool IsPointerTarget(const GameObject& object) {
    if (!IsVisible(object)) {
        return false;
    }
    // The climb starts at the object itself, so one enabled PointerPassThrough lets presses
    // through its whole subtree, buttons included.
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* through = o->GetComponent<PointerPassThrough>();
            through != nullptr && through->enabled()) {
            return false;
        }
    }
    if (const auto* image = object.GetComponent<Image>(); image != nullptr && image->IsActiveAndEnabled()) {
        return true;
    }
    if (const auto* text = object.GetComponent<Text>();
        text != nullptr && text->IsActiveAndEnabled() && !text->text.empty()) {
        return true;
    }
    return HandlesPointer(object);
}

// A Button or Slider counts by being there, even disabled or not interactable, so a press on a
// greyed button stops at it instead of climbing to a handler above. AnswersPress is the stricter
// test.
bool HandlesPointer(const GameObject& object) {
    return object.GetComponent<Button>() != nullptr || object.GetComponent<Slider>() != nullptr ||
           ReceiverOf(object) != nullptr;
}

bool AnswersPress(const GameObject& handler) {
    if (const auto* b = handler.GetComponent<Button>();
        b != nullptr && b->IsActiveAndEnabled() && b->interactable && IsVisible(handler)) {
        return true;
    }
    if (const auto* s = handler.GetComponent<Slider>();
        s != nullptr && s->IsActiveAndEnabled() && s->interactable) {
        return true;
    }
    return ReceiverOf(handler) != nullptr;
}

bool AnyModalShown(const World& world) {
    bool shown = false;
    // The size is arbitrary: only the walk's skipping of switched-off objects matters here, and
    // the boxes are ignored.
    ForEachWidgetInDrawOrder(world, ScreenLayout(1280, 720), [&](GameObject& o, const WidgetBox& /*box*/) {
        shown = shown || IsShownModal(o);
    });
    return shown;
}

bool IsWidget(const GameObject& object) {
    return object.GetComponent<RectTransform>() != nullptr || object.GetComponent<Text>() != nullptr ||
           object.GetComponent<Image>() != nullptr || object.GetComponent<Button>() != nullptr ||
           object.GetComponent<Slider>() != nullptr;
}

bool DrawsSomething(const GameObject& object) {
    if (!IsVisible(object)) {
        return false;
    }
    const auto enabled = [](const Component* c) { return c != nullptr && c->enabled(); };
    if (enabled(object.GetComponent<Image>()) || enabled(object.GetComponent<Slider>()) ||
        enabled(object.GetComponent<MiniMap>())) {
        return true;
    }
    const auto* text = object.GetComponent<Text>();
    // enabled() is false for null, so the text is read only when the component exists.
    return enabled(text) && !text->text.empty();
}

// The rectangle is not clipped: a box from x = -20 to 30 comes back with x = -20 and width 50. One
// that only touches the window's edge gives none.
std::optional<WindowRect> RectInWindow(const WidgetBox& box, const ScreenLayout& layout) {
    glm::vec2 low = box.Corner(0);
    glm::vec2 high = low;
    for (int i = 1; i < 4; ++i) {
        low = glm::min(low, box.Corner(i));
        high = glm::max(high, box.Corner(i));
    }
    // NaN fails every comparison below and would pass as a valid rectangle without this test.
    const bool finite =
        std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y);
    if (!finite || high.x - low.x <= 0.0f || high.y - low.y <= 0.0f || high.x <= 0.0f || high.y <= 0.0f ||
        low.x >= static_cast<float>(layout.width()) || low.y >= static_cast<float>(layout.height())) {
        return std::nullopt;
    }
    return WindowRect{low.x, low.y, high.x - low.x, high.y - low.y};
}

HitTargets::HitTargets(const World& world, const ScreenLayout& layout) {
    ForEachWidgetInDrawOrder(world, layout, [&](GameObject& object, const WidgetBox& box) {
        // The window-sized entry goes in before the panel's own box. With button A, modal M and
        // M's child B, the order is A, window (M), M, B: B still gets its presses, while A is
        // covered.
        if (IsShownModal(object)) {
            // The whole window, behind the panel and what is drawn after it: a press that nothing in
            // front takes is the panel's.
            m_targets.emplace_back(&object, layout.Window());
        }
        if (IsPointerTarget(object)) {
            m_targets.emplace_back(&object, box);
        }
    });
}

WidgetHit HitTargets::At(glm::vec2 windowPoint) const {
    WidgetHit hit;
    // Later ones are drawn over earlier ones: the last that holds the point is on top.
    for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
        if (it->second.Contains(windowPoint)) {
            hit.graphic = it->first;
            break;
        }
    }
    // A hit on a button's label climbs to the button. On a plain panel the handler can stay null
    // while graphic is set, which Down relies on to swallow the press.
    for (GameObject* o = hit.graphic; o != nullptr; o = o->parent()) {
        if (HandlesPointer(*o)) {
            hit.handler = o;
            break;
        }
    }
    return hit;
}

WidgetHit HitTest(const World& world, const ScreenLayout& layout, glm::vec2 windowPoint) {
    return HitTargets(world, layout).At(windowPoint);
}

bool WidgetPointer::Down(World& world, const ScreenLayout& layout, int pointer, glm::vec2 windowPoint) {
    if (m_held.count(pointer) != 0) {
        Up(world, layout, pointer, windowPoint);  // a press we never saw end
    }
    const WidgetHit hit = HitTest(world, layout, windowPoint);
    if (hit.graphic == nullptr) {
        return false;
    }
    // Without a handler nothing is held, so Move and Up for this pointer return false although
    // Down returned true.
    if (hit.handler != nullptr) {
        Held& held = m_held[pointer];
        held.object = hit.handler;
        Drive(held, layout, pointer, windowPoint, kDown);
    }
    return true;
}

bool WidgetPointer::Move(World& /*world*/, const ScreenLayout& layout, int pointer, glm::vec2 windowPoint) {
    auto it = m_held.find(pointer);
    if (it == m_held.end()) {
        return false;
    }
    Drive(it->second, layout, pointer, windowPoint, kDrag);
    return true;
}

bool WidgetPointer::Up(World& /*world*/, const ScreenLayout& layout, int pointer, glm::vec2 windowPoint) {
    auto it = m_held.find(pointer);
    if (it == m_held.end()) {
        return false;
    }
    // The entry leaves the map before Drive runs, so code called by the release already finds the
    // pointer lifted, and a CancelAll from there does not send a second PointerUp.
    Held held = it->second;
    m_held.erase(it);
    Drive(held, layout, pointer, windowPoint, kUp);
    return true;
}

void WidgetPointer::CancelAll() {
    // The map is emptied first, so a receiver that calls back in finds nothing held. Receivers
    // still get a PointerUp to end their press; buttons are not released and sliders keep their
    // value.
    const auto held = std::move(m_held);
    m_held.clear();
    for (const auto& [pointer, h] : held) {
        if (GameObject* o = h.object.Get()) {
            if (PointerReceiver* r = ReceiverOf(*o)) {
                PointerEvent e;
                e.pointer = pointer;
                r->PointerUp(e);
            }
        }
    }
}

void WidgetPointer::Drive(Held& held, const ScreenLayout& layout, int pointer, glm::vec2 windowPoint,
                          int phase) {
    // The object may have been destroyed during the press; the handle then gives null and the
    // event does nothing.
    GameObject* object = held.object.Get();
    if (object == nullptr) {
        return;
    }
    const WidgetBox box = layout.BoxOf(*object);
    glm::vec2 local(-1.0f);
    const bool mapped = box.ToLocal(windowPoint, &local);
    held.over = mapped && box.Contains(windowPoint);
    if (auto* slider = object->GetComponent<Slider>(); slider != nullptr && mapped && phase != kCancel) {
        SetSliderFrom(*slider, box, local);
    }
    if (PointerReceiver* r = ReceiverOf(*object)) {
        PointerEvent e;
        e.pointer = pointer;
        e.local = local;
        e.size = box.size;
        const glm::vec2 offset = windowPoint - box.CentreInWindow();
        // Window y grows downwards, so it is flipped, and pixels are divided by the box's scale.
        // At a scale of 1.5, a point 30 pixels right of and 15 above the centre gives (20, 10).
        e.fromCentre = glm::vec2(offset.x, -offset.y) / std::max(box.PixelScale().x, 1e-6f);
        e.inside = held.over;
        if (phase == kDown) {
            r->PointerDown(e);
        } else if (phase == kDrag) {
            r->PointerDrag(e);
        } else {
            r->PointerUp(e);
        }
    }
    // held.over was refreshed above from the release point, so sliding off a button before lifting
    // does not click it.
    if (phase == kUp && held.over) {
        if (auto* button = object->GetComponent<Button>()) {
            button->Release();  // its click, or while it is not interactable its refusal
        }
    }
}

void WidgetPointer::Hover(const World& world, const ScreenLayout& layout, glm::vec2 windowPoint) {
    m_hovered = HitTest(world, layout, windowPoint).handler;
}

// Dragging off the widget ends the pressed look and dragging back restores it, as the hold itself
// lasts until the pointer lifts.
bool WidgetPointer::IsPressed(const GameObject& object) const {
    return std::any_of(m_held.begin(), m_held.end(), [&](const auto& entry) {
        return entry.second.over && entry.second.object == &object;
    });
}

// While any pointer holds a widget, nothing shows as hovered.
bool WidgetPointer::IsHovered(const GameObject& object) const {
    return m_hovered == &object && m_held.empty();
}

}  // namespace qs
