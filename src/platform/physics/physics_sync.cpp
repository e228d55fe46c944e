// The sync before each step (game code's changes into Bullet) and the write-back after it.

#include <algorithm>
#include <cmath>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"
#include "platform/time/clock.h"

namespace qs {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Pose;
using Place = ColliderRecord::Place;

namespace {

constexpr float kMaxMass = 1.0e9f;     // kg
constexpr float kMaxFriction = 10.0f;  // Bullet holds a contact's friction to this

// Identifies the chain of parents above an object, to notice reparenting.
uint64_t ChainKey(const GameObject& object) {
    uint64_t key = 1469598103934665603ull;
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        key = (key ^ static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(o))) * 1099511628211ull;
    }
    return key == 0 ? 1 : key;
}

// The nearest Rigidbody on the object or above it, destroyed-but-not-yet-gone ones included (they leave
// through their OnDisable).
Rigidbody* FindRigidbody(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) {
                return rb;
            }
        }
    }
    return nullptr;
}

// A collider's own shape fields, centre and trigger flag, read for its shape's type (which a collider keeps).
ColliderRecord::Inputs InputsOf(const Collider& collider, ColliderShape::Type type) {
    ColliderRecord::Inputs in;
    switch (type) {
        case ColliderShape::Type::Box:
            in.size = static_cast<const BoxCollider&>(collider).size;
            break;
        case ColliderShape::Type::Sphere:
            in.radius = static_cast<const SphereCollider&>(collider).radius;
            break;
        case ColliderShape::Type::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            in.radius = capsule.radius;
            in.height = capsule.height;
            in.axis = capsule.axis;
            break;
        }
    }
    in.centre = collider.center;
    in.trigger = collider.isTrigger ? 1 : 0;
    return in;
}

template <class T>
bool SameFieldBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether InputsOf(collider, type) would be `checked`, bit for bit, without building it: the fields of that
// shape type, the centre and the trigger flag (the others are always as InputsOf leaves them).
bool SameInputsAs(const Collider& collider, ColliderShape::Type type, const ColliderRecord::Inputs& checked) {
    if (!SameFieldBits(collider.center, checked.centre) || (collider.isTrigger ? 1 : 0) != checked.trigger) {
        return false;
    }
    switch (type) {
        case ColliderShape::Type::Box:
            return SameFieldBits(static_cast<const BoxCollider&>(collider).size, checked.size);
        case ColliderShape::Type::Sphere:
            return SameFieldBits(static_cast<const SphereCollider&>(collider).radius, checked.radius);
        case ColliderShape::Type::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            return SameFieldBits(capsule.radius, checked.radius) &&
                   SameFieldBits(capsule.height, checked.height) && capsule.axis == checked.axis;
        }
    }
    return false;
}

// Nothing about the collider changed since the last sync found it as it was built: its object and
// everything above it kept their transform stamps (so a static collider is where it was), no body joined
// or left, it sits where it was put (static, or in its body's compound), and its own fields are as they
// were. Most colliders of a harbour are static and stay so for the whole run; this is all a sync does
// for them.
bool Settled(const ColliderRecord& c, uint64_t bodyVersion) {
    if (c.settledAt != bodyVersion || (c.body != nullptr && c.body->rebuild)) {
        return false;
    }
    const Collider& collider = *c.owner;
    return collider.gameObject().TransformStamp() == c.stamp &&
           SameInputsAs(collider, c.builtShape.type, c.checked);
}

int Depth(const GameObject& object) {
    int depth = 0;
    for (const GameObject* o = object.parent(); o != nullptr; o = o->parent()) {
        ++depth;
    }
    return depth;
}

// Our damping d (per second: each step divides the speed by 1 + d * step) as Bullet's (the fraction of
// speed lost per second, applied as (1 - b)^step).
btScalar BulletDamping(float perSecond) {
    const double step = Clock::kFixedStep;
    return static_cast<btScalar>(1.0 - std::pow(1.0 + perSecond * step, -1.0 / step));
}

float SaneDamping(float value) {
    return std::isfinite(value) && value > 0.0f ? std::min(value, 1.0e6f) : 0.0f;
}

void ApplyGravity(btRigidBody& body, bool useGravity, const glm::vec3& gravity) {
    if (useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(detail::ToBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

}  // namespace

void PhysicsWorld::Impl::Sync() {
    if (needsCleanup) {
        Cleanup();
    }
    for (auto& b : bodies) {
        SyncBodySettings(*b);
    }
    int placed = 0;
    for (auto& c : colliders) {
        if (!Settled(*c, bodyVersion)) {
            SyncCollider(*c);
        }
        placed += c->place != Place::None ? 1 : 0;
    }
    simulatedBodies = 0;
    for (auto& b : bodies) {
        if (b->rebuild) {
            RebuildBody(*b);
        }
        SyncBodyPose(*b);
        ++simulatedBodies;
    }
    simulatedColliders = placed;
    retiredShapes.clear();
}

void PhysicsWorld::Impl::Cleanup() {
    needsCleanup = false;
    for (auto& c : colliders) {
        if (c->dead) {
            Detach(*c);
            if (c->shape) {
                retiredShapes.push_back(std::move(c->shape));
            }
        }
    }
    std::erase_if(colliders, [](const auto& c) { return c->dead; });
    for (auto& b : bodies) {
        if (!b->dead) {
            continue;
        }
        std::vector<ColliderRecord*> parts = b->solids;
        parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
        for (ColliderRecord* c : parts) {
            Detach(*c);
            c->chainKey = 0;
            c->stamp = 0;
        }
        if (b->inWorld) {
            world->removeRigidBody(b->body.get());
            b->inWorld = false;
        }
    }
    std::erase_if(bodies, [](const auto& b) { return b->dead; });
}

void PhysicsWorld::Impl::SyncBodySettings(BodyRecord& b) {
    Rigidbody& rb = *b.owner;
    // The fields as they are held, packed: the same as last time, nothing below would change anything.
    unsigned char seen[sizeof b.settingsSeen] = {};
    std::size_t at = 0;
    const auto pack = [&](const auto& field) {
        std::memcpy(seen + at, &field, sizeof field);
        at += sizeof field;
    };
    pack(rb.mass);
    pack(rb.centerOfMass);
    pack(rb.linearDamping);
    pack(rb.angularDamping);
    pack(rb.friction);
    pack(rb.freezePosition);
    pack(rb.freezeRotation);
    pack(rb.isKinematic);
    pack(rb.ambient);
    pack(rb.useGravity);
    if (b.settingsSeenValid && std::memcmp(seen, b.settingsSeen, sizeof seen) == 0) {
        return;
    }
    std::memcpy(b.settingsSeen, seen, sizeof seen);
    b.settingsSeenValid = true;
    const float mass = std::isfinite(rb.mass) ? std::clamp(rb.mass, Rigidbody::kMinMass, kMaxMass) : 1.0f;
    if (mass != b.mass || rb.isKinematic != b.kinematic || rb.ambient != b.ambient) {
        b.mass = mass;
        b.kinematic = rb.isKinematic;
        b.ambient = rb.ambient;
        b.rebuild = true;
    }
    const glm::vec3 com = detail::IsFinite(rb.centerOfMass) ? rb.centerOfMass : glm::vec3(0.0f);
    if (com != b.centerOfMass) {
        b.centerOfMass = com;
        b.rebuild = true;  // the body's origin moves; its colliders' poses in its frame change too
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        ApplyGravity(*b.body, b.gravity, gravity);
    }
    const float linear = SaneDamping(rb.linearDamping);
    const float angular = SaneDamping(rb.angularDamping);
    if (linear != b.linearDamping || angular != b.angularDamping) {
        b.linearDamping = linear;
        b.angularDamping = angular;
        b.body->setDamping(BulletDamping(linear), BulletDamping(angular));
    }
    const float friction = std::isfinite(rb.friction) ? std::clamp(rb.friction, 0.0f, kMaxFriction) : 0.5f;
    if (friction != b.friction) {
        b.friction = friction;
        b.body->setFriction(friction);
    }
    if (detail::LockedAxes(rb.freezePosition) != b.freezePosition ||
        detail::LockedAxes(rb.freezeRotation) != b.freezeRotation) {
        ApplyFreeze(b);
    }
}

void PhysicsWorld::Impl::SyncCollider(ColliderRecord& c) {
    const Collider& collider = *c.owner;
    const GameObject& object = collider.gameObject();

    // Nothing above it moved or changed parent since the last sync, and no body joined or left: its
    // body, scale and (for a static collider) world pose are as they were. (Sync has already passed over
    // the colliders that are Settled.)
    const uint64_t stamp = object.TransformStamp();
    const bool chainSame = stamp == c.stamp && c.bodyVersion == bodyVersion;
    c.settledAt = 0;
    if (!chainSame) {
        // Which body it belongs to: looked up again when its parents or the set of bodies changed.
        const uint64_t key = ChainKey(object);
        if (key != c.chainKey || c.bodyVersion != bodyVersion) {
            c.chainKey = key;
            c.bodyVersion = bodyVersion;
            c.wantBody = nullptr;
            c.wantParked = false;
            if (Rigidbody* rb = FindRigidbody(object)) {
                if (rb->m_record != nullptr && !rb->m_record->dead) {
                    c.wantBody = rb->m_record;
                } else {
                    c.wantParked = true;  // its body is switched off: so is it
                }
            }
        }
        c.lossyScale = detail::LossyScale(object);
        c.stamp = stamp;
    }
    Place want = Place::None;
    if (c.wantBody != nullptr) {
        want = collider.isTrigger ? Place::BodyTrigger : Place::BodySolid;
    } else if (!c.wantParked) {
        want = collider.isTrigger ? Place::StaticTrigger : Place::Static;
    }

    // Its shape and pose now.
    const glm::vec3 scale = c.lossyScale;
    const ColliderShape shape = collider.ScaledShape(scale);
    const glm::vec3 centre = detail::IsFinite(collider.center) ? collider.center : glm::vec3(0.0f);
    if (chainSame && c.wantBody == nullptr && c.body == nullptr && want == c.place && c.hasShape &&
        shape == c.builtShape && detail::SameBits(centre, c.builtCentre)) {
        c.checked = InputsOf(collider, c.builtShape.type);
        c.settledAt = bodyVersion;
        return;  // a static collider as it was built, where it was: nothing to tell Bullet
    }
    if (chainSame && c.wantBody != nullptr && c.wantBody == c.body && !c.body->rebuild && want == c.place &&
        c.hasShape && shape == c.builtShape && detail::SameBits(centre, c.builtCentre)) {
        c.checked = InputsOf(collider, c.builtShape.type);
        c.settledAt = bodyVersion;
        return;  // a part of a body, unchanged within it: the body carries it
    }
    c.builtCentre = centre;
    Pose local;
    Pose worldPose;
    if (c.wantBody != nullptr) {
        const Pose in = detail::PoseIn(object, c.wantBody->owner->gameObject());
        local = Pose{in.position + in.rotation * (scale * centre) - c.wantBody->centerOfMass, in.rotation};
        worldPose = detail::ToPose(c.wantBody->body->getWorldTransform()) * local;
    } else {
        worldPose = detail::WorldPose(object);
        worldPose.position += worldPose.rotation * (scale * centre);
    }
    const bool finite = detail::IsFinite(local.position) && detail::IsFinite(worldPose.position);

    const bool reshape = !c.hasShape || !(shape == c.builtShape);
    bool fresh = false;
    if (want != c.place || c.wantBody != c.body || reshape) {
        Detach(c);
        if (reshape) {
            if (c.shape) {
                retiredShapes.push_back(std::move(c.shape));
            }
            c.shape = detail::MakeShape(shape);
            c.builtShape = shape;
            c.hasShape = true;
        }
        if (finite) {
            c.local = local;
            c.world = worldPose;
        }
        Attach(c, want, c.wantBody);
        fresh = true;
    }
    if (!finite || fresh) {
        return;  // a non-finite transform from game code is not taken: the collider stays where it was
    }
    switch (c.place) {
        case Place::BodySolid:
            if (!(local == c.local)) {
                c.local = local;
                c.body->rebuild = true;
            }
            break;
        case Place::BodyTrigger:
            c.local = local;  // its world pose follows the body in SyncBodyPose
            break;
        case Place::Static:
        case Place::StaticTrigger:
            if (!(worldPose == c.world)) {
                c.world = worldPose;
                c.object->setWorldTransform(detail::ToBt(worldPose));
                world->updateSingleAabb(c.object.get());
            }
            break;
        case Place::None:
            break;
    }
}

void PhysicsWorld::Impl::Attach(ColliderRecord& c, Place place, BodyRecord* body) {
    c.place = place;
    c.body = (place == Place::BodySolid || place == Place::BodyTrigger) ? body : nullptr;
    c.childIndex = -1;
    if (place == Place::None) {
        return;
    }
    if (place == Place::BodySolid) {
        body->solids.push_back(&c);
        body->rebuild = true;
        return;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserIndex(static_cast<int>(detail::Owner::Collider));
    c.object->setUserPointer(&c);
    int group = detail::kGroupStatic;
    switch (place) {
        case Place::Static:
            c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            c.object->setWorldTransform(detail::ToBt(c.world));
            break;
        case Place::StaticTrigger:
            group = detail::kGroupTrigger;
            c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c.object->setWorldTransform(detail::ToBt(c.world));
            break;
        default:
            group = detail::kGroupBodyTrigger;
            c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c.object->setWorldTransform(
                detail::ToBt(detail::ToPose(body->body->getWorldTransform()) * c.local));
            body->triggers.push_back(&c);
            break;
    }
    world->addCollisionObject(c.object.get(), group, detail::MaskOf(group));
    // Static parts sleep (the sync moves them when their objects move); a body's triggers move with it.
    c.object->forceActivationState(place == Place::BodyTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::Detach(ColliderRecord& c) {
    if (c.object) {
        world->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (c.body != nullptr) {
        if (std::erase(c.body->solids, &c) > 0) {
            c.body->rebuild = true;
        }
        std::erase(c.body->triggers, &c);
    }
    c.place = Place::None;
    c.body = nullptr;
    c.childIndex = -1;
}

void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    btRigidBody& body = *b.body;
    if (b.inWorld) {
        world->removeRigidBody(&body);
        b.inWorld = false;
    }
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) {
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    }
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        compound.addChildShape(detail::ToBt(b.solids[i]->local), b.solids[i]->shape.get());
        b.solids[i]->childIndex = static_cast<int>(i);
    }
    const Pose objectPose = detail::WorldPose(b.owner->gameObject());
    if (detail::IsFinite(objectPose.position)) {
        b.written = objectPose;
    }
    const btTransform start = detail::ToBt(b.written * Pose{b.centerOfMass, glm::quat(1, 0, 0, 0)});
    body.setWorldTransform(start);
    body.setInterpolationWorldTransform(start);
    // An ambient body keeps its velocity itself; the other kinds keep theirs in Bullet.
    const bool byVelocity = b.ambient && !b.kinematic;
    Rigidbody& owner = *b.owner;
    if (byVelocity && !b.byVelocity) {
        owner.m_velocity = detail::ToGlm(body.getLinearVelocity()) *
                           (glm::vec3(1.0f) - detail::LockedAxes(owner.freezePosition));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else if (!byVelocity && b.byVelocity) {
        body.setLinearVelocity(detail::ToBt(owner.m_velocity));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.byVelocity = byVelocity;
    if (b.kinematic || byVelocity) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        body.setMassProps(b.mass, detail::ToBt(detail::BodyInertia(b, b.mass)));
    }
    // Set after the mass, which marks a massless body static: a kinematic body is not static to Bullet
    // (it must be stepped so that it gets the velocity of its moves).
    const int moving = b.kinematic || byVelocity ? btCollisionObject::CF_KINEMATIC_OBJECT : 0;
    body.setCollisionFlags((body.getCollisionFlags() &
                            ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) |
                           moving);
    body.updateInertiaTensor();
    const int group = b.kinematic ? detail::kGroupKinematic
                      : b.ambient ? detail::kGroupAmbient
                                  : detail::kGroupDynamic;
    world->addRigidBody(&body, group, detail::MaskOf(group));
    body.forceActivationState(DISABLE_DEACTIVATION);
    ApplyGravity(body, b.gravity, gravity);
    b.inWorld = true;
    b.rebuild = false;
}

void PhysicsWorld::Impl::SyncBodyPose(BodyRecord& b) {
    const GameObject& object = b.owner->gameObject();
    btRigidBody& body = *b.body;
    if (b.byVelocity) {
        CarryByVelocity(b);
        return;
    }
    if (!b.kinematic && b.writtenStamp != 0 && object.TransformStamp() == b.writtenStamp &&
        b.triggers.empty()) {
        return;  // nothing has moved it since the physics wrote it back
    }
    b.depth = Depth(object);
    const Pose objectPose = detail::WorldPose(object);
    const Pose com{b.centerOfMass, glm::quat(1, 0, 0, 0)};
    if (detail::IsFinite(objectPose.position)) {
        if (b.kinematic) {
            // Bullet gives a kinematic body the velocity of this move, so it pushes what it meets.
            body.setWorldTransform(detail::ToBt(objectPose * com));
        } else if (!(objectPose == b.written)) {
            // Game code moved the object: the body goes there and keeps its velocity.
            const btTransform moved = detail::ToBt(objectPose * com);
            body.setWorldTransform(moved);
            body.setInterpolationWorldTransform(moved);
            b.written = objectPose;
            world->updateSingleAabb(&body);
        }
    }
    const Pose bodyPose = detail::ToPose(body.getWorldTransform());
    for (ColliderRecord* t : b.triggers) {
        t->object->setWorldTransform(detail::ToBt(bodyPose * t->local));
    }
}

void PhysicsWorld::Impl::CarryByVelocity(BodyRecord& b) {
    const GameObject& object = b.owner->gameObject();
    btRigidBody& body = *b.body;
    const bool placedByGame = b.writtenStamp == 0 || object.TransformStamp() != b.writtenStamp;
    if (placedByGame) {
        // Game code moved or turned it (or it is new): it goes on from there.
        b.depth = Depth(object);
        const Pose objectPose = detail::WorldPose(object);
        if (detail::IsFinite(objectPose.position)) {
            b.written = objectPose;
        }
    }
    // Bullet takes the step's move as the velocity with which it pushes what it meets; the turn, made by
    // game code at once, is no motion of the body.
    const Pose com{b.centerOfMass, glm::quat(1, 0, 0, 0)};
    const glm::vec3 moved = b.written.position + b.owner->m_velocity * static_cast<float>(Clock::kFixedStep);
    b.carried = Pose{detail::IsFinite(moved) ? moved : b.written.position, b.written.rotation};
    if (placedByGame) {
        body.setInterpolationWorldTransform(detail::ToBt(b.written * com));
    }
    // Otherwise the step starts where the last one carried it, which Bullet's step took as its start
    // (a kinematic body's) and the write-back as written: the same transform, made from the same pose.
    body.setWorldTransform(detail::ToBt(b.carried * com));
    for (ColliderRecord* t : b.triggers) {
        t->object->setWorldTransform(detail::ToBt(b.carried * com * t->local));
    }
}

void PhysicsWorld::Impl::WriteBack() {
    std::vector<BodyRecord*>& moving = writeBackOrder;  // kept between steps: no allocation per step
    moving.clear();
    bool nested = false;
    for (auto& b : bodies) {
        if (!b->dead && b->owner != nullptr && b->inWorld && !b->kinematic) {
            moving.push_back(b.get());
            nested = nested || b->depth > 0;
        }
    }
    // Parents first, so a body below another body ends up exactly where it is; those of one depth in the
    // order they joined (an insertion sort: stable, and no buffer to allocate each step).
    if (nested) {
        for (std::size_t i = 1; i < moving.size(); ++i) {
            BodyRecord* b = moving[i];
            std::size_t j = i;
            for (; j > 0 && moving[j - 1]->depth > b->depth; --j) {
                moving[j] = moving[j - 1];
            }
            moving[j] = b;
        }
    }
    for (BodyRecord* b : moving) {
        btRigidBody& body = *b->body;
        const Pose com{b->centerOfMass, glm::quat(1, 0, 0, 0)};
        if (b->byVelocity) {
            // Exactly where its velocity took it, in the object's own rotation.
            GameObject& object = b->owner->gameObject();
            const uint64_t before = object.TransformStamp();
            object.SetPosition(b->carried.position);
            b->written = b->carried;
            b->writtenStamp = object.TransformStamp();
            for (ColliderRecord* c : b->solids) {
                if (c->stamp == before && c->owner != nullptr && &c->owner->gameObject() == &object) {
                    c->stamp = b->writtenStamp;
                }
            }
            continue;
        }
        const Pose bodyPose = detail::ToPose(body.getWorldTransform());
        if (!detail::IsFinite(bodyPose.position) ||
            !detail::IsFinite(detail::ToGlm(body.getLinearVelocity())) ||
            !detail::IsFinite(detail::ToGlm(body.getAngularVelocity()))) {
            // Never hand a broken state to the scene: back to the last good pose, at rest.
            body.setWorldTransform(detail::ToBt(b->written * com));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        GameObject& object = b->owner->gameObject();
        const uint64_t before = object.TransformStamp();
        object.SetPosition(bodyPose.position - bodyPose.rotation * b->centerOfMass);
        object.SetRotation(bodyPose.rotation);
        b->written = detail::WorldPose(object);
        b->writtenStamp = object.TransformStamp();
        // The colliders on the body's own object moved with it and nothing else changed for them: the
        // next sync need not look at them again.
        for (ColliderRecord* c : b->solids) {
            if (c->stamp == before && c->owner != nullptr && &c->owner->gameObject() == &object) {
                c->stamp = b->writtenStamp;
            }
        }
    }
}

}  // namespace qs
