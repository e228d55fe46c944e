// The cross-promotion over the local HTTPS feed server, frames run back to back as fast as they go:
// the longest frame while the feeds and the pictures download (the downloads run on the web worker, so
// no frame waits for them), and the bytes and wall time of one full promotion cycle (both feeds, the
// pop-up picture and the icon, from the first request to the last answer applied). Once with the
// sample feeds, once with both feeds at their size cap: 52,000 empty "ad" entries (each skipped) and one
// whole one, which both views then show.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "ads/cp_manager.h"
#include "app/game_app.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/web/web_client.h"
#include "support/cp_server.h"

namespace {

// The calling thread's CPU time in milliseconds.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Both feeds at their cap (CPManager::kFeedMaxBytes): empty entries, then one whole entry.
void RouteFeedsAtTheCap(qs::test::CpServer& server) {
    const std::string other = "com.quayside.ferry";
    for (const std::string kind : {"icon", "popup"}) {
        const std::string whole = "<ad><adpackagename>" + other + "</adpackagename><adstorelink>https://" +
                                  server.Host() + "/store</adstorelink><adimagelink>" +
                                  server.Url("/cp/images/" + kind + "-" + other + ".png") +
                                  "</adimagelink></ad>";
        std::string body = "<feed>";
        while (body.size() + 5 + whole.size() + 7 <= qs::CPManager::kFeedMaxBytes) {
            body += "<ad/>";
        }
        body += whole + "</feed>";
        server.Route({{"path", "/cp/xmls/google" + kind + "adcp.xml"}, {"body", body}});
    }
}

void BM_CrossPromotionCycle(benchmark::State& state) {
    qs::test::CpServer server;
    if (state.range(0) == 1) {
        RouteFeedsAtTheCap(server);
    }
    double longestMs = 0;
    double longestCpuMs = 0;  // the main thread's own time in its longest frame: steadier on a busy machine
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
            const double cpuBefore = ThreadCpuMs();
            engine.Frame(1.0 / 60);
            const auto after = Clock::now();
            longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpuBefore);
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
    state.counters["longest_frame_cpu_ms"] = longestCpuMs;
    state.counters["cycle_ms"] = cycleMs;
    state.counters["cycle_bytes"] = bytes;
    state.counters["requests"] = requests;
}
// 0: the sample feeds; 1: both feeds at their cap.
BENCHMARK(BM_CrossPromotionCycle)
    ->ArgName("feeds_at_cap")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
