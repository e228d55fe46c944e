// How much faster than real time the harbour simulates headless: ship 1 under way at full throttle with
// a little helm, circling in open water in the middle of the bay (clear of the job points that would stop
// it), frames of 1/60 s, 120 simulated seconds a run, with the traffic boats running their courses and
// without them (their root switched off). Reports the speed (simulated seconds per wall second), the
// frame's cost in microseconds and, with traffic, the cost of one traffic boat (the difference spread over
// the boats); once, the ship's pose at the end in exact hexadecimal floats, so that two builds can be
// compared for bit-identical results.

#include <chrono>
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/game_app.h"
#include "game-state/game_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 120 * 60;

std::unique_ptr<qs::Engine> HarbourAtPortOne() {
    qs::EngineOptions options;
    options.assetsDir = QS_SOURCE_ASSETS;
    options.echoLog = false;
    auto engine = std::make_unique<qs::Engine>(options, qs::PreferenceStore::OpenInMemory(), qs::Settings());
    qs::RegisterGameComponents(engine->registry());
    engine->LoadSceneNow(qs::kFirstScene);
    engine->Frame(kFrame);
    auto* gm = engine->world().FindObjectOfType<qs::GameManager>();
    gm->SelectedShip = gm->ShipsDataList[0];
    gm->IsParkingMode = false;
    gm->SelectedPortIndex = 0;
    engine->LoadSceneNow("GamePlay");
    engine->Frame(kFrame);  // the chosen ship is switched on and joins the simulation
    auto* body = engine->world().FindByPath("/PlayerShips/Ship1")->GetComponent<qs::Rigidbody>();
    body->Teleport(glm::vec3(0.0f), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    engine->input().SetProvider("bench", qs::ShipControl{1.0f, 0.2f});
    engine->input().SetAxis("Horizontal", 0.2f);  // the steering wheel's axis, whichever scheme steers
    return engine;
}

int TrafficBoatCount(qs::Engine& engine) {
    qs::GameObject* boats = engine.world().FindByPath("/TrafficBoats");
    int count = 0;
    if (boats != nullptr) {
        for (const qs::GameObject* child : boats->children()) {
            count += child->GetComponent<qs::Rigidbody>() != nullptr ? 1 : 0;
        }
    }
    return count;
}

// The frame's cost without traffic, measured once per process for the per-boat figure.
double s_frameWithoutTraffic = 0.0;

void RunHarbour(benchmark::State& state, bool traffic) {
    static bool s_printed = false;
    double simulated = 0.0;
    double wall = 0.0;
    int boats = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = HarbourAtPortOne();
        boats = TrafficBoatCount(*engine);
        if (!traffic) {
            engine->world().FindByPath("/TrafficBoats")->SetActive(false);
            engine->Frame(kFrame);
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            engine->Frame(kFrame);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += kFrames * kFrame;
        state.PauseTiming();
        if (!s_printed && traffic) {
            s_printed = true;
            const qs::GameObject* ship = engine->world().FindByPath("/PlayerShips/Ship1");
            const glm::vec3 p = ship->Position();
            const glm::quat q = ship->Rotation();
            std::fprintf(stderr, "ship pose after 120 s: position %a %a %a rotation %a %a %a %a\n", p.x, p.y,
                         p.z, q.w, q.x, q.y, q.z);
        }
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["times_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
    const double frameUs = wall / (simulated / kFrame) * 1e6;
    state.counters["frame_us"] = frameUs;
    if (traffic) {
        state.counters["boats"] = boats;
        if (s_frameWithoutTraffic > 0.0 && boats > 0) {
            state.counters["us_per_boat"] = (frameUs - s_frameWithoutTraffic) / boats;
        }
    } else {
        s_frameWithoutTraffic = frameUs;
    }
}

void BM_HarbourSimulationSpeedWithoutTraffic(benchmark::State& state) {
    RunHarbour(state, false);
}
void BM_HarbourSimulationSpeed(benchmark::State& state) {
    RunHarbour(state, true);
}
// Without traffic first, so that the run with it can give each boat's share.
BENCHMARK(BM_HarbourSimulationSpeedWithoutTraffic)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HarbourSimulationSpeed)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
