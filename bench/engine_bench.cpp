// The engine's cost of one frame of the first scene ("Loading", with its persistent managers).

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/game_app.h"
#include "game-state/game_manager.h"
#include "platform/prefs/preference_store.h"

namespace {

// Components are registered before the scene is loaded, so that the loader can find their classes
// by then. The preferences are held in memory, which keeps a player's saved values out of the
// measurement.
std::unique_ptr<qs::Engine> LoadingScene() {
    qs::EngineOptions options;
    options.assetsDir = QS_SOURCE_ASSETS;
    options.echoLog = false;
    auto engine = std::make_unique<qs::Engine>(options, qs::PreferenceStore::OpenInMemory(), qs::Settings());
    qs::RegisterGameComponents(engine->registry());
    engine->LoadSceneNow(qs::kFirstScene);
    engine->Frame(1.0 / 60.0);  // start-up done
    return engine;
}

// The library may call this several times while it settles the iteration count; each call builds a
// new engine outside the timed loop.
void BM_LoadingSceneFrame(benchmark::State& state) {
    auto engine = LoadingScene();
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine->Frame(1.0 / 60.0);
        // The clock is read before push_back runs, so storing a sample adds nothing to that
        // sample, though it does count in the library's own time.
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
}
BENCHMARK(BM_LoadingSceneFrame);

// One engine is kept throughout, so each iteration loads the scene over the one already there, and
// the first frame after the load is timed with it.
void BM_LoadingSceneLoad(benchmark::State& state) {
    auto engine = LoadingScene();
    for (auto _ : state) {
        engine->LoadSceneNow(qs::kFirstScene);
        engine->Frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_LoadingSceneLoad);

}  // namespace

namespace {

// The harbour with ship 1 under way at full throttle from port 1.
std::unique_ptr<qs::Engine> HarbourUnderWay() {
    auto engine = LoadingScene();
    auto* gm = engine->world().FindObjectOfType<qs::GameManager>();
    // Both indices count from zero: entry 0 is ship 1 and port index 0 is port 1. The choices are
    // made before GamePlay is loaded.
    gm->SelectedShip = gm->ShipsDataList[0];
    gm->IsParkingMode = false;
    gm->SelectedPortIndex = 0;
    engine->LoadSceneNow("GamePlay");
    engine->input().SetProvider("bench", qs::ShipControl{1.0f, 0.2f});
    // Sixty frames of 1/60 s give one simulated second of sailing before any timing.
    for (int i = 0; i < 60; ++i) {
        engine->Frame(1.0 / 60.0);
    }
    return engine;
}

// Sorts the caller's samples in place, so their time order is lost. With 200 samples it reports
// indices 100 and 198; with none it sets no counters.
void Percentiles(benchmark::State& state, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
}

// The ship sails on between iterations, so the samples cover a changing scene, not one frame
// repeated.
void BM_HarbourFrame(benchmark::State& state) {
    auto engine = HarbourUnderWay();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine->Frame(1.0 / 60.0);
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    Percentiles(state, samples);
}
BENCHMARK(BM_HarbourFrame);

// The counters give the whole frame's time; the subtraction is not done here.
void BM_HarbourPhysicsStep(benchmark::State& state) {
    auto engine = HarbourUnderWay();
    std::vector<double> samples;
    for (auto _ : state) {
        // A frame of exactly one fixed step: its cost less a frame of none is the step's.
        const auto t0 = std::chrono::steady_clock::now();
        engine->Frame(qs::Clock::kFixedStep, 1);
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    Percentiles(state, samples);
}
BENCHMARK(BM_HarbourPhysicsStep);

}  // namespace
