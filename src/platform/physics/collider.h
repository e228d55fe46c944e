#pragma once
// Colliders: the shapes of the physics world. A collider on an object with a Rigidbody, or on a child of
// one, is part of that body (the nearest Rigidbody up the parents); any other collider is static and
// follows its object when game code moves it. A trigger collider pushes nothing and reports overlaps
// through OnTriggerEnter/Stay/Exit (see physics_world.h for who is told what, and when).
//
// Scene file fields (defaults in brackets), for every collider: "isTrigger" [false], "center" [[0,0,0]];
//   BoxCollider:     "size" [[1,1,1]] metres, full edge lengths along the object's axes
//   SphereCollider:  "radius" [0.5] metres
//   CapsuleCollider: "radius" [0.5] metres, "height" [2] metres end to end (raised to 2 * radius),
//                    "axis" [1] the object axis it lies along: 0 x, 1 y, 2 z
// The object's scale (its own times its parents') scales the centre and the shape: a box on all three
// axes, a sphere by the largest, a capsule's radius by the largest across its axis and its height along
// it. Sizes below kMinExtent are raised to it. Fields written at run time take effect at the next step.
// Bullet rounds a box's edges and corners by its collision margin (4 cm, less for boxes thinner than
// 40 cm), so a shape grazing a box's edge may not touch it.

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"

namespace qs {

class Rigidbody;
namespace detail {
struct ColliderRecord;
}

// A collider's shape in world units, after scaling and clamping.
struct ColliderShape {
    enum class Type { Box, Sphere, Capsule };
    Type type = Type::Box;
    glm::vec3 halfExtents{0.5f};  // Box: half edge lengths, metres
    float radius = 0.5f;          // Sphere, Capsule: metres
    float height = 2.0f;          // Capsule: end to end, metres, at least 2 * radius
    int axis = 1;                 // Capsule: 0 x, 1 y, 2 z

    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    static constexpr float kMinExtent = 0.001f;  // metres: the smallest half size, radius or height

    bool isTrigger = false;  // reports overlaps, never pushes
    glm::vec3 center{0.0f};  // the shape's centre in the object's frame, metres before scaling

    ~Collider() override;

    // The shape for an object whose scale (its own times its parents') is `scale`.
    virtual ColliderShape ScaledShape(const glm::vec3& scale) const = 0;

    // The body this collider is part of, when it is simulated as part of one (as of the last step).
    Rigidbody* AttachedRigidbody() const;
    // Whether the collider takes part in the simulation (active, enabled, and its body, if any, too; as of
    // the last step).
    bool IsSimulated() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class C>
    static void DescribeCommon(ClassBuilder<C>& c) {
        c.Field("isTrigger", static_cast<bool C::*>(&Collider::isTrigger));
        c.Field("center", static_cast<glm::vec3 C::*>(&Collider::center));
    }

private:
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* m_world = nullptr;             // set while registered
    detail::ColliderRecord* m_record = nullptr;  // set while registered
    uint64_t m_order = 0;  // creation order in its world, from 1; 0 before its first enable
};

// CRTP helper: gives a collider type its GetClass() from its Describe().
template <class C>
class ColliderOf : public Collider {
public:
    using DescribedSelf = C;
    const ComponentClass& GetClass() const override { return ClassOf<C>(); }
};

class BoxCollider : public ColliderOf<BoxCollider> {
public:
    static constexpr const char* kClassName = "BoxCollider";
    static void Describe(ClassBuilder<BoxCollider>& c);

    glm::vec3 size{1.0f};  // full edge lengths along the object's axes, metres before scaling

    ColliderShape ScaledShape(const glm::vec3& scale) const override;
};

class SphereCollider : public ColliderOf<SphereCollider> {
public:
    static constexpr const char* kClassName = "SphereCollider";
    static void Describe(ClassBuilder<SphereCollider>& c);

    float radius = 0.5f;  // metres before scaling

    ColliderShape ScaledShape(const glm::vec3& scale) const override;
};

class CapsuleCollider : public ColliderOf<CapsuleCollider> {
public:
    static constexpr const char* kClassName = "CapsuleCollider";
    static void Describe(ClassBuilder<CapsuleCollider>& c);

    float radius = 0.5f;  // metres before scaling
    float height = 2.0f;  // end to end, metres before scaling; at least 2 * radius
    int axis = 1;         // the object axis it lies along: 0 x, 1 y, 2 z (others read as 1)

    ColliderShape ScaledShape(const glm::vec3& scale) const override;
};

}  // namespace qs
