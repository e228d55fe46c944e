/*
 * Turns throttle and steering into forces and torques on the object's rigid body. Update reads the
 * input once a frame into throttle and steer; Step, registered with the physics world while the
 * component is enabled, uses those values in each physics step. Most forces are scaled by the
 * body's mass, so the handling fields mean the same for light and heavy ships. The engine flag
 * gates the thrust alone: buoyancy, drag and helm keep working with the engine stopped.
 */
#include "platform/ship/ship_physics.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace qs {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kLinearDragShare = 0.05f;  // share of the full thrust lost to linear drag at full speed
}  // namespace

void ShipPhysics::Describe(ClassBuilder<ShipPhysics>& c) {
    c.Field("maxSpeed", &ShipPhysics::maxSpeed);
    c.Field("acceleration", &ShipPhysics::acceleration);
    c.Field("asternShare", &ShipPhysics::asternShare);
    c.Field("maxTurnRate", &ShipPhysics::maxTurnRate);
    c.Field("turnSpeed", &ShipPhysics::turnSpeed);
    c.Field("rudderWash", &ShipPhysics::rudderWash);
    c.Field("sideDrag", &ShipPhysics::sideDrag);
    c.Field("heel", &ShipPhysics::heel);
    c.Field("length", &ShipPhysics::length);
    c.Field("beam", &ShipPhysics::beam);
    c.Field("draft", &ShipPhysics::draft);
    c.Field("probeHeight", &ShipPhysics::probeHeight);
    c.Field("waterLevel", &ShipPhysics::waterLevel);
    c.Field("autoInput", &ShipPhysics::autoInput);
    c.Field("simulate", &ShipPhysics::simulate);
    c.Field("engineOnAtStart", &ShipPhysics::engineOnAtStart);
    c.Field("throttle", &ShipPhysics::throttle);
    c.Field("steer", &ShipPhysics::steer);
    c.Op("StartEngine", &ShipPhysics::StartEngine);
    c.Op("StopEngine", &ShipPhysics::StopEngine);
    c.Op("IsEngineRunning", &ShipPhysics::IsEngineRunning);
    c.Op("ForwardSpeed", &ShipPhysics::ForwardSpeed);
}

// Installs the default steering source, replacing one set earlier, so a custom source has to be
// set after this has run.
void ShipPhysics::Awake() {
    m_steeringSource = [](const VirtualInput& input) -> std::optional<float> {
        return input.Combined().steer;
    };
    if (engineOnAtStart) {
        m_engineRunning = true;
    }
}

void ShipPhysics::OnEnable() {
    // simulate is looked at only here: switching it on an enabled component changes nothing until
    // the next enable. With it off m_listener stays 0, which OnDisable takes as nothing to remove.
    if (!simulate) {
        return;
    }
    m_listener = engine().physics().AddStepListener(*this, [this](double seconds) { Step(seconds); });
}

void ShipPhysics::OnDisable() {
    if (m_listener == 0) {
        return;
    }
    // The listener captures this, so it must not stay registered once the component is disabled or
    // gone.
    engine().physics().RemoveStepListener(m_listener);
    m_listener = 0;
}

void ShipPhysics::Update() {
    if (!autoInput) {
        return;
    }
    const VirtualInput& input = engine().input();
    // Stored as it comes; Step limits it to -1 to 1 when it works out the thrust.
    throttle = input.Combined().throttle;
    if (m_steeringSource) {
        if (const auto s = m_steeringSource(input)) {
            steer = std::clamp(*s, -1.0f, 1.0f);
        }
    }
}

Rigidbody* ShipPhysics::Body() const {
    return gameObject().GetComponentCached(m_body);
}

float ShipPhysics::ForwardSpeed() const {
    const Rigidbody* body = Body();
    return body != nullptr ? body->ForwardSpeed() : 0.0f;
}

void ShipPhysics::Step(double /*seconds*/) {
    ShipControl helm{throttle, steer};
    // Runs before the body is checked, so the hook also sees the steps that return early below. It
    // changes a local copy.
    if (m_stepHelm) {
        m_stepHelm(helm);
    }
    Rigidbody* body = Body();
    if (body == nullptr || !body->IsSimulated()) {
        return;
    }
    const float m = std::max(body->mass, Rigidbody::kMinMass);
    const glm::quat rot = body->Rotation();
    const glm::vec3 pos = body->Position();
    const glm::vec3 fwd = rot * glm::vec3(0, 0, 1);
    const glm::vec3 side = rot * glm::vec3(1, 0, 0);
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 v = body->Velocity();

    // Buoyancy: four probes, each carrying a quarter of the ship at the draft.
    const float k = m * kGravity / (4.0f * std::max(draft, 0.05f));
    // At a depth equal to the draft each probe lifts k * draft = m * g / 4, so the four together
    // carry the weight. Damping is 0.6 of critical for a spring k under a quarter of the mass, so
    // bobbing fades within a few swings whatever the mass.
    const float damping = 2.0f * 0.6f * std::sqrt(k * m / 4.0f);
    const float halfL = 0.4f * length;
    const float halfB = 0.4f * beam;
    for (const glm::vec3 local :
         {glm::vec3(halfB, probeHeight, halfL), glm::vec3(-halfB, probeHeight, halfL),
          glm::vec3(halfB, probeHeight, -halfL), glm::vec3(-halfB, probeHeight, -halfL)}) {
        const glm::vec3 p = pos + rot * local;
        const float depth = waterLevel - p.y;
        if (depth <= 0.0f) {
            continue;
        }
        const float pointVy = body->PointVelocity(p).y;
        // The depth cap limits the spring part to three times its lift at rest, 3.6 m of depth at
        // the default draft, so a deeply sunk ship is not flung out. The floor at zero below keeps
        // the damping from pulling a fast rising hull down.
        const float lift = k * std::min(depth, 3.0f * draft) - damping * pointVy;
        body->AddForceAtPosition(up * std::max(lift, 0.0f), p);
    }

    // Along the keel: thrust against drag, tuned so full throttle settles at maxSpeed.
    const float fullThrust = m * std::max(acceleration, 0.01f);
    const float vmax = std::max(maxSpeed, 0.1f);
    // At vmax the two drags take 5 % and 95 % of the full thrust and so balance it. Astern at half
    // thrust the balance comes at about 0.7 of vmax: 7 m/s for a maxSpeed of 10.
    const float linear = kLinearDragShare * fullThrust / vmax;
    const float quadratic = (1.0f - kLinearDragShare) * fullThrust / (vmax * vmax);
    glm::vec3 flatFwd(fwd.x, 0.0f, fwd.z);
    // Flattened so that a pitching bow does not turn thrust into lift. A bow pointing straight up
    // leaves almost no length, and normalizing that would divide by zero.
    if (glm::length(flatFwd) > 1e-4f) {
        flatFwd = glm::normalize(flatFwd);
    }
    const float vf = glm::dot(v, flatFwd);
    float thrust = 0.0f;
    if (m_engineRunning) {
        const float t = std::clamp(helm.throttle, -1.0f, 1.0f);
        thrust = t >= 0.0f ? t * fullThrust : t * fullThrust * asternShare;
    }
    // vf * |vf| keeps the sign that a plain square would lose, so drag opposes the motion astern
    // too.
    const float drag = -quadratic * vf * std::fabs(vf) - linear * vf;
    body->AddForce(flatFwd * (thrust + drag));

    // Sideways: the keel resists.
    glm::vec3 flatSide(side.x, 0.0f, side.z);
    if (glm::length(flatSide) > 1e-4f) {
        flatSide = glm::normalize(flatSide);
    }
    const float vs = glm::dot(v, flatSide);
    // Scaled by mass: sliding at 2 m/s with sideDrag 1.5 is slowed by 3 m/s^2 in any ship.
    body->AddForce(flatSide * (-m * sideDrag * vs));

    // Helm: a turning rate asked for by the rudder, growing with the water flowing past it: the ship's way
    // (reversed astern), and going ahead the screw's wash, so a ship with no way (its bow on a quay) still
    // turns under power.
    const float way = std::clamp(vf / std::max(turnSpeed, 0.1f), -1.0f, 1.0f);
    const float wash = thrust > 0.0f ? std::max(rudderWash, 0.0f) * thrust / fullThrust : 0.0f;
    // With turnSpeed 4 and rudderWash 0.3, 2 m/s ahead at full throttle gives 0.5 + 0.3 = 0.8, so
    // full rudder asks for 16 of the default 20 degrees per second.
    const float flow = std::clamp(way + wash, -1.0f, 1.0f);
    const float wanted = glm::radians(maxTurnRate) * std::clamp(helm.steer, -1.0f, 1.0f) * flow;
    const float current = body->AngularVelocity().y;
    // Yaw inertia of a solid box of this length and beam. The torque closes the gap to the wanted
    // rate at about 2 per second, and also checks a swing when the rudder is centred.
    const float inertia = m * (length * length + beam * beam) / 12.0f;
    body->AddTorque(up * (inertia * 2.0f * (wanted - current)));
    // Heel out of the turn (a small roll about the bow).
    body->AddTorque(fwd * (-heel * m * vf * current * beam));
}

}  // namespace qs
