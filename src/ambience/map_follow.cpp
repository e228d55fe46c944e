#include "ambience/map_follow.h"

#include <glm/gtc/quaternion.hpp>

namespace qs {

void MapFollow::Describe(ClassBuilder<MapFollow>& c) {
    c.Field("Target", &MapFollow::Target);
}

void MapFollow::LateUpdate() {
    GameObject* target = Target.Get();
    if (target == nullptr) {
        return;
    }
    // Yaw grows from +z towards +x, which is a positive turn about +y.
    const float yaw = glm::radians(target->Yaw());
    gameObject().SetRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace qs
