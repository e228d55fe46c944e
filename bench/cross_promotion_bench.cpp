// The cross-promotion over the local HTTPS feed server, frames run back to back as fast as they go:
// the longest frame while the feeds and the pictures download (the downloads run on the web worker, so
// no frame waits for them), and the bytes and wall time of one full promotion cycle (both feeds, the
// pop-up picture and the icon, from the first request to the last answer applied).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/game_app.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/web/web_client.h"
#include "support/cp_server.h"

namespace {

void BM_CrossPromotionCycle(benchmark::State& state) {
    qs::test::CpServer server;
    double longestMs = 0;
    double cycleMs = 0;
    double bytes = 0;
    double requests = 0;
    for (auto _ : state) {
        qs::Settings settings;
        settings.Set("cross_promotion_host", server.Host());
        settings.Set("ca_bundle", server.CaBundle());
        qs::EngineOptions options;
        options.assetsDir = QS_SOURCE_ASSETS;
        options.echoLog = false;
        qs::Engine engine(options, nullptr, settings);
        qs::RegisterGameComponents(engine.registry());
        engine.LoadSceneNow("Loading");
        engine.Frame(1.0 / 60);
        engine.LoadSceneNow("MainMenu");
        // Up to the feed requests: 2 s of game time.
        for (int i = 0; i < 121; ++i) {
            engine.Frame(1.0 / 60);
        }
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto last = start;
        std::size_t done = 0;
        double iterationBytes = 0;
        while (done < 4 && Clock::now() - start < std::chrono::seconds(20)) {
            const auto before = Clock::now();
            engine.Frame(1.0 / 60);
            const auto after = Clock::now();
            longestMs =
                std::max(longestMs, std::chrono::duration<double, std::milli>(after - before).count());
            for (const auto& r : engine.web().TakeRecords()) {
                ++done;
                iterationBytes += static_cast<double>(r.bytes);
                last = after;
            }
        }
        cycleMs = std::max(cycleMs, std::chrono::duration<double, std::milli>(last - start).count());
        bytes = iterationBytes;
        requests = static_cast<double>(done);
    }
    state.counters["longest_frame_ms"] = longestMs;
    state.counters["cycle_ms"] = cycleMs;
    state.counters["cycle_bytes"] = bytes;
    state.counters["requests"] = requests;
}
BENCHMARK(BM_CrossPromotionCycle)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
