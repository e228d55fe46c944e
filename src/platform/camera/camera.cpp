/*
 * Keeps a shared list of enabled cameras from which the rendering one is picked, computes a
 * decaying shake, projects world points into a view, and steers a camera round a target. OnEnable
 * and OnDisable maintain the list and Main reads its last live entry. Shake only stores a start,
 * length and strength; Shaking and ShakeTurn work out the rest from game time on each call. Orbit
 * and Zoom change only the orbit's numbers, which LateUpdate turns into a position and rotation.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace qs {

namespace {
std::vector<Handle<Camera>> s_enabled;  // most recent last
}

void Camera::Describe(ClassBuilder<Camera>& c) {
    c.Field("fieldOfView", &Camera::fieldOfView);
    c.Field("nearClip", &Camera::nearClip);
    c.Field("farClip", &Camera::farClip);
    c.View<bool>("shaking", [](const Camera& camera) { return camera.Shaking(); });
    c.Op("Shake", &Camera::Shake);
    c.Static("Main", [] { return Camera::Main(); });
}

void Camera::Shake(float seconds, float degrees) {
    if (!std::isfinite(seconds) || !std::isfinite(degrees) || seconds <= 0.0f) {
        return;
    }
    m_shakeStart = engine().clock().gameTime;
    // At most 10 seconds and 10 degrees; a negative strength becomes 0, which still counts as
    // shaking but turns nothing.
    m_shakeSeconds = std::min(seconds, 10.0f);
    m_shakeDegrees = std::clamp(degrees, 0.0f, 10.0f);
}

bool Camera::Shaking() const {
    // A clock that reads earlier than the stored start gives a negative t, which counts as not
    // shaking.
    const double t = engine().clock().gameTime - m_shakeStart;
    return m_shakeSeconds > 0.0f && t >= 0.0 && t < m_shakeSeconds;
}

glm::quat Camera::ShakeTurn() const {
    if (!Shaking()) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Two quick wobbles that never line up, dying away as the square of the time left.
    const float t = static_cast<float>(engine().clock().gameTime - m_shakeStart);
    const float left = 1.0f - t / m_shakeSeconds;
    // With 4 degrees over 2 seconds, at t = 1 left is 0.5 and the swing is down to 1 degree.
    const float a = glm::radians(m_shakeDegrees) * left * left;
    constexpr float kTwoPi = 6.2831853f;
    const float pitch = a * std::sin(kTwoPi * 13.0f * t);
    const float yaw = a * 0.7f * std::sin(kTwoPi * 17.0f * t + 1.0f);
    return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) *
           glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f));
}

Camera* Camera::Main() {
    // Prunes the shared list for good: a camera dropped here returns only through OnEnable.
    std::erase_if(s_enabled, [](const Handle<Camera>& h) { return !h || !h->IsActiveAndEnabled(); });
    return s_enabled.empty() ? nullptr : s_enabled.back().Get();
}

glm::vec3 Camera::ViewPoint(const glm::vec3& world) const {
    const GameObject& eye = gameObject();
    // Uses the object's own rotation without ShakeTurn, so a shake does not move the result.
    return glm::inverse(eye.Rotation()) * (world - eye.Position());
}

glm::vec3 Camera::ViewportPoint(const glm::vec3& world, float aspect) const {
    const glm::vec3 p = ViewPoint(world);
    // The vertical field of view the 3D view draws with (held to 5 to 150 degrees).
    const float halfHeight = std::tan(glm::radians(std::clamp(fieldOfView, 5.0f, 150.0f)) * 0.5f);
    const float halfWidth = halfHeight * (aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f);
    // Keeps the division below away from zero; the returned z stays the true one.
    const float z = std::fabs(p.z) > 1e-6f ? p.z : 1e-6f;
    // At 90 degrees and aspect 2, halfHeight is 1 and halfWidth 2, so a point at (5, 0, 10) lands
    // at x 0.625, y 0.5.
    return {0.5f + 0.5f * p.x / (z * halfWidth), 0.5f + 0.5f * p.y / (z * halfHeight), p.z};
}

void Camera::OnEnable() {
    // Removing any earlier entry first keeps each camera listed once and moves it to the end.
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
    // fmod keeps the sign: 350 + 20 gives 10, -350 - 20 gives -10.
    yaw = std::fmod(yaw + deltaYaw, 360.0f);
    pitch = std::clamp(pitch + deltaPitch, 5.0f, 85.0f);
}

void OrbitCamera::Zoom(float factor) {
    if (!std::isfinite(factor) || factor <= 0.0f) {
        return;
    }
    const float nearest = std::max(minDistance, 0.1f);
    // Never below nearest, since std::clamp needs ordered bounds.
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
    // Clamped again because pitch is also a plain field that can be set without Orbit.
    const float up = glm::radians(std::clamp(pitch, 5.0f, 85.0f));
    // Behind the target at yaw 0: opposite its heading.
    const glm::vec3 offset(-std::sin(heading) * std::cos(up), std::sin(up),
                           -std::cos(heading) * std::cos(up));
    gameObject().SetPosition(focus + offset * distance);
    const glm::vec3 look = glm::normalize(focus - gameObject().Position());
    gameObject().SetRotation(glm::quatLookAtLH(look, glm::vec3(0, 1, 0)));
}

}  // namespace qs
