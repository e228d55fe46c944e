#pragma once
// The physics world's inner parts, shared by the .cpp files of src/platform/physics/ and by nothing else.
// Bullet's classes are only named here; the .cpp files that use them include Bullet.
//
// Sections: 1. Poses and conversions   2. Records   3. Shapes   4. PhysicsWorld::Impl
//
// How our components map onto Bullet:
//   Rigidbody                 one btRigidBody whose shape is a compound of its solid colliders (an
//                             ambient one is kinematic to Bullet: the sync carries it by its velocity)
//   solid collider, on a body a child of that compound (its pose in the body's frame)
//   trigger collider, on body its own collision object that follows the body (no contact response)
//   static collider           its own static collision object that follows its object
//   static trigger            likewise, with no contact response
// Changes that Bullet cannot take in the middle of its step (objects leaving, shapes changing) are noted
// on the records and carried out at the next sync, which only runs outside Bullet's step.

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btQuaternion;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btVector3;

namespace qs {

class GameObject;

namespace detail {

// ---------------------------------------------------------------- 1. Poses and conversions
struct Pose {
    glm::vec3 position{0.0f};                    // metres
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // unit

    bool operator==(const Pose&) const = default;
    Pose operator*(const Pose& local) const {
        return Pose{position + rotation * local.position, rotation * local.rotation};
    }
};

btVector3 ToBt(const glm::vec3& v);
btQuaternion ToBt(const glm::quat& q);
btTransform ToBt(const Pose& pose);
glm::vec3 ToGlm(const btVector3& v);
glm::quat ToGlm(const btQuaternion& q);
Pose ToPose(const btTransform& transform);

bool IsFinite(const glm::vec3& v);
// Bit for bit, so that a change of sign of a zero counts.
inline bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && std::signbit(a.x) == std::signbit(b.x) &&
           std::signbit(a.y) == std::signbit(b.y) && std::signbit(a.z) == std::signbit(b.z);
}
bool IsFinite(const glm::quat& q);
// A unit quaternion; identity for a zero or non-finite one.
glm::quat Normalized(const glm::quat& q);
// 1 for each axis that a freeze vector locks (a component above 0.5), else 0.
glm::vec3 LockedAxes(const glm::vec3& freeze);

// An object's world pose and the size of its scale, read from its world transform
// (GameObject::WorldTransform, the one the 3D view draws it at).
Pose WorldPose(const GameObject& object);
glm::vec3 LossyScale(const GameObject& object);
// `object`'s pose in `ancestor`'s frame (GameObject::TransformIn: the ancestor's own scale applied to
// what is below it). Computed from local values only, so it does not drift as the ancestor moves.
Pose PoseIn(const GameObject& object, const GameObject& ancestor);

// ---------------------------------------------------------------- 2. Records
// Broadphase groups: which kinds of collision objects may pair at all.
enum Group : int {
    kGroupStatic = 1,        // static solid colliders
    kGroupDynamic = 2,       // dynamic bodies
    kGroupKinematic = 4,     // kinematic bodies
    kGroupTrigger = 8,       // static triggers
    kGroupBodyTrigger = 16,  // triggers that belong to a body
    kGroupAmbient = 32,      // ambient bodies: they meet dynamic bodies only
};
int MaskOf(int group);

// What a Bullet collision object's user index says its user pointer is.
enum class Owner : int { None = 0, Collider = 1, Body = 2 };

struct BodyRecord;

struct ColliderRecord {
    enum class Place { None, Static, StaticTrigger, BodySolid, BodyTrigger };

    ColliderRecord();
    ~ColliderRecord();

    Collider* owner = nullptr;  // null once it has left the simulation
    uint64_t id = 0;            // unique in its world, never reused
    uint64_t order = 0;         // the collider's creation order, for callback order
    bool dead = false;          // has left; its Bullet parts go at the next sync

    // Where the last sync put it
    Place place = Place::None;
    BodyRecord* body = nullptr;  // BodySolid, BodyTrigger
    int childIndex = -1;         // BodySolid: its child index in the body's compound

    // What every sync reads of every collider (Settled), kept together near the top of the record.
    uint64_t stamp = 0;  // its object's transform stamp when the last sync built or checked it (0: none yet)
    // The collider's own fields as the shape was last checked against them (their bits): while they, its
    // centre, its trigger flag and its chain stay the same, so do its shape and place.
    struct Inputs {
        glm::vec3 size{0.0f};  // Box
        float radius = 0.0f;   // Sphere, Capsule
        float height = 0.0f;   // Capsule
        int axis = 0;          // Capsule
        glm::vec3 centre{0.0f};
        int trigger = 0;
    };
    Inputs checked;
    // The world's body version when the last sync found it as it was built, in its place, and took
    // `checked` (0: not so): while that holds, its stamp and fields alone say whether it changed.
    uint64_t settledAt = 0;

    // Bullet parts
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Static, StaticTrigger, BodyTrigger

    // What the last sync built it from
    ColliderShape builtShape;
    bool hasShape = false;
    Pose local;                      // BodySolid, BodyTrigger: its pose in the body's frame
    Pose world;                      // Static, StaticTrigger: its world pose
    uint64_t chainKey = 0;           // the chain of parents its body was looked up for (0: look again)
    glm::vec3 lossyScale{1.0f};      // its object's scale then
    glm::vec3 builtCentre{0.0f};     // the collider's centre then
    uint64_t bodyVersion = 0;        // the world's body version then
    BodyRecord* wantBody = nullptr;  // the body it belongs to, as looked up
    bool wantParked = false;         // it belongs to a body that is not simulated

    bool IsTrigger() const { return place == Place::StaticTrigger || place == Place::BodyTrigger; }
    bool Live() const;
};

struct BodyRecord {
    BodyRecord();
    ~BodyRecord();

    Rigidbody* owner = nullptr;  // null once it has left the simulation
    uint64_t id = 0;
    bool dead = false;
    bool inWorld = false;     // added to Bullet's world
    bool rebuild = true;      // its compound or mass changed: rebuilt at the next sync
    bool byVelocity = false;  // built as an ambient body: each step carries it along its owner's velocity

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> solids;    // in compound child order
    std::vector<ColliderRecord*> triggers;  // its trigger colliders

    // Settings it was built with
    float mass = 1.0f;
    bool kinematic = false;
    bool ambient = false;
    bool gravity = true;
    glm::vec3 centerOfMass{0.0f};
    float linearDamping = -1.0f;
    float angularDamping = -1.0f;
    float friction = -1.0f;
    glm::vec3 freezePosition{-1.0f};
    glm::vec3 freezeRotation{-1.0f};

    // The owner's settings fields as the last sync saw them, bit for bit: while they stay so, the sync has
    // nothing to take from them.
    unsigned char settingsSeen[64] = {};
    bool settingsSeenValid = false;

    Pose written;               // dynamic: its object's pose as last written back or followed
    Pose carried;               // by velocity: where this step takes it, written back after the step
    uint64_t writtenStamp = 0;  // its object's transform stamp right after the last write-back
    int depth = 0;              // parents above its object, for the order of write-back
};

// ---------------------------------------------------------------- 3. Shapes (physics_shapes.cpp)
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape);
// A body's diagonal inertia (kg*m^2, in its frame) for `mass` spread over its solids by volume; that of a
// ball of 0.5 m radius when it has none.
glm::vec3 BodyInertia(const BodyRecord& record, float mass);

}  // namespace detail

// ---------------------------------------------------------------- 4. PhysicsWorld::Impl
struct PhysicsWorld::Impl {
    using PairKey = std::pair<uint64_t, uint64_t>;  // collider ids
    struct Pair {
        detail::ColliderRecord* first = nullptr;   // triggers: the trigger (of two, the older)
        detail::ColliderRecord* second = nullptr;  // contacts: first has the lower id
    };
    struct ContactSum {
        Pair pair;
        glm::vec3 impulse{0.0f};  // N*s, on the first collider's side
        glm::vec3 pointSum{0.0f};
        int points = 0;
        bool touching = false;
    };
    // A callback to make, with everything it needs held by handle.
    struct Event {
        enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay };
        Kind kind = Kind::TriggerEnter;
        PairKey key;
        uint64_t firstOrder = 0;
        uint64_t secondOrder = 0;
        Handle<GameObject> firstObject;      // carries the first collider
        Handle<GameObject> firstBodyObject;  // its body's object, when that is another object
        Handle<GameObject> secondObject;
        Handle<GameObject> secondBodyObject;
        glm::vec3 impulse{0.0f};  // CollisionEnter, CollisionStay: on the first side
        glm::vec3 point{0.0f};    // CollisionEnter, CollisionStay
    };
    struct Listener {
        int id = 0;
        Handle<Component> owner;
        StepListener fn;
        bool removed = false;
    };

    Impl(PhysicsWorld& self, Engine& engine);
    ~Impl();

    PhysicsWorld& self;
    Engine& engine;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    glm::vec3 gravity{0.0f, kDefaultGravity, 0.0f};

    std::vector<std::unique_ptr<detail::BodyRecord>> bodies;         // in the order they joined
    std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;  // in the order they joined
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;    // freed at the end of a sync
    uint64_t nextId = 1;
    uint64_t nextOrder = 1;
    uint64_t bodyVersion = 1;  // grows whenever a Rigidbody joins, leaves or goes
    bool needsCleanup = false;
    bool inBulletStep = false;  // inside Bullet's step: no sync, no structural change
    int64_t steps = 0;
    int simulatedBodies = 0;
    int simulatedColliders = 0;

    std::vector<detail::BodyRecord*> writeBackOrder;  // WriteBack's list, kept for its capacity
    std::vector<Listener> listeners;
    int nextListenerId = 1;

    // Pairs by key, sorted by key. Vectors, kept between steps with their capacity, so that a step in
    // which nothing changes allocates nothing.
    using PairList = std::vector<std::pair<PairKey, Pair>>;
    PairList triggerPairs;  // overlapping in the last step
    PairList contactPairs;  // touching since they started, until their points are gone
    static bool Has(const PairList& list, const PairKey& key);

    // The step's working lists (CollectAndDeliver), kept for their capacity.
    struct ContactPoint {
        PairKey key;
        Pair pair;
        glm::vec3 impulse{0.0f};  // on the first collider's side
        glm::vec3 point{0.0f};
        bool touching = false;
        std::size_t index = 0;  // in the order Bullet gave the points
    };
    PairList overlappingScratch;
    PairList trackedScratch;
    std::vector<ContactPoint> pointScratch;
    std::vector<Event> exitScratch, enterScratch, stayScratch, touchScratch, touchStayScratch, eventScratch;
    // Deliver's copies of a recipient's components, one list per nesting level (a callback may cause
    // another delivery: a collider switched off ends its pairs at once).
    std::deque<std::vector<Handle<Component>>> componentScratch;  // a deque: growing keeps the others
    int deliverDepth = 0;

    // Components join and leave (rigidbody.cpp, collider.cpp). Leaving ends the pairs at once; `notify`
    // false skips the exit callbacks (an object being deleted without its hooks).
    detail::BodyRecord* AddBody(Rigidbody& rigidbody);
    void RemoveBody(detail::BodyRecord* record, bool notify);
    detail::ColliderRecord* AddCollider(Collider& collider);
    void RemoveCollider(detail::ColliderRecord* record, bool notify);
    void ApplyFreeze(detail::BodyRecord& record);

    // The fixed step (physics_world.cpp)
    void Step();
    void RunStepListeners(double stepSeconds);
    void ApplyForces();
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance);
    detail::ColliderRecord* Resolve(const btCollisionObject* object, int childIndex) const;

    // Sync in and write back (physics_sync.cpp)
    void Sync();
    void Cleanup();
    void SyncBodySettings(detail::BodyRecord& record);
    void SyncCollider(detail::ColliderRecord& record);
    void Attach(detail::ColliderRecord& record, detail::ColliderRecord::Place place,
                detail::BodyRecord* body);
    void Detach(detail::ColliderRecord& record);
    void RebuildBody(detail::BodyRecord& record);
    void SyncBodyPose(detail::BodyRecord& record);
    void CarryByVelocity(detail::BodyRecord& record);
    void WriteBack();

    // Pairs and callbacks (physics_events.cpp)
    void CollectAndDeliver();
    // Forgets the collider's pairs; with `makeEvents`, returns the exits to deliver.
    std::vector<Event> EndPairsOf(const detail::ColliderRecord& record, bool makeEvents);
    Event MakeEvent(Event::Kind kind, const PairKey& key, const Pair& pair) const;
    void Deliver(const std::vector<Event>& events);
};

}  // namespace qs
