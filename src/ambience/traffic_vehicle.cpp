#include "ambience/traffic_vehicle.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/log.h"

namespace qs {

namespace {
constexpr float kFacingTolerance = 2e-4f;  // radians

// The rotation whose forward axis (+z) points along `forward`, with the world's up as up.
glm::quat LookRotation(const glm::vec3& forward) {
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), f);
    if (glm::length(right) < 1e-6f) {
        // Straight up or down: any heading will do; keep +x as the right hand.
        right = glm::vec3(1, 0, 0);
    }
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(f, right);
    return glm::quat_cast(glm::mat3(right, up, f));
}
}  // namespace

void TrafficVehicle::Describe(ClassBuilder<TrafficVehicle>& c) {
    c.Field("wayPoints", &TrafficVehicle::wayPoints);
    c.Field("speed", &TrafficVehicle::speed);
    c.Field("curWaypoint", &TrafficVehicle::curWaypoint);
    c.Field("target", &TrafficVehicle::target);
    c.Field("moveDirection", &TrafficVehicle::moveDirection);
    c.Field("velocity", &TrafficVehicle::velocity);
}

void TrafficVehicle::Update() {
    Rigidbody* body = gameObject().GetComponentCached(m_body);
    const glm::vec3 here = gameObject().Position();
    if (curWaypoint < static_cast<int>(wayPoints.size())) {
        // A waypoint that names nothing (or a negative index) is passed over as if reached.
        GameObject* point =
            curWaypoint >= 0 ? wayPoints[static_cast<std::size_t>(curWaypoint)].Get() : nullptr;
        if (point != nullptr) {
            target = point->Position();
        }
        moveDirection = target - here;
        if (body != nullptr) {
            velocity = body->Velocity();
        }
        if (point == nullptr || glm::length(moveDirection) < kReachedDistance) {
            curWaypoint = curWaypoint < 0 ? 0 : curWaypoint + 1;
            DebugLog(gameObject().name + " waypoint " + std::to_string(curWaypoint));
        } else {
            velocity = glm::normalize(moveDirection) * speed;
        }
    } else {
        curWaypoint = 0;
    }
    if (body != nullptr) {
        body->SetVelocity(velocity);
    }
    const glm::vec3 facing = target - here;
    if (glm::length(facing) > 1e-4f) {
        // Turning the object makes the physics take its pose again; a boat already facing its target
        // (within a hundredth of a degree) is left as it is.
        const glm::vec3 wanted = glm::normalize(facing);
        const glm::vec3 now = gameObject().Forward();
        if (glm::dot(wanted, now) < 0.0f || glm::length(glm::cross(wanted, now)) > kFacingTolerance) {
            gameObject().SetRotation(LookRotation(facing));
        }
    }
}

}  // namespace qs
