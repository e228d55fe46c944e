#pragma once
// Transform: a position, a rotation and a scale, and the one rule by which they compose down a chain of
// objects. An object's world transform (GameObject::WorldTransform), its transform in an ancestor's frame
// (GameObject::TransformIn) and every reader of them (the game, the physics, the 3D view) use this rule,
// so that a shape is drawn where its collider collides.

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace qs {

struct Transform {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    // The transform of a child at these local values under this one: the child's position is scaled by
    // this scale and turned by this rotation, its rotation follows this one, its scale multiplies this
    // one. A scale that differs along the axes, above a child turned against them, scales the child along
    // its own axes (it is never sheared), as a collider can only be.
    Transform Then(const glm::vec3& localPosition, const glm::quat& localRotation,
                   const glm::vec3& localScale) const {
        return Transform{position + rotation * (scale * localPosition), rotation * localRotation,
                         scale * localScale};
    }

    // Translation, then rotation, then scale: what takes a point of the object's own frame to the frame
    // this transform is in.
    glm::mat4 Matrix() const {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
        m *= glm::mat4_cast(rotation);
        return glm::scale(m, scale);
    }
};

}  // namespace qs
