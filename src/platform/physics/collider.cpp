/*
 * Ties a collider's enabled time to its record in the physics world, and turns its size fields and
 * the object's scale into a bounded shape. Enabling stores the world and the record; disabling or
 * destruction hands the record back for removal. A null m_record means unregistered, which the
 * queries and both removal paths test first.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics/physics_internal.h"

namespace qs {

namespace {

constexpr float kMaxExtent = 1.0e5f;  // metres: the largest half size, radius or height

// A size from a scene file or game code: its magnitude, kept between the smallest and largest sizes.
float Extent(float value) {
    // NaN has to be caught before the clamp, which would pass it through. It and infinity become
    // the minimum, while -3 becomes 3 and 0 becomes 0.001.
    return std::isfinite(value) ? std::clamp(std::abs(value), Collider::kMinExtent, kMaxExtent)
                                : Collider::kMinExtent;
}

float Largest(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

}  // namespace

Collider::~Collider() {
    // Deleted without OnDisable (its object went without hooks): leave quietly.
    if (m_record != nullptr) {
        detail::ColliderRecord* record = m_record;
        m_record = nullptr;
        m_world->impl().RemoveCollider(record, false);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (m_record == nullptr || !m_record->Live() || m_record->body == nullptr) {
        return nullptr;
    }
    return m_record->body->owner;
}

bool Collider::IsSimulated() const {
    return m_record != nullptr && m_record->Live();
}

void Collider::OnEnable() {
    m_world = &engine().physics();
    m_record = m_world->impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_record == nullptr) {
        return;
    }
    // The member is cleared before the call, so code that runs during the removal finds the
    // collider unregistered and a nested OnDisable returns at once.
    detail::ColliderRecord* record = m_record;
    m_record = nullptr;
    m_world->impl().RemoveCollider(record, true);
}

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
    DescribeCommon(c);
    c.Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::ScaledShape(const glm::vec3& scale) const {
    ColliderShape shape;
    shape.type = ColliderShape::Type::Box;
    for (int i = 0; i < 3; ++i) {
        shape.halfExtents[i] = Extent(0.5f * size[i] * scale[i]);
    }
    return shape;
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
    DescribeCommon(c);
    c.Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::ScaledShape(const glm::vec3& scale) const {
    ColliderShape shape;
    shape.type = ColliderShape::Type::Sphere;
    shape.radius = Extent(radius * std::max(Largest(scale.x, scale.y), std::abs(scale.z)));
    return shape;
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    DescribeCommon(c);
    c.Field("radius", &CapsuleCollider::radius);
    c.Field("height", &CapsuleCollider::height);
    c.Field("axis", &CapsuleCollider::axis);
}

ColliderShape CapsuleCollider::ScaledShape(const glm::vec3& scale) const {
    ColliderShape shape;
    shape.type = ColliderShape::Type::Capsule;
    shape.axis = (axis == 0 || axis == 2) ? axis : 1;
    // For axis 1 these are 2 and 0, the two axes the radius spans.
    const int across0 = (shape.axis + 1) % 3;
    const int across1 = (shape.axis + 2) % 3;
    shape.radius = Extent(radius * Largest(scale[across0], scale[across1]));
    // Radius 0.5 and height 1 along y under scale (2, 1, 1) give radius 1, so the height is raised
    // from 1 to 2 and the capsule becomes a ball.
    shape.height = std::max(Extent(height * std::abs(scale[shape.axis])), 2.0f * shape.radius);
    return shape;
}

}  // namespace qs
