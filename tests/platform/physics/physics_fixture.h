#pragma once
// Physics test helpers: a fixture that writes a small scene and steps the engine by whole physics steps,
// builders for scene objects with bodies and colliders, and two test components: Recorder (writes every
// trigger and contact callback it gets into a shared log) and Pusher (a step listener that pushes its body
// and notes where the body was when each step began).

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
    static void Describe(ClassBuilder<Recorder>& c) {
        c.Field("label", &Recorder::label);
        c.Field("destroyOtherOnEnter", &Recorder::destroyOtherOnEnter);
        c.Field("switchOffOnEnter", &Recorder::switchOffOnEnter);
    }
    static std::shared_ptr<HeardLog>& Sink() {
        static std::shared_ptr<HeardLog> sink = std::make_shared<HeardLog>();
        return sink;
    }

    std::string label;                 // empty: the object's name
    bool destroyOtherOnEnter = false;  // destroys the other object in OnTriggerEnter
    bool switchOffOnEnter = false;     // switches its own object off in OnTriggerEnter

    void OnTriggerEnter(GameObject& other) override {
        Note("Enter", other);
        if (destroyOtherOnEnter) {
            world().Destroy(&other);
        }
        if (switchOffOnEnter) {
            gameObject().SetActive(false);
        }
    }
    void OnTriggerStay(GameObject& other) override { Note("Stay", other); }
    void OnTriggerExit(GameObject& other) override { Note("Exit", other); }
    void OnCollisionEnter(const Contact& contact) override {
        Note("Collision", *contact.other, contact.impulse);
    }
    void OnCollisionStay(const Contact& contact) override {
        Note("Touching", *contact.other, contact.impulse);
    }

private:
    void Note(const char* what, const GameObject& other, glm::vec3 impulse = glm::vec3(0.0f)) {
        Sink()->push_back(Heard{label.empty() ? gameObject().name : label, what, other.name, other.tag,
                                impulse, engine().clock().physicsSteps});
    }
};

// Pushes its object's Rigidbody from inside each step with `force` at `offset` from the body's origin (in
// the body's frame), and notes the body's position as each step began.
class Pusher : public ComponentOf<Pusher> {
public:
    static constexpr const char* kClassName = "Pusher";
    static void Describe(ClassBuilder<Pusher>& c) {
        c.Field("force", &Pusher::force);
        c.Field("offset", &Pusher::offset);
    }

    glm::vec3 force{0.0f};                  // N, world frame
    glm::vec3 offset{0.0f};                 // metres from the body's origin, body frame
    std::vector<glm::vec3> startPositions;  // the body's position when each step began

    void OnEnable() override {
        m_listener = engine().physics().AddStepListener(*this, [this](double) { Push(); });
    }
    void OnDisable() override { engine().physics().RemoveStepListener(m_listener); }

private:
    void Push() {
        auto* body = gameObject().GetComponent<Rigidbody>();
        startPositions.push_back(body->Position());
        body->AddForceAtPosition(force, body->Position() + body->Rotation() * offset);
    }
    int m_listener = 0;
};

// Scene builders. Positions in metres.
inline Json Vec(glm::vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

inline Json Object(const std::string& name, glm::vec3 position, Json components = Json::array(),
                   Json children = Json::array()) {
    return Json{
        {"name", name}, {"position", Vec(position)}, {"components", components}, {"children", children}};
}
inline Json Body(Json fields = Json::object()) {
    Json c = {{"type", "Rigidbody"}};
    c.update(fields);
    return c;
}
inline Json Box(glm::vec3 size, bool trigger = false, Json fields = Json::object()) {
    Json c = {{"type", "BoxCollider"}, {"size", Vec(size)}, {"isTrigger", trigger}};
    c.update(fields);
    return c;
}
inline Json Sphere(float radius, bool trigger = false, Json fields = Json::object()) {
    Json c = {{"type", "SphereCollider"}, {"radius", radius}, {"isTrigger", trigger}};
    c.update(fields);
    return c;
}
inline Json Rec(Json fields = Json::object()) {
    Json c = {{"type", "Recorder"}};
    c.update(fields);
    return c;
}
// A static floor whose top is at y = 0.
inline Json Floor() {
    return Object("Floor", {0, -0.5f, 0}, Json::array({Box({40, 1, 40})}));
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::Sink() = std::make_shared<HeardLog>();
        engine = MakeEngine({.assetsDir = assets.path()});
        engine->registry().Register<Recorder>();
        engine->registry().Register<Pusher>();
    }

    void Load(const Json& objects) {
        WriteScene(assets.path(), "Physics", objects);
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Physics", &error)) << error;
    }
    // Runs frames of exactly one physics step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(engine->Frame(Clock::kFixedStep), 1);
        }
    }
    GameObject& Find(const std::string& path) {
        GameObject* o = engine->world().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Rigidbody& BodyOf(const std::string& path) {
        auto* rb = Find(path).GetComponent<Rigidbody>();
        EXPECT_NE(rb, nullptr) << path;
        return *rb;
    }
    PhysicsWorld& physics() { return engine->physics(); }
    HeardLog& heard() { return *Recorder::Sink(); }
    // The callbacks of one kind that one recorder got.
    std::vector<Heard> HeardBy(const std::string& who, const std::string& what) const {
        std::vector<Heard> out;
        for (const Heard& h : *Recorder::Sink()) {
            if (h.who == who && h.what == what) {
                out.push_back(h);
            }
        }
        return out;
    }

    TempDir assets;
    std::unique_ptr<Engine> engine;
};

}  // namespace qs::test::physics
