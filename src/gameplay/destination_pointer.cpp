/*
 * Leads the player to the berth of the running job. Update asks Destination for the berth and has
 * Light move the column of light and the minimap pin to it; LateUpdate asks again, projects the
 * berth through the main camera and places the arrow and the tag. A job's start or end reaches
 * both methods only through what Destination returns: null puts the light out and hides the marks.
 */
#include "gameplay/destination_pointer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/gameplay.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/ui/layout.h"

namespace qs {

namespace {

void Shown(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get(); o != nullptr && o->activeSelf() != shown) {
        o->SetActive(shown);
    }
}

// Puts a widget's pivot `at` reference pixels from the window's centre (y up), turned counter-clockwise
// by `degrees`.
void Put(const Handle<GameObject>& object, glm::vec2 at, float degrees) {
    GameObject* o = object.Get();
    if (o == nullptr) {
        return;
    }
    if (auto* rect = o->GetComponent<RectTransform>()) {
        rect->anchor = glm::vec3(0.5f, 0.5f, 0.0f);
    }
    // Only a change moves it (a move renews the transform of all it holds).
    const glm::vec3 position(at, 0.0f);
    if (o->LocalPosition() != position) {
        o->SetLocalPosition(position);
    }
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    if (o->LocalRotation() != turn) {
        o->SetLocalRotation(turn);
    }
}

// Half a widget's size in reference pixels.
glm::vec2 HalfSize(const Handle<GameObject>& object) {
    const GameObject* o = object.Get();
    const auto* rect = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
    return rect != nullptr ? glm::vec2(rect->size) * 0.5f : glm::vec2(0.0f);
}

LightColumn* ColumnOn(GameObject* berth) {
    return berth != nullptr ? berth->GetComponent<LightColumn>() : nullptr;
}

}  // namespace

void DestinationPointer::Describe(ClassBuilder<DestinationPointer>& c) {
    c.Field("Arrow", &DestinationPointer::Arrow);
    c.Field("Tag", &DestinationPointer::Tag);
    c.Field("DistanceText", &DestinationPointer::DistanceText);
    c.Field("Map", &DestinationPointer::Map);
    c.Field("Unit", &DestinationPointer::Unit);
    c.Field("EdgeInset", &DestinationPointer::EdgeInset);
    c.Field("TagSpacing", &DestinationPointer::TagSpacing);
    c.Field("TagOffset", &DestinationPointer::TagOffset);
    c.Field("NearDistance", &DestinationPointer::NearDistance);
    c.View<float>("Distance", [](const DestinationPointer& p) { return p.Distance(); });
}

// One missing link is enough for null: no job, an inactive route, or a berth unset or switched
// off. Gameplay clears IsInJob as docking begins, so the marks go before the ship is moved.
GameObject* DestinationPointer::Destination() {
    LevelManager* levels = LevelManager::Instance();
    LevelData* route = LevelData::Instance();
    if (levels == nullptr || !levels->IsInJob || route == nullptr ||
        !route->gameObject().activeInHierarchy()) {
        return nullptr;
    }
    GameObject* berth = route->JobEndPosition.Get();
    return berth != nullptr && berth->activeInHierarchy() ? berth : nullptr;
}

float DestinationPointer::Distance() const {
    const GameObject* berth = Destination();
    const Gameplay* ship = Gameplay::Instance();
    if (berth == nullptr || ship == nullptr) {
        return 0.0f;
    }
    glm::vec3 d = berth->Position() - ship->gameObject().Position();
    // Height is dropped, so a berth 30 m east, 40 m north and 5 m up is 50 m away.
    d.y = 0.0f;
    return glm::length(d);
}

void DestinationPointer::Light(GameObject* berth) {
    // The old column goes off before m_lit forgets it; after that nothing here could reach it. A
    // null berth puts the light out and clears the pin.
    if (m_lit.Get() != berth) {
        if (LightColumn* old = ColumnOn(m_lit.Get())) {
            old->SetEnabled(false);
        }
        m_lit = berth;
    }
    if (LightColumn* column = ColumnOn(berth); column != nullptr && !column->enabled()) {
        column->SetEnabled(true);
    }
    if (MiniMap* map = Map.Get()) {
        map->pin = berth;
    }
}

void DestinationPointer::Update() {
    Light(Destination());
}

void DestinationPointer::OnDisable() {
    // Paused or gone: the marks stay as they are until the panel is back, except on the way out.
    if (gameObject().IsDestroyQueued()) {
        // The column and the map lie outside this panel, so without this they would go on marking
        // the berth after it is destroyed.
        Light(nullptr);
    }
}

void DestinationPointer::LateUpdate() {
    GameObject* berth = Destination();
    const Camera* camera = berth != nullptr ? Camera::Main() : nullptr;
    if (camera == nullptr || Gameplay::Instance() == nullptr) {
        Shown(Arrow, false);
        Shown(Tag, false);
        return;
    }
    const float metres = Distance();
    // The text is rebuilt only when the rounded figure changes: 59.6 and 60.4 both read 60. The
    // initial -1 matches no distance, so the first one is always written.
    if (const long whole = std::lround(metres); whole != m_shownMetres) {
        m_shownMetres = whole;
        SetText(DistanceText, std::to_string(whole) + Unit);
    }

    // The window in reference pixels, and where the berth shows in it.
    const ScreenSize screen = engine().Shared<ScreenSize>();
    const ScreenLayout layout(screen.width, screen.height);
    const glm::vec2 window(static_cast<float>(layout.width()) / layout.scale(),
                           static_cast<float>(layout.height()) / layout.scale());
    const glm::vec3 seen = camera->ViewportPoint(berth->Position(), window.x / window.y);
    constexpr float kMargin = 0.04f;  // of the view, at its edges
    const bool onScreen = seen.z > 0.0f && seen.x >= kMargin && seen.x <= 1.0f - kMargin &&
                          seen.y >= kMargin && seen.y <= 1.0f - kMargin;
    if (onScreen) {
        Shown(Arrow, false);
        Shown(Tag, metres > NearDistance);
        const glm::vec2 at = glm::vec2((seen.x - 0.5f) * window.x, (seen.y - 0.5f) * window.y) +
                             glm::vec2(TagOffset.x, TagOffset.y);
        const glm::vec2 half = window * 0.5f - glm::vec2(EdgeInset.x, EdgeInset.y) * 0.5f;
        Put(Tag, glm::clamp(at, -half, half), 0.0f);
        return;
    }
    // Off screen: the way to it from the middle of the view. Behind the camera, the side it lies on and
    // down, toward turning round.
    glm::vec2 way;
    if (seen.z > 0.0f) {
        // Scaled to pixels so that the angle is the one seen on screen; raw view fractions would
        // skew it in a wide window.
        way = glm::vec2((seen.x - 0.5f) * window.x, (seen.y - 0.5f) * window.y);
    } else {
        // A point behind the camera projects mirrored, so the view-space position is used instead:
        // p = (3, 2, 4) gives (3, -4), down and to the right.
        const glm::vec3 p = camera->ViewPoint(berth->Position());
        way = glm::vec2(p.x, -std::fabs(p.z));
    }
    // Written as a negation so that NaN falls back to straight down too, as a zero length does;
    // neither could be normalised.
    if (!(glm::length(way) > 1e-4f)) {
        way = glm::vec2(0.0f, -1.0f);
    }
    way = glm::normalize(way);
    // The floor of 40 keeps the divisions below away from zero in a tiny window. At 1280 by 720
    // the default inset gives 440 by 190.
    const glm::vec2 axes = glm::max(window * 0.5f - glm::vec2(EdgeInset.x, EdgeInset.y), glm::vec2(40.0f));
    // Solves for the length at which `way` meets the ellipse. With those axes (0.6, -0.8) gives
    // about 226, so the arrow sits near (136, -181).
    const float reach =
        1.0f / std::sqrt((way.x / axes.x) * (way.x / axes.x) + (way.y / axes.y) * (way.y / axes.y));
    const glm::vec2 at = way * reach;
    Shown(Arrow, true);
    Shown(Tag, true);
    Put(Arrow, at, glm::degrees(std::atan2(way.y, way.x)));
    // The tag inward of the arrow, clear of it whichever way it points.
    const glm::vec2 arrowHalf = HalfSize(Arrow);
    const glm::vec2 tagHalf = HalfSize(Tag);
    // The arrow's longer half serves for any turn; the tag's halves count by how far `way` runs
    // along each. With an arrow half of 32 and a tag half of 60 by 20, the gap is 32 + 8 + 60 =
    // 100 sideways and 60 straight up.
    const float clear = std::max(arrowHalf.x, arrowHalf.y) + TagSpacing + std::fabs(way.x) * tagHalf.x +
                        std::fabs(way.y) * tagHalf.y;
    Put(Tag, at - way * clear, 0.0f);
}

}  // namespace qs
