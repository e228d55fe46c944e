#pragma once
// Cameras: a Camera component marks a viewpoint (the desktop face renders from the active one that was
// switched on last, turned by its shake while it shakes); an OrbitCamera circles a target object at a
// distance, turned by dragging.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class Camera : public ComponentOf<Camera> {
public:
    static constexpr const char* kClassName = "Camera";
    static void Describe(ClassBuilder<Camera>& c);
    // The camera that renders: the most recently enabled one still active.
    static Camera* Main();

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // metres
    float farClip = 5000.0f;    // metres

    // A short shake of the view (a hit): the picture turns a little about the camera's own axes, up to
    // `degrees`, dying away over `seconds` of game time (a paused game stands still, shake and all). A
    // new shake replaces one under way.
    void Shake(float seconds, float degrees);
    bool Shaking() const;
    // The turn the shake adds to the object's own now (none once it is over).
    glm::quat ShakeTurn() const;
    // Where the view looks: the object's rotation with the shake.
    glm::quat ViewRotation() const { return gameObject().Rotation() * ShakeTurn(); }

    // `world` in the camera's own frame, in metres: x to the right, y up, z ahead (negative behind it).
    glm::vec3 ViewPoint(const glm::vec3& world) const;
    // Where `world` shows in a view of `aspect` (width / height) drawn from this camera as the 3D view
    // draws it: x and y from 0 to 1 across the view from its lower left corner (outside 0 to 1 beyond its
    // edges), z as ViewPoint's. Only a point with z above 0 is in front of the camera.
    glm::vec3 ViewportPoint(const glm::vec3& world, float aspect) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    double m_shakeStart = 0.0;    // game time it began
    float m_shakeSeconds = 0.0f;  // 0: none
    float m_shakeDegrees = 0.0f;
};

class OrbitCamera : public ComponentOf<OrbitCamera> {
public:
    static constexpr const char* kClassName = "OrbitCamera";
    static void Describe(ClassBuilder<OrbitCamera>& c);

    Handle<GameObject> target;   // what it circles
    float distance = 40.0f;      // metres from the target
    float yaw = 0.0f;            // degrees about the target, 0 behind it
    float pitch = 20.0f;         // degrees above the horizon, 5 to 85
    float height = 2.0f;         // metres above the target's origin that it looks at
    float minDistance = 25.0f;   // metres: the nearest a zoom brings it (outside a 50 m ship)
    float maxDistance = 300.0f;  // metres: the farthest a zoom takes it

    // A drag of the view: degrees to turn about and up.
    void Orbit(float deltaYaw, float deltaPitch);
    // A zoom (the mouse wheel, a pinch): the distance times `factor` (below 1 nearer), kept within
    // minDistance to maxDistance.
    void Zoom(float factor);
    void LateUpdate() override;
};

}  // namespace qs
