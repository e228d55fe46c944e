// The physics world: its making, the fixed step, step listeners, forces and raycasts.

#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/engine.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"

namespace qs {

namespace {

// Bullet calls this at the start of its step, before it works out new velocities. Listeners run
// first so that a force they leave in m_force or m_torque is passed on by ApplyForces and acts in
// this same step.
void PreTick(btDynamicsWorld* world, btScalar stepSeconds) {
    auto* impl = static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo());
    impl->RunStepListeners(stepSeconds);
    impl->ApplyForces();
}

}  // namespace

// ---------------------------------------------------------------- making and finding

std::unique_ptr<PhysicsWorld> PhysicsWorld::Make(Engine& engine) {
    return std::unique_ptr<PhysicsWorld>(new PhysicsWorld(engine));
}

void PhysicsWorld::Step() {
    m_impl->Step();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>(*this, engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

Engine& PhysicsWorld::engine() const {
    return m_impl->engine;
}

glm::vec3 PhysicsWorld::Gravity() const {
    return m_impl->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!detail::IsFinite(gravity)) {
        return;
    }
    m_impl->gravity = gravity;
    m_impl->world->setGravity(detail::ToBt(gravity));
    // Bodies with their gravity flag off are passed over, so the zero that ApplyGravity gave them
    // stays.
    for (auto& b : m_impl->bodies) {
        if (!b->dead && b->gravity) {
            b->body->setGravity(detail::ToBt(gravity));
        }
    }
}

int PhysicsWorld::AddStepListener(Component& owner, StepListener fn) {
    const int id = m_impl->nextListenerId++;
    // The owner is held through a handle, so RunStepListeners can notice that the component is
    // gone and drop the entry.
    m_impl->listeners.push_back(Impl::Listener{id, Handle<Component>(&owner), std::move(fn), false});
    return id;
}

void PhysicsWorld::RemoveStepListener(int id) {
    // Only marks the entry; RunStepListeners erases it before its next round. That lets a listener
    // remove itself or another one while the list is being walked by index. An unknown id changes
    // nothing.
    for (auto& l : m_impl->listeners) {
        if (l.id == id) {
            l.removed = true;
        }
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance) {
    return m_impl->Raycast(origin, direction, maxDistance);
}

int64_t PhysicsWorld::StepCount() const {
    return m_impl->steps;
}
int PhysicsWorld::BodyCount() const {
    // Counted by the last Sync, so a body added or removed since then does not show until the next
    // step, or the next raycast made outside a step.
    return m_impl->simulatedBodies;
}
int PhysicsWorld::ColliderCount() const {
    return m_impl->simulatedColliders;
}

// ---------------------------------------------------------------- Impl: the Bullet world

namespace {

// Bullet keeps contact manifolds and collision algorithms in pools made up front, 4,096 of each by
// default (about 4 MB touched at start). A harbour has a few dozen touching pairs at most; past the pool
// Bullet takes memory as it needs it.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

// Bullet's world keeps plain pointers to the four parts passed to it and owns none of them.
// Members are built in the order of their declaration, whatever the order here, and destroyed in
// reverse, so the parts must stay declared before the world.
PhysicsWorld::Impl::Impl(PhysicsWorld& selfWorld, Engine& ownerEngine)
    : self(selfWorld),
      engine(ownerEngine),
      configuration(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get())) {
    world->setGravity(detail::ToBt(gravity));
    // A moving body's box in the broadphase reaches half its size ahead of it, so that a ship or a boat
    // under way is filed again every few dozen steps rather than in every step.
    static_cast<btDbvtBroadphase*>(broadphase.get())->setVelocityPrediction(0.5f);
    // Static objects sleep and are moved only by the sync, which updates their bounds itself.
    world->setForceUpdateAllAabbs(false);
    // The final true asks for the call before the step instead of after it; otherwise forces would
    // come too late for the step they were meant for. PreTick gets this pointer back as the
    // world's user info.
    world->setInternalTickCallback(&PreTick, this, true);
}

PhysicsWorld::Impl::~Impl() {
    // Everything leaves Bullet's world before the world goes.
    for (auto& c : colliders) {
        if (c->object) {
            world->removeCollisionObject(c->object.get());
        }
    }
    for (auto& b : bodies) {
        if (b->inWorld) {
            world->removeRigidBody(b->body.get());
        }
        // A record already marked dead has no owner. For the others, both pointers are cleared
        // because the component can outlive the world and must not reach a freed record.
        if (b->owner) {
            b->owner->m_record = nullptr;
            b->owner->m_world = nullptr;
        }
    }
    for (auto& c : colliders) {
        if (c->owner) {
            c->owner->m_record = nullptr;
            c->owner->m_world = nullptr;
        }
    }
    bodies.clear();
    colliders.clear();
}

// ---------------------------------------------------------------- Impl: joining and leaving

detail::BodyRecord* PhysicsWorld::Impl::AddBody(Rigidbody& rigidbody) {
    auto record = std::make_unique<detail::BodyRecord>();
    record->owner = &rigidbody;
    record->id = nextId++;
    record->compound = std::make_unique<btCompoundShape>();
    // Starts massless, with an empty compound and outside the world. RebuildBody is what fills the
    // compound, sets the mass and adds the body.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, record->compound.get(), btVector3(0, 0, 0));
    record->body = std::make_unique<btRigidBody>(info);
    record->body->setUserIndex(static_cast<int>(detail::Owner::Body));
    record->body->setUserPointer(record.get());
    record->body->setActivationState(DISABLE_DEACTIVATION);
    const GameObject& object = rigidbody.gameObject();
    const detail::Pose pose = detail::WorldPose(object);
    record->written = pose;
    const glm::vec3 com = detail::IsFinite(rigidbody.centerOfMass) ? rigidbody.centerOfMass : glm::vec3(0.0f);
    // Bullet's body origin is the centre of mass, not the object's origin: an unturned object at
    // (10, 0, 0) with its centre of mass at (0, 1, 0) starts its body at (10, 1, 0). WriteBack
    // takes the offset off again.
    const btTransform start = detail::ToBt(pose * detail::Pose{com, glm::quat(1, 0, 0, 0)});
    record->body->setWorldTransform(start);
    record->body->setInterpolationWorldTransform(start);
    record->body->setLinearVelocity(detail::ToBt(rigidbody.m_velocity));
    record->body->setAngularVelocity(detail::ToBt(rigidbody.m_angularVelocity));
    detail::BodyRecord* raw = record.get();
    bodies.push_back(std::move(record));
    // A new version makes SyncCollider look up the body of every collider again, so those below
    // this Rigidbody find it even though their transforms have not changed.
    ++bodyVersion;
    return raw;
}

void PhysicsWorld::Impl::RemoveBody(detail::BodyRecord* record, bool notify) {
    if (record == nullptr || record->dead) {
        return;
    }
    // Its colliders leave with it (they join again as static ones, or with another body, at the next
    // sync, if that is where they then belong).
    std::vector<Event> exits;
    for (auto* list : {&record->solids, &record->triggers}) {
        for (detail::ColliderRecord* c : *list) {
            auto ended = EndPairsOf(*c, notify);
            exits.insert(exits.end(), ended.begin(), ended.end());
            // ChainKey never returns 0, so this key cannot match and the next sync must search for
            // a body again.
            c->chainKey = 0;
            c->stamp = 0;
        }
    }
    // The record and its Bullet body stay until Cleanup, at the start of the next Sync. A removal
    // from inside a Bullet step therefore takes nothing out of the world while Bullet is working
    // on it.
    record->dead = true;
    record->owner = nullptr;
    needsCleanup = true;
    ++bodyVersion;
    if (notify) {
        // Comes last, and the record is not touched afterwards: a Raycast from a handler outside a
        // Bullet step would run Sync, whose Cleanup frees it.
        Deliver(exits);
    }
}

detail::ColliderRecord* PhysicsWorld::Impl::AddCollider(Collider& collider) {
    // Zero means no order given yet. The number is stored in the component, so a collider that
    // leaves and joins again keeps its order although its record and id are new.
    if (collider.m_order == 0) {
        collider.m_order = nextOrder++;
    }
    auto record = std::make_unique<detail::ColliderRecord>();
    record->owner = &collider;
    record->id = nextId++;
    record->order = collider.m_order;
    detail::ColliderRecord* raw = record.get();
    colliders.push_back(std::move(record));
    return raw;
}

void PhysicsWorld::Impl::RemoveCollider(detail::ColliderRecord* record, bool notify) {
    if (record == nullptr || record->dead) {
        return;
    }
    std::vector<Event> exits = EndPairsOf(*record, notify);
    record->dead = true;
    record->owner = nullptr;
    // bodyVersion stays as it is, since the set of bodies has not changed. If this was a solid
    // part of a body, Detach marks that body for a rebuild during Cleanup.
    needsCleanup = true;
    if (notify) {
        Deliver(exits);
    }
}

void PhysicsWorld::Impl::ApplyFreeze(detail::BodyRecord& record) {
    Rigidbody& rb = *record.owner;
    record.freezePosition = detail::LockedAxes(rb.freezePosition);
    record.freezeRotation = detail::LockedAxes(rb.freezeRotation);
    // Locked axes are 1 and free ones 0, so the factors are the reverse: locking y gives (0, 1,
    // 0), hence a factor of (1, 0, 1).
    const glm::vec3 linearFree = glm::vec3(1.0f) - record.freezePosition;
    const glm::vec3 angularFree = glm::vec3(1.0f) - record.freezeRotation;
    btRigidBody& body = *record.body;
    body.setLinearFactor(detail::ToBt(linearFree));
    body.setAngularFactor(detail::ToBt(angularFree));
    // The factors only scale what forces and impulses add. Speed the body already has along a
    // newly locked axis would carry on, so it is removed here: (3, 2, 1) with y locked becomes (3,
    // 0, 1).
    body.setLinearVelocity(body.getLinearVelocity() * detail::ToBt(linearFree));
    body.setAngularVelocity(body.getAngularVelocity() * detail::ToBt(angularFree));
    rb.m_velocity *= linearFree;  // an ambient body's own (and one kept while switched off)
    // A body held on every turning axis gets no gyroscopic turning either.
    const bool anyRotationLocked = record.freezeRotation != glm::vec3(0.0f);
    // One locked axis is enough to clear the flag; it is set only when all three are free.
    body.setFlags(anyRotationLocked ? (body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
                                    : (body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
}

// ---------------------------------------------------------------- Impl: the fixed step

void PhysicsWorld::Impl::Step() {
    // A listener runs inside stepSimulation, so a Step called from there must do nothing instead
    // of starting a second step within the first.
    if (inBulletStep) {
        return;
    }
    Sync();
    inBulletStep = true;
    // With 0 substeps Bullet takes the given time as one single step, without splitting it or
    // saving up a remainder. PreTick runs inside this call.
    world->stepSimulation(static_cast<btScalar>(Clock::kFixedStep), 0);
    inBulletStep = false;
    ++steps;
    // The scene gets its new poses before events are delivered, so handlers see objects where this
    // step left them.
    WriteBack();
    CollectAndDeliver();
}

void PhysicsWorld::Impl::RunStepListeners(double stepSeconds) {
    std::erase_if(listeners, [](const Listener& l) { return l.removed || !l.owner; });
    // Listeners added while these run start with the next step.
    const std::size_t count = listeners.size();
    // Walks by index because a listener that adds another can make the vector move its storage,
    // which would break an iterator or reference.
    for (std::size_t i = 0; i < count && i < listeners.size(); ++i) {
        Component* owner = listeners[i].owner.Get();
        // Checked just before each call, so a listener removed or switched off by an earlier one
        // is skipped in this same step. A disabled owner keeps its entry and is called again once
        // enabled.
        if (listeners[i].removed || owner == nullptr || !owner->IsEnabledState() ||
            !owner->IsActiveAndEnabled() || owner->gameObject().IsDestroyQueued()) {
            continue;
        }
        // A copy: the listener may add or remove listeners.
        const StepListener fn = listeners[i].fn;
        fn(stepSeconds);
    }
}

void PhysicsWorld::Impl::ApplyForces() {
    for (auto& b : bodies) {
        if (b->dead || b->owner == nullptr) {
            continue;
        }
        Rigidbody& rb = *b->owner;
        if (b->inWorld && !b->kinematic && !b->byVelocity) {
            if (rb.m_force != glm::vec3(0.0f)) {
                b->body->applyCentralForce(detail::ToBt(rb.m_force));
            }
            if (rb.m_torque != glm::vec3(0.0f)) {
                b->body->applyTorque(detail::ToBt(rb.m_torque));
            }
        }
        // Cleared even for bodies that took no force, so a push lasts one step at most and does
        // not pile up on a kinematic body to be released when it turns dynamic.
        rb.m_force = glm::vec3(0.0f);
        rb.m_torque = glm::vec3(0.0f);
    }
}

// ---------------------------------------------------------------- Impl: raycasts

detail::ColliderRecord* PhysicsWorld::Impl::Resolve(const btCollisionObject* object, int childIndex) const {
    // The user index tells which record type the user pointer leads to, so it must be read before
    // the cast.
    switch (static_cast<detail::Owner>(object->getUserIndex())) {
        case detail::Owner::Collider:
            return static_cast<detail::ColliderRecord*>(object->getUserPointer());
        case detail::Owner::Body: {
            auto* body = static_cast<detail::BodyRecord*>(object->getUserPointer());
            if (childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) {
                return nullptr;
            }
            // RebuildBody adds the compound's children in the order of solids, so a child index is
            // also an index into that list.
            return body->solids[static_cast<std::size_t>(childIndex)];
        }
        default:
            return nullptr;
    }
}

namespace {

// The nearest hit on a live solid collider.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
    SolidRayCallback(const PhysicsWorld::Impl& worldImpl, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), impl(worldImpl) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        switch (static_cast<detail::Owner>(object->getUserIndex())) {
            case detail::Owner::Collider: {
                const auto* c = static_cast<const detail::ColliderRecord*>(object->getUserPointer());
                return c->Live() && !c->IsTrigger();
            }
            case detail::Owner::Body:
                // A body passes as a whole here; which of its parts was hit, and whether that part
                // still counts, is settled in addSingleResult.
                return !static_cast<const detail::BodyRecord*>(object->getUserPointer())->dead;
            default:
                return false;
        }
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet reports the child's index in the triangle field. A collider
        // with its own object needs none, and Resolve ignores the -1.
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        detail::ColliderRecord* c = impl.Resolve(result.m_collisionObject, child);
        if (c == nullptr || !c->Live() || c->IsTrigger()) {
            // Returning the fraction unchanged does not shorten the ray, so a solid collider
            // behind this one can still be found.
            return m_closestHitFraction;  // not a hit: keep looking
        }
        hit = c;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const PhysicsWorld::Impl& impl;
    detail::ColliderRecord* hit = nullptr;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Impl::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                      float maxDistance) {
    // An infinite maxDistance is accepted and cut to kMaxRayDistance below; NaN, zero and negative
    // distances give no hit.
    if (!detail::IsFinite(origin) || !detail::IsFinite(direction) || std::isnan(maxDistance) ||
        !(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    const float length = glm::length(direction);
    // Finite but huge components can overflow to an infinite length, and a length near zero gives
    // no usable direction.
    if (!std::isfinite(length) || length < 1e-6f) {
        return std::nullopt;
    }
    const float reach = std::min(maxDistance, kMaxRayDistance);
    const glm::vec3 unit = direction / length;
    // Outside a step, the ray should see what game code has changed since the last one. During a
    // step Sync must not run, as it adds and removes objects in the world Bullet is working on.
    if (!inBulletStep) {
        Sync();
    }
    // Kinematic bodies and body triggers are moved by the sync without refreshing their bounds, so
    // the ray could miss them in the broadphase without this.
    world->updateAabbs();
    const btVector3 from = detail::ToBt(origin);
    const btVector3 to = detail::ToBt(origin + unit * reach);
    SolidRayCallback callback(*this, from, to);
    world->rayTest(from, to, callback);
    if (!callback.hasHit() || callback.hit == nullptr || callback.hit->owner == nullptr) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = callback.hit->owner;
    hit.object = &hit.collider->gameObject();
    hit.point = detail::ToGlm(callback.m_hitPointWorld);
    const glm::vec3 normal = detail::ToGlm(callback.m_hitNormalWorld);
    const float normalLength = glm::length(normal);
    hit.normal = normalLength > 1e-6f ? normal / normalLength : -unit;
    // The fraction runs along the shortened ray, not along the caller's direction: with a reach of
    // 50, a fraction of 0.25 is a distance of 12.5, however long the direction was.
    hit.distance = callback.m_closestHitFraction * reach;
    return hit;
}

}  // namespace qs
