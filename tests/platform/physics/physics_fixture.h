#pragma once
// Physics test helpers: a fixture that writes a small scene and steps the engine by whole physics steps,
// builders for scene objects with bodies and colliders, and two test components: Recorder (writes every
// trigger and contact callback it gets into a shared log) and Pusher (a step listener that pushes its body
// and notes where the body was when each step began). Their bodies are in physics_fixture.cpp, compiled
// once for all the physics tests.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "support/test_engine.h"

// In a namespace of their own, so helpers of other test folders never clash with these.
namespace qs::test::physics {

// One callback a Recorder received.
struct Heard {
    std::string who;          // the recorder's label
    std::string what;         // "Enter", "Stay", "Exit", "Collision" (a contact began) or "Touching" (a
                              // contact goes on)
    std::string other;        // the other object's name
    std::string otherTag;     // the other object's tag, read inside the callback
    glm::vec3 impulse{0.0f};  // Collision, Touching: the contact's impulse in that step
    int64_t step = 0;         // the physics step it came in
};
using HeardLog = std::vector<Heard>;

class Recorder : public ComponentOf<Recorder> {
public:
    static constexpr const char* kClassName = "Recorder";
    static void Describe(ClassBuilder<Recorder>& c);
    static std::shared_ptr<HeardLog>& Sink();

    std::string label;                 // empty: the object's name
    bool destroyOtherOnEnter = false;  // destroys the other object in OnTriggerEnter
    bool switchOffOnEnter = false;     // switches its own object off in OnTriggerEnter

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerStay(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnCollisionEnter(const Contact& contact) override;
    void OnCollisionStay(const Contact& contact) override;

private:
    void Note(const char* what, const GameObject& other, glm::vec3 impulse = glm::vec3(0.0f));
};

// Pushes its object's Rigidbody from inside each step with `force` at `offset` from the body's origin (in
// the body's frame), and notes the body's position as each step began.
class Pusher : public ComponentOf<Pusher> {
public:
    static constexpr const char* kClassName = "Pusher";
    static void Describe(ClassBuilder<Pusher>& c);

    glm::vec3 force{0.0f};                  // N, world frame
    glm::vec3 offset{0.0f};                 // metres from the body's origin, body frame
    std::vector<glm::vec3> startPositions;  // the body's position when each step began

    void OnEnable() override;
    void OnDisable() override;

private:
    void Push();
    int m_listener = 0;
};

// Scene builders. Positions in metres.
Json Vec(glm::vec3 v);
Json Object(const std::string& name, glm::vec3 position, Json components = Json::array(),
            Json children = Json::array());
Json Body(Json fields = Json::object());
Json Box(glm::vec3 size, bool trigger = false, Json fields = Json::object());
Json Sphere(float radius, bool trigger = false, Json fields = Json::object());
Json Rec(Json fields = Json::object());
// A static floor whose top is at y = 0.
Json Floor();

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override;

    void Load(const Json& objects);
    // Runs frames of exactly one physics step each.
    void Steps(int count);
    GameObject& Find(const std::string& path);
    Rigidbody& BodyOf(const std::string& path);
    PhysicsWorld& physics() { return engine->physics(); }
    HeardLog& heard() { return *Recorder::Sink(); }
    // The callbacks of one kind that one recorder got.
    std::vector<Heard> HeardBy(const std::string& who, const std::string& what) const;

    TempDir assets;
    std::unique_ptr<Engine> engine;
};

}  // namespace qs::test::physics
