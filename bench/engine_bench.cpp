// The engine's cost of one frame of the first scene ("Loading", with its persistent managers).

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/game_app.h"
#include "platform/prefs/preference_store.h"

namespace {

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

void BM_LoadingSceneFrame(benchmark::State& state) {
    auto engine = LoadingScene();
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine->Frame(1.0 / 60.0);
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
}
BENCHMARK(BM_LoadingSceneFrame);

void BM_LoadingSceneLoad(benchmark::State& state) {
    auto engine = LoadingScene();
    for (auto _ : state) {
        engine->LoadSceneNow(qs::kFirstScene);
        engine->Frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_LoadingSceneLoad);

}  // namespace
