// The bodies of the physics test helpers (physics_fixture.h), compiled once for all the physics tests.

#include "platform/physics/physics_fixture.h"

namespace qs::test::physics {

// Turns scene descriptions built as JSON into a running engine and collects what its physics
// reports. The builders nest component objects inside scene objects, and the fixture writes them
// as a scene, loads it and advances it one fixed step per frame. Recorder instances append their
// callbacks to one log shared through a static, which the fixture renews before each test and
// HeardBy filters. Pusher acts from inside the step through a listener held while it is enabled.
void Recorder::Describe(ClassBuilder<Recorder>& c) {
    c.Field("label", &Recorder::label);
    c.Field("destroyOtherOnEnter", &Recorder::destroyOtherOnEnter);
    c.Field("switchOffOnEnter", &Recorder::switchOffOnEnter);
}

// Hands out the pointer itself by reference, so SetUp can swap in a new log. Load does not empty
// it: a test that loads several scenes clears it between them.
std::shared_ptr<HeardLog>& Recorder::Sink() {
    static std::shared_ptr<HeardLog> sink = std::make_shared<HeardLog>();
    return sink;
}

void Recorder::OnTriggerEnter(GameObject& other) {
    Note("Enter", other);
    if (destroyOtherOnEnter) {
        world().Destroy(&other);
    }
    // Comes after Note, because switching off sends the other side its exit at once and the log
    // must show the enter first.
    if (switchOffOnEnter) {
        gameObject().SetActive(false);
    }
}

void Recorder::OnTriggerStay(GameObject& other) {
    Note("Stay", other);
}

void Recorder::OnTriggerExit(GameObject& other) {
    Note("Exit", other);
}

void Recorder::OnCollisionEnter(const Contact& contact) {
    Note("Collision", *contact.other, contact.impulse);
}

void Recorder::OnCollisionStay(const Contact& contact) {
    Note("Touching", *contact.other, contact.impulse);
}

void Recorder::Note(const char* what, const GameObject& other, glm::vec3 impulse) {
    // Names and tag are stored as strings, so an entry stays readable after either object is
    // destroyed.
    Sink()->push_back(Heard{label.empty() ? gameObject().name : label, what, other.name, other.tag, impulse,
                            engine().clock().physicsSteps});
}

void Pusher::Describe(ClassBuilder<Pusher>& c) {
    c.Field("force", &Pusher::force);
    c.Field("offset", &Pusher::offset);
}

void Pusher::OnEnable() {
    m_listener = engine().physics().AddStepListener(*this, [this](double) { Push(); });
}

void Pusher::OnDisable() {
    engine().physics().RemoveStepListener(m_listener);
}

// Needs a Rigidbody on the same object. The position is noted before the force is added, and the
// offset turns with the body: turned 90 degrees about z, (0, 1, 0) becomes (-1, 0, 0).
void Pusher::Push() {
    auto* body = gameObject().GetComponent<Rigidbody>();
    startPositions.push_back(body->Position());
    body->AddForceAtPosition(force, body->Position() + body->Rotation() * offset);
}

Json Vec(glm::vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

Json Object(const std::string& name, glm::vec3 position, Json components, Json children) {
    return Json{
        {"name", name}, {"position", Vec(position)}, {"components", components}, {"children", children}};
}

Json Body(Json fields) {
    // Defaults go in first, so a key in `fields` with the same name overrides them.
    Json c = {{"type", "Rigidbody"}};
    c.update(fields);
    return c;
}

Json Box(glm::vec3 size, bool trigger, Json fields) {
    Json c = {{"type", "BoxCollider"}, {"size", Vec(size)}, {"isTrigger", trigger}};
    c.update(fields);
    return c;
}

Json Sphere(float radius, bool trigger, Json fields) {
    Json c = {{"type", "SphereCollider"}, {"radius", radius}, {"isTrigger", trigger}};
    c.update(fields);
    return c;
}

Json Rec(Json fields) {
    Json c = {{"type", "Recorder"}};
    c.update(fields);
    return c;
}

Json Floor() {
    return Object("Floor", {0, -0.5f, 0}, Json::array({Box({40, 1, 40})}));
}

void PhysicsTest::SetUp() {
    Recorder::Sink() = std::make_shared<HeardLog>();
    engine = MakeEngine({.assetsDir = assets.path()});
    engine->registry().Register<Recorder>();
    engine->registry().Register<Pusher>();
}

void PhysicsTest::Load(const Json& objects) {
    WriteScene(assets.path(), "Physics", objects);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Physics", &error)) << error;
}

void PhysicsTest::Steps(int count) {
    for (int i = 0; i < count; ++i) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(engine->Frame(Clock::kFixedStep), 1);
    }
}

GameObject& PhysicsTest::Find(const std::string& path) {
    GameObject* o = engine->world().FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
}

Rigidbody& PhysicsTest::BodyOf(const std::string& path) {
    auto* rb = Find(path).GetComponent<Rigidbody>();
    EXPECT_NE(rb, nullptr) << path;
    return *rb;
}

std::vector<Heard> PhysicsTest::HeardBy(const std::string& who, const std::string& what) const {
    std::vector<Heard> out;
    for (const Heard& h : *Recorder::Sink()) {
        if (h.who == who && h.what == what) {
            out.push_back(h);
        }
    }
    return out;
}

}  // namespace qs::test::physics
