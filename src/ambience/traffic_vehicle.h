#pragma once
// TrafficVehicle: drives a traffic boat round a closed course of waypoints by setting its rigid body's
// velocity every frame: straight at `speed` toward the waypoint it approaches, turned at once to face it.
// A waypoint counts as reached within 1 m in three dimensions; on that frame the boat keeps the velocity
// it has, and after the last waypoint the next frame starts the course again from the first.
//
// The boat is light: a body moved by its velocity (no gravity, no buoyancy), whose velocity set each frame
// replaces whatever the physics did since, on all three axes.
//
// Scene wiring: {"type": "TrafficVehicle", "wayPoints": ["/Course/Waypoint0", ...], "speed": 8}

#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class TrafficVehicle : public ComponentOf<TrafficVehicle> {
public:
    static constexpr const char* kClassName = "TrafficVehicle";
    static constexpr float kReachedDistance = 1.0f;  // metres: a waypoint nearer than this is reached
    static void Describe(ClassBuilder<TrafficVehicle>& c);

    std::vector<Handle<GameObject>> wayPoints;  // the course, visited in order, then again from the first
    float speed = 5.0f;                         // m/s
    int curWaypoint = 0;                        // the waypoint being approached
    glm::vec3 target{0.0f};                     // its position
    glm::vec3 moveDirection{0.0f};              // from the boat to the target
    glm::vec3 velocity{0.0f};                   // given to the body

    void Update() override;

private:
    Handle<Rigidbody> m_body;  // the boat's body, found on first use
};

}  // namespace qs
