/*
 * Gives game code one interface to a body held in any of three ways. With no record, or with one
 * marked byVelocity, velocity lives in this component's own fields and the pose comes from the
 * object; otherwise both are read from the Bullet body. OnEnable obtains the record and OnDisable
 * or the destructor gives it up, so nearly every method tests m_record first. Forces and torques
 * are only summed here, for the world's step to take up.
 */
#include "platform/physics/rigidbody.h"

#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "platform/engine.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"

namespace qs {

// The quoted names are the keys used in scene files, so renaming one stops existing scenes from
// setting that field.
void Rigidbody::Describe(ClassBuilder<Rigidbody>& c) {
    c.Field("mass", &Rigidbody::mass);
    c.Field("isKinematic", &Rigidbody::isKinematic);
    c.Field("ambient", &Rigidbody::ambient);
    c.Field("useGravity", &Rigidbody::useGravity);
    c.Field("linearDamping", &Rigidbody::linearDamping);
    c.Field("angularDamping", &Rigidbody::angularDamping);
    c.Field("friction", &Rigidbody::friction);
    c.Field("freezePosition", &Rigidbody::freezePosition);
    c.Field("freezeRotation", &Rigidbody::freezeRotation);
    c.Field("centerOfMass", &Rigidbody::centerOfMass);
}

Rigidbody::~Rigidbody() {
    // Deleted without OnDisable (its object went without hooks): leave quietly.
    if (m_record != nullptr) {
        detail::BodyRecord* record = m_record;
        // Cleared before RemoveBody, so the component already counts as not simulated while the
        // world drops the record.
        m_record = nullptr;
        m_world->impl().RemoveBody(record, false);
    }
}

void Rigidbody::OnEnable() {
    m_world = &engine().physics();
    m_record = m_world->impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_record == nullptr) {
        return;
    }
    // Both getters read through m_record, so the velocities must be saved before it is cleared.
    // The force sums are emptied so that nothing left over acts after a later OnEnable.
    m_velocity = Velocity();
    m_angularVelocity = AngularVelocity();
    m_force = glm::vec3(0.0f);
    m_torque = glm::vec3(0.0f);
    detail::BodyRecord* record = m_record;
    m_record = nullptr;
    m_world->impl().RemoveBody(record, true);
}

void Rigidbody::OnDestroy() {
    // Colliders below look for their body again (they may now be static).
    if (PhysicsWorld* world = engine().FindPhysics()) {
        ++world->impl().bodyVersion;
    }
}

bool Rigidbody::MovedByVelocity() const {
    return m_record != nullptr && m_record->byVelocity;
}

glm::vec3 Rigidbody::Velocity() const {
    return m_record != nullptr && !m_record->byVelocity ? detail::ToGlm(m_record->body->getLinearVelocity())
                                                        : m_velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (!detail::IsFinite(velocity)) {
        return;
    }
    // A locked axis becomes 0 and a free one 1: with y locked, a velocity of (3, 4, 5) is stored
    // as (3, 0, 5).
    const glm::vec3 free = glm::vec3(1.0f) - detail::LockedAxes(freezePosition);
    if (m_record != nullptr && !m_record->byVelocity) {
        m_record->body->setLinearVelocity(detail::ToBt(velocity * free));
    } else {
        m_velocity = velocity * free;
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (MovedByVelocity()) {
        return glm::vec3(0.0f);
    }
    return m_record != nullptr ? detail::ToGlm(m_record->body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (!detail::IsFinite(angularVelocity) || MovedByVelocity()) {
        return;
    }
    const glm::vec3 free = glm::vec3(1.0f) - detail::LockedAxes(freezeRotation);
    if (m_record != nullptr) {
        m_record->body->setAngularVelocity(detail::ToBt(angularVelocity * free));
    } else {
        m_angularVelocity = angularVelocity * free;
    }
}

glm::vec3 Rigidbody::PointVelocity(const glm::vec3& worldPoint) const {
    if (!detail::IsFinite(worldPoint)) {
        return Velocity();
    }
    // The turning adds the cross product of the rate and the arm from the centre of mass: a rate
    // of (0, 2, 0) at an arm of (0, 0, 3) adds (6, 0, 0).
    return Velocity() + glm::cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

glm::vec3 Rigidbody::Position() const {
    if (m_record == nullptr || m_record->byVelocity) {
        return gameObject().Position();
    }
    const detail::Pose pose = detail::ToPose(m_record->body->getWorldTransform());
    // The Bullet body's origin is the centre of mass, so the turned offset is taken off to reach
    // the object's origin. Unturned, a body at (0, 5, 0) with offset (0, 1, 0) gives (0, 4, 0).
    return pose.position - pose.rotation * m_record->centerOfMass;
}

glm::quat Rigidbody::Rotation() const {
    if (m_record == nullptr || m_record->byVelocity) {
        return gameObject().Rotation();
    }
    return detail::ToPose(m_record->body->getWorldTransform()).rotation;
}

float Rigidbody::ForwardSpeed() const {
    // Zero-filled because the whole array is compared: bytes that a branch leaves unwritten must
    // match from call to call.
    unsigned char state[sizeof m_forwardMemo.state] = {};
    if (m_record == nullptr || m_record->byVelocity) {
        // The turn is the object's, cached against its transform stamp; the velocity is its own.
        const uint64_t stamp = gameObject().TransformStamp();
        state[0] = 1;
        std::memcpy(state + 8, &stamp, sizeof stamp);
        std::memcpy(state + 16, &m_velocity, sizeof m_velocity);
    } else {
        const btRigidBody& body = *m_record->body;
        // In single precision the basis takes 48 bytes and the velocity 16, filling the 64
        // exactly; a double-precision Bullet would stop the build here.
        static_assert(sizeof(btMatrix3x3) + sizeof(btVector3) <= sizeof state);
        std::memcpy(state, &body.getWorldTransform().getBasis(), sizeof(btMatrix3x3));
        std::memcpy(state + sizeof(btMatrix3x3), &body.getLinearVelocity(), sizeof(btVector3));
    }
    if (!m_forwardMemo.valid || std::memcmp(state, m_forwardMemo.state, sizeof state) != 0) {
        // Unturned, a velocity of (3, 0, 4) gives 4.
        m_forwardMemo.speed = glm::dot(Velocity(), Rotation() * glm::vec3(0, 0, 1));
        std::memcpy(m_forwardMemo.state, state, sizeof state);
        m_forwardMemo.valid = true;
    }
    return m_forwardMemo.speed;
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    if (m_record == nullptr || m_record->byVelocity) {
        const glm::vec3 com = detail::IsFinite(centerOfMass) ? centerOfMass : glm::vec3(0.0f);
        return gameObject().Position() + gameObject().Rotation() * com;
    }
    return detail::ToGlm(m_record->body->getWorldTransform().getOrigin());
}

void Rigidbody::AddForce(const glm::vec3& force) {
    // Without a record the force is dropped, not saved for when the body is enabled.
    if (m_record != nullptr && detail::IsFinite(force)) {
        m_force += force;
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint) {
    if (m_record == nullptr || !detail::IsFinite(force) || !detail::IsFinite(worldPoint)) {
        return;
    }
    const glm::vec3 torque = glm::cross(worldPoint - WorldCenterOfMass(), force);
    // Finite arguments can still overflow in the cross product. Checking before either sum changes
    // means a force is never added without its torque.
    if (!detail::IsFinite(torque)) {
        return;
    }
    m_force += force;
    m_torque += torque;
}

void Rigidbody::AddTorque(const glm::vec3& torque) {
    if (m_record != nullptr && detail::IsFinite(torque)) {
        m_torque += torque;
    }
}

void Rigidbody::Teleport(const glm::vec3& position, const glm::quat& rotation) {
    if (!detail::IsFinite(position) || !detail::IsFinite(rotation)) {
        return;
    }
    const glm::quat turn = detail::Normalized(rotation);
    // Counted even when the body is not simulated, but not when the arguments are refused.
    ++m_placements;
    GameObject& object = gameObject();
    object.SetPosition(position);
    object.SetRotation(turn);
    m_velocity = glm::vec3(0.0f);
    m_angularVelocity = glm::vec3(0.0f);
    m_force = glm::vec3(0.0f);
    m_torque = glm::vec3(0.0f);
    if (m_record == nullptr) {
        return;
    }
    detail::BodyRecord& record = *m_record;
    btRigidBody& body = *record.body;
    // Read back from the object, which must therefore be placed first. The body's pose is built
    // from this same value, so the two agree.
    record.written = detail::WorldPose(object);
    const btTransform placed =
        detail::ToBt(record.written * detail::Pose{record.centerOfMass, glm::quat(1, 0, 0, 0)});
    body.setWorldTransform(placed);
    // Bullet keeps a separate pose and velocities for interpolation; left alone, they would still
    // describe the motion before the jump.
    body.setInterpolationWorldTransform(placed);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    if (record.inWorld) {
        // Refreshes the bounding box Bullet searches by, which would otherwise stay at the old
        // place until it is next updated.
        m_world->impl().world->updateSingleAabb(&body);
    }
}

void Rigidbody::SetFreeze(const glm::vec3& position, const glm::vec3& rotation) {
    freezePosition = detail::LockedAxes(position);
    freezeRotation = detail::LockedAxes(rotation);
    if (m_record != nullptr) {
        m_world->impl().ApplyFreeze(*m_record);
    }
}

void PlaceAtPose(GameObject& object, const GameObject& pose) {
    // An unsimulated body takes the plain path below, which leaves its stored velocity as it was,
    // whereas Teleport would zero it.
    if (auto* body = object.GetComponent<Rigidbody>(); body != nullptr && body->IsSimulated()) {
        body->Teleport(pose.Position(), pose.Rotation());
        return;
    }
    object.SetPosition(pose.Position());
    object.SetRotation(pose.Rotation());
}

}  // namespace qs
