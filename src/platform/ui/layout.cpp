/*
 * Turns the widget tree into rectangles in window pixels by composing 2D affine maps from the
 * window down to a widget. ScreenLayout sets up the window's box, Child places one object inside
 * its parent's box, and BoxOf repeats that along the chain of parents. The resulting WidgetBox
 * carries a size and a map, which its methods use forwards for corners and inverted for hit tests.
 * Numbers that are not finite are replaced before they enter a map, so one bad field does not
 * spread to the children.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

// The axes are directions, so they pass through the linear part alone; the inner origin is a point
// and takes this map's offset too.
Affine2 Affine2::Then(const Affine2& inner) const {
    Affine2 out;
    out.x = x * inner.x.x + y * inner.x.y;
    out.y = x * inner.y.x + y * inner.y.y;
    out.origin = Apply(inner.origin);
    return out;
}

// `out` must be a different map from this one, because out->x is written while x is still needed
// for out->y and the origin. On failure `out` is left untouched.
bool Affine2::Inverse(Affine2* out) const {
    const float det = x.x * y.y - y.x * x.y;
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) {
        return false;
    }
    const float inv = 1.0f / det;
    out->x = glm::vec2(y.y, -x.y) * inv;
    out->y = glm::vec2(-y.x, x.x) * inv;
    out->origin = -(out->x * origin.x + out->y * origin.y);
    return true;
}

Affine2 Affine2::Translate(glm::vec2 by) {
    Affine2 a;
    a.origin = by;
    return a;
}

Affine2 Affine2::Scale(glm::vec2 by) {
    Affine2 a;
    a.x = {by.x, 0.0f};
    a.y = {0.0f, by.y};
    return a;
}

Affine2 Affine2::Rotate(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Affine2 a;
    a.x = {c, s};
    a.y = {-s, c};
    return a;
}

// The index wraps, so a loop over edges can ask for Corner(i + 1) at i = 3 and get corner 0 again.
glm::vec2 WidgetBox::Corner(int i) const {
    switch (i & 3) {
        case 0:
            return toWindow.Apply({0.0f, 0.0f});
        case 1:
            return toWindow.Apply({size.x, 0.0f});
        case 2:
            return toWindow.Apply(size);
        default:
            return toWindow.Apply({0.0f, size.y});
    }
}

bool WidgetBox::ToLocal(glm::vec2 windowPoint, glm::vec2* local) const {
    Affine2 inverse;
    if (!toWindow.Inverse(&inverse)) {
        return false;
    }
    *local = inverse.Apply(windowPoint);
    return true;
}

// The edges count as inside, so two boxes that touch both contain a point on their shared edge. A
// degenerate box contains nothing.
bool WidgetBox::Contains(glm::vec2 windowPoint) const {
    glm::vec2 p;
    return ToLocal(windowPoint, &p) && p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y;
}

// An upright box has a negative y.y because window y runs down. A half turn or a mirroring scale
// keeps the axes straight but flips a sign, and so fails here.
bool WidgetBox::Upright() const {
    return std::abs(toWindow.x.y) < 1e-4f && std::abs(toWindow.y.x) < 1e-4f && toWindow.x.x > 0.0f &&
           toWindow.y.y < 0.0f;
}

glm::vec2 WidgetBox::PixelScale() const {
    return {std::hypot(toWindow.x.x, toWindow.x.y), std::hypot(toWindow.y.x, toWindow.y.y)};
}

namespace {

// The counter-clockwise turn on screen of a widget's local rotation: its turn about z plus its heading.
float ScreenTurn(const glm::quat& q) {
    const glm::vec3 up = q * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 forward = q * glm::vec3(0.0f, 0.0f, 1.0f);
    const float aboutZ = std::atan2(-up.x, up.y);
    const float heading = std::atan2(forward.x, forward.z);
    return aboutZ + heading;
}

float Finite(float v, float otherwise) {
    return std::isfinite(v) ? v : otherwise;
}

float WidthOf(const GameObject& object) {
    const auto* rect = object.GetComponent<RectTransform>();
    return rect == nullptr ? 0.0f : std::max(Finite(rect->size.x, 0.0f), 0.0f);
}

// In a row (RowLayout on the parent): the child's x relative to the anchor, its place in the row.
bool RowPlace(const GameObject& child, float* x) {
    const GameObject* parent = child.parent();
    const RowLayout* row = parent == nullptr ? nullptr : parent->GetComponent<RowLayout>();
    if (row == nullptr || !child.activeSelf()) {
        return false;
    }
    const float spacing = std::max(Finite(row->spacing, 0.0f), 0.0f);
    float total = 0.0f;
    float before = 0.0f;
    bool seen = false;
    int count = 0;
    for (const GameObject* sibling : parent->children()) {
        if (!sibling->activeSelf()) {
            continue;
        }
        if (sibling == &child) {
            seen = true;
            before = total + (count > 0 ? spacing : 0.0f);
        }
        total += WidthOf(*sibling) + (count > 0 ? spacing : 0.0f);
        ++count;
    }
    if (!seen) {
        return false;
    }
    // Measured from the row's anchor point: the row is centred on it.
    *x = before + WidthOf(child) * 0.5f - total * 0.5f;
    return true;
}

}  // namespace

// A 1600 x 720 window gives min(1.25, 1) = 1 and so measures 1600 x 720 reference pixels; 1920 x
// 1080 gives 1.5 and measures 1280 x 720.
ScreenLayout::ScreenLayout(int width, int height)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_scale(std::min(static_cast<float>(m_width) / kReferenceWidth,
                       static_cast<float>(m_height) / kReferenceHeight)) {
    // Reference pixels (y up) to window pixels (y down).
    m_window.size = {static_cast<float>(m_width) / m_scale, static_cast<float>(m_height) / m_scale};
    m_window.toWindow.x = {m_scale, 0.0f};
    m_window.toWindow.y = {0.0f, -m_scale};
    m_window.toWindow.origin = {0.0f, static_cast<float>(m_height)};
}

WidgetBox ScreenLayout::Child(const WidgetBox& parent, const GameObject& child) const {
    const auto* rect = child.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return parent;
    }
    // Values that are not numbers (set from outside) count as the plainest ones.
    auto finite = Finite;
    // A negative size counts as 0, whereas a negative scale is kept and mirrors the box.
    const glm::vec2 size(std::max(finite(rect->size.x, 0.0f), 0.0f),
                         std::max(finite(rect->size.y, 0.0f), 0.0f));
    const glm::vec2 anchor(finite(rect->anchor.x, 0.5f), finite(rect->anchor.y, 0.5f));
    const glm::vec2 pivot(finite(rect->pivot.x, 0.5f), finite(rect->pivot.y, 0.5f));
    const glm::vec3& p = child.LocalPosition();
    const glm::vec3& s = child.LocalScale();
    glm::vec2 position(finite(p.x, 0.0f), finite(p.y, 0.0f));
    // A row sets x alone; the child's own y still applies, and so does its anchor.
    if (float rowX = 0.0f; RowPlace(child, &rowX)) {
        // The row's centre is its own anchor; the child sits centred (pivot x) at its place along it.
        position.x = rowX + (pivot.x - 0.5f) * size.x;
    }
    const glm::vec2 scale(finite(s.x, 1.0f), finite(s.y, 1.0f));
    float turn = ScreenTurn(child.LocalRotation());
    turn = finite(turn, 0.0f);
    // Read from the last map to the first: the pivot is moved to the origin, the box is scaled and
    // turned about it, and only then carried to its place. In another order the box would swing or
    // grow about its corner.
    const Affine2 place = Affine2::Translate(anchor * parent.size + position)
                              .Then(Affine2::Rotate(turn))
                              .Then(Affine2::Scale(scale))
                              .Then(Affine2::Translate(-pivot * size));
    WidgetBox box;
    box.size = size;
    box.toWindow = parent.toWindow.Then(place);
    return box;
}

// The chain is gathered from the object up to its root and walked backwards, since each box needs
// its parent's box first.
WidgetBox ScreenLayout::BoxOf(const GameObject& object) const {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        chain.push_back(o);
    }
    WidgetBox box = m_window;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        box = Child(box, **it);
    }
    return box;
}

}  // namespace qs
