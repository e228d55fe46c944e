// The widgets' share of a drawn frame: the gameplay scene offscreen at 1280 x 720 on the software
// renderer, with its HUD as it comes up, with the cargo job list open over it (the busiest panel), and
// with the HUD switched off (what the rest of the frame costs). The differences are the widget painter's.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/game_app.h"
#include "platform/desktop/desktop_face.h"
#include "platform/prefs/preference_store.h"

namespace {

void BM_GameplayFrameWithWidgets(benchmark::State& state) {
    qs::EngineOptions options;
    options.assetsDir = QS_SOURCE_ASSETS;
    options.echoLog = false;
    auto engine = std::make_unique<qs::Engine>(options, qs::PreferenceStore::OpenInMemory(), qs::Settings());
    qs::RegisterGameComponents(engine->registry());
    qs::DesktopOptions desktop;
    desktop.offscreen = true;
    desktop.assetsDir = QS_SOURCE_ASSETS;
    std::string error;
    auto face = qs::DesktopFace::Create(desktop, &error);
    if (!face || !engine->LoadSceneNow("GamePlay", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine->SetFace(std::move(face));
    for (int i = 0; i < 120; ++i) {
        engine->Frame(1.0 / 60.0);  // the HUD's start-up, the minimap shown, fonts baked
    }
    if (state.range(0) == 1) {
        engine->world().FindByPath("/Canvas/PlayUI/CargoJobSelectionPanel")->SetActive(true);
    } else if (state.range(0) == 2) {
        engine->world().FindByPath("/Canvas")->SetActive(false);
    }
    engine->Frame(1.0 / 60.0);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine->Frame(1.0 / 60.0);
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_ms"] = samples[samples.size() / 2];
        state.counters["p99_ms"] = samples[samples.size() * 99 / 100];
    }
    engine->SetFace(nullptr);
}
// 0: the HUD as it comes up; 1: the job list open; 2: no HUD.
BENCHMARK(BM_GameplayFrameWithWidgets)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
