#pragma once
// ShipPhysics: how a ship floats and answers the helm, on the rigid body of its object.
//
// Inside every physics step it applies:
//   buoyancy   four probes under the hull corners push up in proportion to their depth below the water
//              (y = waterLevel), with damping: a released ship settles at its draft and pitches and rolls
//              a little as it turns and meets waves of its own making;
//   thrust     along the bow, throttle times the full thrust (asternShare of it astern), only while the
//              engine runs;
//   drag       quadratic and linear along the keel, so full throttle settles at maxSpeed; strong sideways
//              drag, so the ship carries way ahead and does not slide;
//   helm       the rudder asks for a turning rate that grows with the water flowing past it: the ship's way
//              (reversed astern) and, going ahead, the screw's wash (rudderWash of the full effect at full
//              ahead, so that a ship with no way on, its bow on a quay, still turns under power); a yaw
//              torque follows it, and the ship heels out of the turn.
// Steering +1 turns to starboard: the heading (GameObject::Yaw) grows.
//
// A component with simulate off applies nothing: it is the engine flag and the speed of a boat that something
// else moves, for what reads a ship's engine and speed (the exhaust and foam effects).
//
// Input: while autoInput is on, each frame takes the throttle from the engine's combined ship input
// providers and the steering from the steering source (by default those providers too; the game may
// choose the "Horizontal" axis instead, see SetSteeringSource).

#include <functional>
#include <optional>

#include "platform/input/virtual_input.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"

namespace qs {

class ShipPhysics : public ComponentOf<ShipPhysics> {
public:
    static constexpr const char* kClassName = "ShipPhysics";
    static void Describe(ClassBuilder<ShipPhysics>& c);

    // Handling, set per ship in the scene
    float maxSpeed = 10.0f;     // m/s at full throttle ahead in still water
    float acceleration = 1.0f;  // m/s^2 from rest at full throttle
    float asternShare = 0.5f;   // share of the full thrust available astern
    float maxTurnRate = 20.0f;  // degrees per second at full rudder and full way
    float turnSpeed = 4.0f;     // m/s of way at which the rudder reaches full effect
    float rudderWash = 0.0f;    // share of the full effect the screw's wash gives the rudder at full ahead
    float sideDrag = 1.5f;      // per second: how fast sideways motion dies
    float heel = 0.02f;         // how far the ship leans out of a turn
    // Hull, for buoyancy
    float length = 30.0f;       // metres, bow to stern (probes at +-40 % of it)
    float beam = 8.0f;          // metres, side to side (probes at +-40 % of it)
    float draft = 1.2f;         // metres the probes sit below the water at rest
    float probeHeight = -1.0f;  // metres: the probes' height in the ship's frame (the hull bottom)
    float waterLevel = 0.0f;    // world y of the water surface
    bool autoInput = true;      // read throttle and steering from the engine's input each frame
    // false: no forces at all; the component only carries the engine flag and reports the speed of a body
    // moved some other way (a traffic boat driven by its velocity). Read when the component is enabled.
    bool simulate = true;
    bool engineOnAtStart = false;  // the engine runs from the moment the component wakes

    float throttle = 0.0f;  // -1 to 1, as last read or set
    float steer = 0.0f;     // -1 to 1, as last read or set

    void StartEngine() { m_engineRunning = true; }
    void StopEngine() { m_engineRunning = false; }
    bool IsEngineRunning() const { return m_engineRunning; }
    // Speed along the bow, m/s (negative astern).
    float ForwardSpeed() const;

    // Chooses the steering value each frame from the input; returning nothing leaves it unchanged.
    using SteeringSource = std::function<std::optional<float>(const VirtualInput& input)>;
    void SetSteeringSource(SteeringSource source) { m_steeringSource = std::move(source); }

    // Called at the start of every physics step of a simulated ship, frozen or not, with the helm that
    // step is about to use (throttle and steer as last read or set): a recorder reads it, a replay puts
    // its own in its place. Only the step uses what it leaves; throttle and steer keep what was read.
    using StepHelm = std::function<void(ShipControl& helm)>;
    void SetStepHelm(StepHelm hook) { m_stepHelm = std::move(hook); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Step(double seconds);

    Rigidbody* Body() const;

    bool m_engineRunning = false;
    mutable Handle<Rigidbody> m_body;  // found on first use
    int m_listener = 0;
    SteeringSource m_steeringSource;
    StepHelm m_stepHelm;
};

}  // namespace qs
