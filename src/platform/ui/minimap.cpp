/*
 * Turns world positions into offsets on a round map and, at the end of each frame, puts the pinned
 * place's marks there. World x runs right and world z up, measured from the tagged object at the
 * centre, and one metres-to-pixels scale serves both the marks and the bearing. The centre object
 * is cached between calls, even const ones, and is checked again on each use.
 */
#include "platform/ui/minimap.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

void Show(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get(); o != nullptr && o->activeSelf() != shown) {
        o->SetActive(shown);
    }
}

// Puts a child widget's pivot at `offset` from its parent's centre, turned counter-clockwise by
// `degrees` on screen.
void Place(GameObject& o, glm::vec2 offset, float degrees) {
    if (auto* rect = o.GetComponent<RectTransform>()) {
        rect->anchor = glm::vec3(0.5f, 0.5f, 0.0f);
    }
    // Only a change moves it (a move renews the transform of all it holds).
    const glm::vec3 position(offset, 0.0f);
    if (o.LocalPosition() != position) {
        o.SetLocalPosition(position);
    }
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    // The same angle gives the same quaternion again, so an exact comparison is enough to spot a
    // mark that has not turned.
    if (o.LocalRotation() != turn) {
        o.SetLocalRotation(turn);
    }
}

}  // namespace

void MiniMapMarker::Describe(RecordBuilder<MiniMapMarker>& r) {
    r.Field("target", &MiniMapMarker::target);
    r.Field("color", &MiniMapMarker::color);
}

void MiniMap::Describe(ClassBuilder<MiniMap>& c) {
    c.Field("targetTag", &MiniMap::targetTag);
    c.Field("range", &MiniMap::range);
    c.Field("markers", &MiniMap::markers);
    c.Field("shipColor", &MiniMap::shipColor);
    c.Field("pin", &MiniMap::pin);
    c.Field("pinMark", &MiniMap::pinMark);
    c.Field("rimMark", &MiniMap::rimMark);
    c.View<float>("pinBearing", [](const MiniMap& m) { return m.PinBearing(); });
    c.View<bool>("pinBeyond", [](const MiniMap& m) { return m.PinBeyond(); });
}

// The cached object is dropped once it is inactive, queued for destruction or no longer carries
// targetTag, so changing the tag at run time also moves the centre.
GameObject* MiniMap::Centre() const {
    if (GameObject* kept = m_centre.Get();
        kept != nullptr && kept->activeInHierarchy() && !kept->IsDestroyQueued() && kept->tag == targetTag) {
        return kept;
    }
    m_centre.Reset();
    for (GameObject* o : world().FindByTag(targetTag)) {
        if (o->activeInHierarchy() && !o->IsDestroyQueued()) {
            m_centre = o;
            return o;
        }
    }
    return nullptr;
}

float MiniMap::DiscRadius(glm::vec2 size) {
    return 0.5f * std::min(size.x, size.y) * kDiscShare;
}

glm::vec2 MiniMap::MapOffset(const glm::vec3& world, glm::vec2 size) const {
    const GameObject* ship = Centre();
    const glm::vec3 focus = ship != nullptr ? ship->Position() : glm::vec3(0.0f);
    // A range that is zero, negative, infinite or NaN counts as 1 metre, which keeps the division
    // below finite.
    const float metres = std::isfinite(range) ? std::max(range, 1.0f) : 1.0f;
    return glm::vec2(world.x - focus.x, world.z - focus.z) * (DiscRadius(size) / metres);
}

glm::vec2 MiniMap::WidgetSize() const {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    return rect != nullptr ? glm::vec2(rect->size) : glm::vec2(100.0f, 40.0f);
}

float MiniMap::PinBearing() const {
    const GameObject* place = pin.Get();
    if (place == nullptr) {
        return 0.0f;
    }
    const glm::vec2 off = MapOffset(place->Position(), WidgetSize());
    if (glm::length(off) < 1e-6f) {
        return 0.0f;
    }
    // With x first, atan2 measures clockwise from up: a place due east gives 90, one due west
    // gives -90, returned as 270.
    const float degrees = glm::degrees(std::atan2(off.x, off.y));
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

bool MiniMap::PinBeyond() const {
    const GameObject* place = pin.Get();
    const glm::vec2 size = WidgetSize();
    return place != nullptr && glm::length(MapOffset(place->Position(), size)) > DiscRadius(size) * kRimShare;
}

void MiniMap::LateUpdate() {
    const GameObject* place = pin.Get();
    if (place == nullptr) {
        Show(pinMark, false);
        Show(rimMark, false);
        return;
    }
    const glm::vec2 size = WidgetSize();
    const float rim = DiscRadius(size) * kRimShare;
    const glm::vec2 off = MapOffset(place->Position(), size);
    const float distance = glm::length(off);
    // The switch comes at the rim mark's radius, short of the disc's edge: a 200 x 200 widget has
    // a disc of 90 and a rim of 79.2, so with a range of 400 the marks change over at 352 metres.
    const bool beyond = distance > rim;
    Show(pinMark, !beyond);
    Show(rimMark, beyond);
    if (GameObject* mark = (beyond ? rimMark : pinMark).Get()) {
        if (beyond) {
            // Here atan2 takes y first, counter-clockwise from +x as Place expects: a place due
            // north turns the mark by 90.
            Place(*mark, off * (rim / distance), glm::degrees(std::atan2(off.y, off.x)));
        } else {
            Place(*mark, off, 0.0f);
        }
    }
}

}  // namespace qs
