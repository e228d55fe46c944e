#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

namespace qs {

namespace {
std::vector<Handle<Camera>> s_enabled;  // most recent last
}

void Camera::Describe(ClassBuilder<Camera>& c) {
    c.Field("fieldOfView", &Camera::fieldOfView);
    c.Field("nearClip", &Camera::nearClip);
    c.Field("farClip", &Camera::farClip);
    c.Static("Main", [] { return Camera::Main(); });
}

Camera* Camera::Main() {
    std::erase_if(s_enabled, [](const Handle<Camera>& h) { return !h || !h->IsActiveAndEnabled(); });
    return s_enabled.empty() ? nullptr : s_enabled.back().Get();
}

glm::vec3 Camera::ViewPoint(const glm::vec3& world) const {
    const GameObject& eye = gameObject();
    return glm::inverse(eye.Rotation()) * (world - eye.Position());
}

glm::vec3 Camera::ViewportPoint(const glm::vec3& world, float aspect) const {
    const glm::vec3 p = ViewPoint(world);
    // The vertical field of view the 3D view draws with (held to 5 to 150 degrees).
    const float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 5.0f, 150.0f)) * 0.5f);
    const float halfWidth = halfHeight * (aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f);
    const float z = std::fabs(p.z) > 1e-6f ? p.z : 1e-6f;
    return {0.5f + 0.5f * p.x / (z * halfWidth), 0.5f + 0.5f * p.y / (z * halfHeight), p.z};
}

void Camera::OnEnable() {
    std::erase(s_enabled, Handle<Camera>(this));
    s_enabled.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase(s_enabled, Handle<Camera>(this));
}

void OrbitCamera::Describe(ClassBuilder<OrbitCamera>& c) {
    c.Field("target", &OrbitCamera::target);
    c.Field("distance", &OrbitCamera::distance);
    c.Field("yaw", &OrbitCamera::yaw);
    c.Field("pitch", &OrbitCamera::pitch);
    c.Field("height", &OrbitCamera::height);
    c.Field("minDistance", &OrbitCamera::minDistance);
    c.Field("maxDistance", &OrbitCamera::maxDistance);
    c.Op("Orbit", &OrbitCamera::Orbit);
    c.Op("Zoom", &OrbitCamera::Zoom);
}

void OrbitCamera::Orbit(float deltaYaw, float deltaPitch) {
    if (!std::isfinite(deltaYaw) || !std::isfinite(deltaPitch)) {
        return;
    }
    yaw = std::fmod(yaw + deltaYaw, 360.0f);
    pitch = std::clamp(pitch + deltaPitch, 5.0f, 85.0f);
}

void OrbitCamera::Zoom(float factor) {
    if (!std::isfinite(factor) || factor <= 0.0f) {
        return;
    }
    const float nearest = std::max(minDistance, 0.1f);
    const float farthest = std::max(maxDistance, nearest);
    distance = std::clamp(distance * factor, nearest, farthest);
}

void OrbitCamera::LateUpdate() {
    GameObject* t = target.Get();
    if (t == nullptr) {
        return;
    }
    const glm::vec3 focus = t->Position() + glm::vec3(0.0f, height, 0.0f);
    const float heading = glm::radians(t->Yaw() + yaw);
    const float up = glm::radians(std::clamp(pitch, 5.0f, 85.0f));
    // Behind the target at yaw 0: opposite its heading.
    const glm::vec3 offset(-std::sin(heading) * std::cos(up), std::sin(up),
                           -std::cos(heading) * std::cos(up));
    gameObject().SetPosition(focus + offset * distance);
    const glm::vec3 look = glm::normalize(focus - gameObject().Position());
    gameObject().SetRotation(glm::quatLookAtLH(look, glm::vec3(0, 1, 0)));
}

}  // namespace qs
