// The cost of one fixed physics step in a busy harbour: 30 dynamic bodies driven round circles by step
// listeners (so they keep sliding over the quay and crossing trigger zones), 200 static boxes (a quay of
// 100 slabs and 100 bollards) and 60 static trigger zones on the bodies' paths. Each sample is one engine
// frame of exactly one fixed step, so the scene's own frame work is included (small next to the physics).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"

namespace {

constexpr int kBodies = 30;
constexpr int kSlabs = 100;     // 10 x 10 quay slabs, 10 m square, top at y = 0
constexpr int kBollards = 100;  // 1 m boxes standing along the quay's edge
constexpr int kZones = 60;      // 2 per body, on its circle
constexpr float kSlab = 10.0f;

// Drives its body round a circle of `radius` about `centre` at `speed`, from inside each step.
class Circler : public qs::ComponentOf<Circler> {
public:
    static constexpr const char* kClassName = "BenchCircler";
    static void Describe(qs::ClassBuilder<Circler>& c) { c.Field("speed", &Circler::speed); }

    glm::vec3 centre{0.0f};
    float radius = 6.0f;
    float speed = 4.0f;

    void OnEnable() override {
        m_listener = engine().physics().AddStepListener(*this, [this](double) { Drive(); });
    }
    void OnDisable() override { engine().physics().RemoveStepListener(m_listener); }

private:
    void Drive() {
        auto* body = gameObject().GetComponent<qs::Rigidbody>();
        glm::vec3 out = body->Position() - centre;
        out.y = 0.0f;
        const float r = std::max(glm::length(out), 0.1f);
        const glm::vec3 along = glm::cross(glm::vec3(0, 1, 0), out / r);
        const glm::vec3 wanted = along * speed - out / r * (r - radius);
        glm::vec3 error = wanted - body->Velocity();
        error.y = 0.0f;
        body->AddForce(body->mass * 5.0f * error);
    }
    int m_listener = 0;
};

struct Harbour {
    std::unique_ptr<qs::Engine> engine;
};

qs::GameObject* Make(qs::Engine& engine, const char* name, glm::vec3 position) {
    qs::GameObject* o = engine.world().CreateObject(name);
    o->SetLocalPosition(position);
    return o;
}

Harbour BuildHarbour() {
    qs::EngineOptions options;
    options.echoLog = false;
    Harbour h;
    h.engine = std::make_unique<qs::Engine>(options, qs::PreferenceStore::OpenInMemory(), qs::Settings());
    qs::Engine& engine = *h.engine;
    for (int i = 0; i < kSlabs; ++i) {
        const glm::vec3 at((i % 10 - 4.5f) * kSlab, -0.5f, (i / 10 - 4.5f) * kSlab);
        Make(engine, "Slab", at)->AddComponent<qs::BoxCollider>()->size = glm::vec3(kSlab, 1.0f, kSlab);
    }
    for (int i = 0; i < kBollards; ++i) {
        // Along the quay's edge, clear of the boats' circles.
        const glm::vec3 at(-49.5f + static_cast<float>(i), 0.5f, 48.0f);
        Make(engine, "Bollard", at)->AddComponent<qs::BoxCollider>();
    }
    for (int i = 0; i < kBodies; ++i) {
        const glm::vec3 centre((i % 6 - 2.5f) * 1.5f * kSlab, 0.0f, (i / 6 - 2.0f) * 1.5f * kSlab);
        qs::GameObject* body = Make(engine, "Boat", centre + glm::vec3(3.0f, 0.5f, 0.0f));
        body->AddComponent<qs::Rigidbody>()->mass = 500.0f;
        body->AddComponent<qs::BoxCollider>()->size = glm::vec3(1.0f, 1.0f, 2.0f);
        auto* circler = body->AddComponent<Circler>();
        circler->centre = centre;
        circler->radius = 3.0f;
        for (int z = 0; z < kZones / kBodies; ++z) {
            const float a = 3.14159265f * static_cast<float>(z);
            qs::GameObject* zone =
                Make(engine, "Zone", centre + glm::vec3(3.0f * std::cos(a), 0.5f, 3.0f * std::sin(a)));
            auto* box = zone->AddComponent<qs::BoxCollider>();
            box->size = glm::vec3(2.0f);
            box->isTrigger = true;
        }
    }
    // Settle: bodies land, get up to speed and start crossing zones.
    for (int i = 0; i < 200; ++i) {
        engine.Frame(qs::Clock::kFixedStep);
    }
    return h;
}

void BM_PhysicsStep(benchmark::State& state) {
    Harbour harbour = BuildHarbour();
    qs::Engine& engine = *harbour.engine;
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int steps = engine.Frame(qs::Clock::kFixedStep);
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(steps);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
    qs::PhysicsWorld& physics = engine.physics();
    state.counters["bodies"] = physics.BodyCount();
    state.counters["colliders"] = physics.ColliderCount();
}
BENCHMARK(BM_PhysicsStep);

}  // namespace
