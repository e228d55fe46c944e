// Bullet shapes for colliders, and a body's inertia from its solid colliders.

#include <algorithm>
#include <numbers>

#include <btBulletDynamicsCommon.h>
#include <glm/mat3x3.hpp>

#include "platform/physics/physics_internal.h"

namespace qs::detail {

namespace {

// The length of a capsule's straight middle part (Bullet measures a capsule without its end caps).
float CapsuleMiddle(const ColliderShape& shape) {
    return std::max(shape.height - 2.0f * shape.radius, 0.0f);
}

float Volume(const ColliderShape& shape) {
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (shape.type) {
        case ColliderShape::Type::Box:
            return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
        case ColliderShape::Type::Sphere:
            return 4.0f / 3.0f * kPi * shape.radius * shape.radius * shape.radius;
        case ColliderShape::Type::Capsule:
            return kPi * shape.radius * shape.radius * CapsuleMiddle(shape) +
                   4.0f / 3.0f * kPi * shape.radius * shape.radius * shape.radius;
    }
    return 0.0f;
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape) {
    switch (shape.type) {
        case ColliderShape::Type::Box:
            // Bullet keeps the box's collision margin inside the given extents (and shrinks the margin
            // for thin boxes), so the box is exactly this big.
            return std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
        case ColliderShape::Type::Sphere:
            return std::make_unique<btSphereShape>(shape.radius);
        case ColliderShape::Type::Capsule:
            switch (shape.axis) {
                case 0:
                    return std::make_unique<btCapsuleShapeX>(shape.radius, CapsuleMiddle(shape));
                case 2:
                    return std::make_unique<btCapsuleShapeZ>(shape.radius, CapsuleMiddle(shape));
                default:
                    return std::make_unique<btCapsuleShape>(shape.radius, CapsuleMiddle(shape));
            }
    }
    return std::make_unique<btSphereShape>(shape.radius);
}

glm::vec3 BodyInertia(const BodyRecord& record, float mass) {
    float totalVolume = 0.0f;
    for (const ColliderRecord* c : record.solids) {
        totalVolume += Volume(c->builtShape);
    }
    if (record.solids.empty() || !(totalVolume > 0.0f)) {
        return glm::vec3(0.4f * mass * 0.25f);  // a solid ball of 0.5 m radius
    }
    // Each solid's own inertia turned into the body's frame, plus its offset from the centre of mass
    // (parallel axes). Only the diagonal is kept: Bullet takes a body's inertia along its own axes.
    glm::mat3 sum(0.0f);
    for (const ColliderRecord* c : record.solids) {
        const float share = mass * Volume(c->builtShape) / totalVolume;
        btVector3 own(0, 0, 0);
        c->shape->calculateLocalInertia(share, own);
        const glm::mat3 turn = glm::mat3_cast(c->local.rotation);
        const glm::mat3 ownMatrix =
            turn * glm::mat3(glm::vec3(own.x(), 0, 0), glm::vec3(0, own.y(), 0), glm::vec3(0, 0, own.z())) *
            glm::transpose(turn);
        const glm::vec3 d = c->local.position;
        const glm::mat3 offset = share * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
        sum += ownMatrix + offset;
    }
    const float least = 1e-6f * mass;
    return glm::vec3(std::max(sum[0][0], least), std::max(sum[1][1], least), std::max(sum[2][2], least));
}

}  // namespace qs::detail
