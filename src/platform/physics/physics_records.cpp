// Poses, conversions between glm and Bullet, broadphase groups and the records' Bullet parts.

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"

namespace qs::detail {

// Converts poses between the scene's glm types and Bullet's, and decides which collision groups
// may meet. Poses go into Bullet through ToBt and come back through ToPose. ToPose, WorldPose and
// PoseIn all pass rotations through Normalized, but leave positions unchecked, so the sync tests
// those with IsFinite before using them.
btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
btTransform ToBt(const Pose& pose) {
    return btTransform(ToBt(pose.rotation), ToBt(pose.position));
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
glm::quat ToGlm(const btQuaternion& q) {
    // glm's constructor takes w first, Bullet's takes it last: Bullet's identity (0, 0, 0, 1)
    // becomes (1, 0, 0, 0) here.
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
Pose ToPose(const btTransform& transform) {
    return Pose{ToGlm(transform.getOrigin()), Normalized(ToGlm(transform.getRotation()))};
}

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

glm::quat Normalized(const glm::quat& q) {
    if (!IsFinite(q)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const float length = glm::length(q);
    // Finite components can still overflow when squared (1e20 does), and dividing by an infinite
    // length would give a zero quaternion.
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return q / length;
}

// Gives exactly 0 or 1 per axis, so one minus the result can multiply a velocity to clear its
// frozen axes.
glm::vec3 LockedAxes(const glm::vec3& freeze) {
    glm::vec3 locked(0.0f);
    for (int i = 0; i < 3; ++i) {
        locked[i] = freeze[i] > 0.5f ? 1.0f : 0.0f;  // NaN compares false: free
    }
    return locked;
}

Pose WorldPose(const GameObject& object) {
    const Transform& world = object.WorldTransform();
    return Pose{world.position, Normalized(world.rotation)};
}

glm::vec3 LossyScale(const GameObject& object) {
    return glm::abs(object.WorldScale());
}

Pose PoseIn(const GameObject& object, const GameObject& ancestor) {
    const Transform in = object.TransformIn(ancestor);
    return Pose{in.position, Normalized(in.rotation)};
}

// Bullet's default filter pairs two objects only if each mask holds the other's group, so a new
// pairing must be entered under both groups.
int MaskOf(int group) {
    switch (group) {
        case kGroupStatic:
            return kGroupDynamic | kGroupBodyTrigger | kGroupAmbient;
        case kGroupDynamic:
            return kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTrigger | kGroupBodyTrigger |
                   kGroupAmbient;
        case kGroupKinematic:
            return kGroupDynamic | kGroupTrigger | kGroupBodyTrigger | kGroupAmbient;
        case kGroupAmbient:
            return kGroupDynamic;
        case kGroupTrigger:
            return kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
        case kGroupBodyTrigger:
            return kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTrigger | kGroupBodyTrigger;
        default:
            return 0;
    }
}

ColliderRecord::ColliderRecord() = default;
ColliderRecord::~ColliderRecord() = default;

bool ColliderRecord::Live() const {
    // A collider stops being live as soon as its body is marked dead, before Cleanup detaches it.
    return !dead && owner != nullptr && place != Place::None && (body == nullptr || !body->dead);
}

BodyRecord::BodyRecord() = default;
BodyRecord::~BodyRecord() = default;

}  // namespace qs::detail
