/*
 * Moves an object a share of the remaining way to its target on each physics step, using the same
 * share for position and rotation.
 */
#include "ambience/camera_look_at_target.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace qs {

void CameraLookAtTarget::Describe(ClassBuilder<CameraLookAtTarget>& c) {
    c.Field("Target", &CameraLookAtTarget::Target);
    c.Field("Speed", &CameraLookAtTarget::Speed);
}

void CameraLookAtTarget::FixedUpdate() {
    GameObject* target = Target.Get();
    if (target == nullptr) {
        return;
    }
    // Inside a fixed step the frame time is the physics step's length.
    const float t = std::clamp(Speed * static_cast<float>(engine().clock().deltaTime), 0.0f, 1.0f);
    GameObject& self = gameObject();
    // With Speed 0.2 and a step of 0.02 s, t is 0.004: a gap of 10 shrinks to 9.96.
    self.SetPosition(glm::mix(self.Position(), target->Position(), t));
    self.SetRotation(glm::slerp(self.Rotation(), target->Rotation(), t));
}

}  // namespace qs
