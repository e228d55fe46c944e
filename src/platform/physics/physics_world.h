#pragma once
// PhysicsWorld: the rigid-body simulation of one engine, on Bullet (only the .cpp files of this folder
// include Bullet). The engine owns it: made on first use (Engine::physics(), when the first body or
// collider wakes) and kept until the engine ends; game code mostly meets it through the Rigidbody and
// collider components.
//
// One fixed step of the engine (after every FixedUpdate of that step) runs, in order:
//   1. sync in: bodies and colliders switched on, changed or moved by game code since the last step join
//      the simulation as they now are. Static colliders and kinematic bodies follow their objects; a
//      dynamic body follows its object only when game code moved the object (its velocity is kept); an
//      ambient body goes on from its object's pose along its velocity.
//   2. one simulation step of 0.02 s (never substeps). Inside it, before the bodies move: the step
//      listeners run, then every force added since the last step applies to this step only.
//   3. dynamic bodies write their position and rotation back to their objects, ambient ones their position.
//   4. trigger callbacks (exits, then enters, then stays), then OnCollisionEnter for pairs that started
//      touching, then OnCollisionStay for every pair touching; each list in the creation order of the
//      colliders involved.
// A collider or body that leaves the simulation (its object switched off or destroyed, or the component
// disabled, also by a scene unload) ends its trigger pairs at once: the other side gets OnTriggerExit
// then, while both objects still exist.
//
// Rules that game code can rely on:
//   - A trigger never pushes anything. A pair counts only when the shapes truly overlap (not just their
//     bounding boxes) and at least one side belongs to a Rigidbody; colliders of one body never pair.
//   - A pair (trigger collider, other collider) counts every step in which it overlaps as a step inside,
//     the first included: the step it begins to overlap it gets enter and then stay, every further
//     overlapping step stay, and the first step it no longer overlaps exit (the only callback of that
//     step). So a body held in a volume for N steps hears N stays. The callbacks reach every active,
//     enabled component on both colliders' objects, and on a collider's Rigidbody object when the
//     collider sits on a child of it. `other` is the object carrying the collider on the other side.
//   - A solid pair where one side at least is dynamic gets OnCollisionEnter on both sides when it starts
//     touching, and OnCollisionStay in every step it is touching, that first step included:
//     Contact.impulse is the normal impulse of that step summed over its contact points (N*s, pushing the
//     receiver away from `other`; 0 in a step that pushed nothing), Contact.point their mean. It stays
//     touching while Bullet keeps any contact point for it, so a resting body does not enter again.
//   - Callbacks may destroy or switch off anything. What they switch off gets no more callbacks; what they
//     destroy gets none either, while the other side hears it stay until it goes at the end of the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

namespace qs {

class Collider;
class Component;
class Engine;
class GameObject;
class Rigidbody;

// What a raycast hit.
struct RaycastHit {
    GameObject* object = nullptr;  // the object carrying the collider hit
    Collider* collider = nullptr;  // the collider hit
    glm::vec3 point{0.0f};         // world position of the hit, metres
    glm::vec3 normal{0.0f};        // unit surface normal at the hit, facing the ray
    float distance = 0.0f;         // from the ray's origin to the hit, metres
};

// Called inside each simulation step, before the bodies move, with the step's length in seconds.
using StepListener = std::function<void(double stepSeconds)>;

class PhysicsWorld {
public:
    // For the engine, which owns it and runs Step in every fixed step after the FixedUpdates.
    static std::unique_ptr<PhysicsWorld> Make(Engine& engine);

    static constexpr float kDefaultGravity = -9.81f;  // m/s^2 along y
    static constexpr float kMaxRayDistance = 1.0e5f;  // metres; longer rays are cut to this

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const;

    glm::vec3 Gravity() const;
    // Ignored unless every component is finite.
    void SetGravity(const glm::vec3& gravity);

    // Runs fn inside every simulation step while `owner` is active and enabled, in the order added;
    // forces added there apply to that same step (the ship model computes its forces here). Dropped when
    // the owner is destroyed. Returns an id for RemoveStepListener.
    int AddStepListener(Component& owner, StepListener fn);
    void RemoveStepListener(int id);

    // The nearest solid collider along the ray within maxDistance metres; triggers are ignored. Colliders
    // moved by game code since the last step are found where they now are. Empty for no hit, and for a
    // zero or non-finite direction, a non-finite origin or a distance that is not above 0.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance);

    // Simulation steps run so far.
    int64_t StepCount() const;
    // Bodies and colliders taking part in the simulation now (as of the last sync).
    int BodyCount() const;
    int ColliderCount() const;

    // One fixed step (see the top of this file).
    void Step();

    // The Bullet side (physics_internal.h), for this folder's components only.
    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    explicit PhysicsWorld(Engine& engine);  // made by Make only: one per engine
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
