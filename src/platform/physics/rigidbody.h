#pragma once
// Rigidbody: makes its object a body moved by the physics world. The colliders on its object and on its
// children (down to the next Rigidbody) are its shape; without a collider it still moves but touches
// nothing. A dynamic body never sleeps.
//
// Scene file fields (defaults in brackets): "mass" [1] kg, "isKinematic" [false], "ambient" [false],
// "useGravity" [true], "linearDamping" [0], "angularDamping" [0.05], "freezePosition" [[0,0,0]],
// "freezeRotation" [[0,0,0]], "centerOfMass" [[0,0,0]], "friction" [0.5]. Fields written at run time (by game
// code or the driver) take effect at the next step; the setters below take effect at once.
//
// An ambient body (not kinematic, "ambient" set) is background traffic, light to simulate: each step
// carries it along its velocity (as set, exactly) and nothing else moves it: no gravity, forces, damping
// or pushes; it turns only when game code turns its object. It pushes the dynamic bodies it meets as a
// kinematic body does; it never touches static colliders, kinematic or other ambient bodies, and no
// trigger notices it. Its mass matters to nothing.
//
// Velocities, forces and positions are in the world frame. Forces add up until the next simulation step
// and apply to that step only; a step listener (PhysicsWorld::AddStepListener) adds them inside the step.
// Non-finite arguments are ignored.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"

namespace qs {

namespace detail {
struct BodyRecord;
}

class Rigidbody : public ComponentOf<Rigidbody> {
public:
    static constexpr const char* kClassName = "Rigidbody";
    static constexpr float kMinMass = 0.001f;  // kg; smaller masses are raised to this
    static void Describe(ClassBuilder<Rigidbody>& c);

    float mass = 1.0f;             // kg, for a dynamic body
    bool isKinematic = false;      // moved only by game code through its object; pushes, is never pushed
    bool ambient = false;          // ambient traffic, moved by its velocity alone (see below)
    bool useGravity = true;        // the world's gravity pulls it
    float linearDamping = 0.0f;    // per second, 0 or more: each step speed is divided by (1 + d * 0.02)
    float angularDamping = 0.05f;  // per second, 0 or more, likewise for the turning rate
    glm::vec3 freezePosition{
        0.0f};  // per world axis x, y, z: 1 locks motion along that axis, 0 leaves it free
    glm::vec3 freezeRotation{0.0f};  // per world axis x, y, z: 1 locks turning about that axis
    glm::vec3 centerOfMass{0.0f};    // metres from the object's origin, in its rotated (unscaled) frame
    // How much its surface grips what it slides on, 0 (ice) or more: a contact's friction is the product of
    // both sides' (a static collider's is 0.5).
    float friction = 0.5f;

    ~Rigidbody() override;

    // Velocity of the centre of mass, m/s.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);  // locked axes stay at 0
    // Turning rate, radians per second about each world axis (0 for an ambient body, which ignores it).
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);  // locked axes stay at 0
    // Velocity of the body's material at a world point, m/s.
    glm::vec3 PointVelocity(const glm::vec3& worldPoint) const;

    // Where the body is now (its object's origin and rotation), current even inside a step.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // The velocity along the body's forward axis (+z turned by Rotation()), m/s: dot(Velocity(),
    // Rotation() * +z). Remembered while the body's turn and velocity stay the same bit for bit, for the
    // several effects of a ship that ask for it in one frame.
    float ForwardSpeed() const;
    glm::vec3 WorldCenterOfMass() const;

    // Force in newtons through the centre of mass.
    void AddForce(const glm::vec3& force);
    // Force in newtons at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint);
    // Torque in newton metres.
    void AddTorque(const glm::vec3& torque);

    // Puts the body (and its object) at a world position and rotation at once, at rest: velocities and
    // the forces not yet applied are dropped. For placing a ship.
    void Teleport(const glm::vec3& position, const glm::quat& rotation);

    // Changes the axis locks at once (1 locks, 0 frees); velocity along newly locked axes stops.
    // SetFreeze({1,1,1}, {1,1,1}) holds the body where it is.
    void SetFreeze(const glm::vec3& position, const glm::vec3& rotation);

    // Whether the body takes part in the simulation (its object active, the component enabled).
    bool IsSimulated() const { return m_record != nullptr; }
    // How many times the body has been put somewhere by Teleport (a recorder notes the game's placings).
    int Placements() const { return m_placements; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* m_world = nullptr;         // set while simulated
    detail::BodyRecord* m_record = nullptr;  // set while simulated
    // Whether the simulation carries it as an ambient body now.
    bool MovedByVelocity() const;
    glm::vec3 m_velocity{0.0f};         // m/s, kept while not simulated, and an ambient body's own
    glm::vec3 m_angularVelocity{0.0f};  // rad/s, kept while not simulated
    int m_placements = 0;
    glm::vec3 m_force{0.0f};   // N, added since the last step
    glm::vec3 m_torque{0.0f};  // N*m, added since the last step
    // ForwardSpeed() and the state it was worked out from (the turn and the velocity as they are held:
    // Bullet's basis and velocity, or an ambient body's transform stamp and velocity), bit for bit.
    struct ForwardMemo {
        bool valid = false;
        unsigned char state[64] = {};
        float speed = 0.0f;
    };
    mutable ForwardMemo m_forwardMemo;
};

// Puts an object at another object's world position and rotation: through its body, at rest, when it
// carries one that is simulated; otherwise only the object moves (a ship not yet switched on takes its pose
// with it when it is). How ships are placed at starts, berths and ports.
void PlaceAtPose(GameObject& object, const GameObject& pose);

}  // namespace qs
