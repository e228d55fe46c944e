// Cost of saving preferences: the latency of one save of a few changed keys, the worst save at the
// game's own pace while the log keeps crossing its checkpoint threshold, and the CPU share taken by
// saving the fuel level ten times a second.

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/prefs/data_dir.h"
#include "platform/prefs/preference_store.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

class BenchDir {
public:
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "qs-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path StoreFile() const { return m_path / kPreferencesFileName; }

private:
    fs::path m_path;
};

// CPU time of the calling thread: a save's own work, without the time another process held the core.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A store holding a realistic number of settings, so saves touch a table of typical size.
std::unique_ptr<PreferenceStore> OpenFilledStore(const BenchDir& dir, benchmark::State& state) {
    std::string error;
    auto store = PreferenceStore::Open(dir.StoreFile(), {}, &error);
    if (store == nullptr) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    for (int i = 0; i < 100; ++i) {
        store->SetInt("setting." + std::to_string(i), i);
    }
    if (!store->Save()) {
        state.SkipWithError("could not save the initial settings");
        return nullptr;
    }
    return store;
}

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, static_cast<size_t>(fraction * samples.size()));
    return samples[index];
}

// One Save() of three changed keys (an int, a float, a string); each save timed on its own.
void BM_SaveThreeChangedKeys(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFilledStore(dir, state);
    if (store == nullptr) {
        return;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    double maxCpuMicros = 0.0;
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        store->SetInt("harbour.visits", n);
        store->SetFloat("vessel.fuel", static_cast<float>(n) * 0.001f);
        store->SetString("vessel.lastBerth", "berth-" + std::to_string(n % 40));
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool saved = store->Save();
        const auto stop = std::chrono::steady_clock::now();
        maxCpuMicros = std::max(maxCpuMicros, (ThreadCpuSeconds() - cpuStart) * 1e6);
        if (!saved) {
            state.SkipWithError("save failed");
            break;
        }
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end());
    // A wall-clock maximum far above this one is the machine's doing (the thread preempted), not the save's.
    state.counters["max_cpu_us"] = maxCpuMicros;
}
BENCHMARK(BM_SaveThreeChangedKeys)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The worst save when the write-ahead log keeps crossing its checkpoint threshold, at the pace the game
// saves (a save every frame or two while the fuel drains): each save adds about four pages to the log,
// so the threshold of 1000 pages is crossed every 250 saves or so and the checkpoint that follows would
// land inside a save if it ran on the saving thread. The pause between saves is outside the timing.
void BM_SaveWorstCaseAcrossCheckpoints(benchmark::State& state) {
    constexpr auto kPause = std::chrono::milliseconds(16);
    BenchDir dir;
    auto store = OpenFilledStore(dir, state);
    if (store == nullptr) {
        return;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    double maxCpuMicros = 0.0;
    const std::string route(12000, 'r');
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        store->SetInt("harbour.visits", n);
        store->SetFloat("vessel.fuel", static_cast<float>(n) * 0.001f);
        store->SetString("vessel.route", route + std::to_string(n));
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool saved = store->Save();
        const auto stop = std::chrono::steady_clock::now();
        maxCpuMicros = std::max(maxCpuMicros, (ThreadCpuSeconds() - cpuStart) * 1e6);
        if (!saved) {
            state.SkipWithError("save failed");
            break;
        }
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        std::this_thread::sleep_for(kPause);
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end());
    // A wall-clock maximum far above this one is the machine's doing (the thread preempted), not the save's.
    state.counters["max_cpu_us"] = maxCpuMicros;
    state.counters["checkpoints"] = store->CheckpointsDone();
}
BENCHMARK(BM_SaveWorstCaseAcrossCheckpoints)
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Process CPU time of 100 saves of one changed float, scaled to ten saves per second.
void BM_FuelDrainCpuShare(benchmark::State& state) {
    constexpr int kSavesPerBatch = 100;
    constexpr double kSavesPerSecond = 10.0;
    BenchDir dir;
    auto store = OpenFilledStore(dir, state);
    if (store == nullptr) {
        return;
    }
    float fuel = 1000.0f;
    double cpuSeconds = 0.0;
    int64_t saves = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        for (int i = 0; i < kSavesPerBatch; ++i) {
            fuel -= 0.01f;
            store->SetFloat("vessel.fuel", fuel);
            if (!store->Save()) {
                state.SkipWithError("save failed");
                return;
            }
        }
        cpuSeconds += ProcessCpuSeconds() - before;
        saves += kSavesPerBatch;
    }
    const double cpuPerSave = saves > 0 ? cpuSeconds / static_cast<double>(saves) : 0.0;
    state.counters["cpu_us_per_save"] = cpuPerSave * 1e6;
    state.counters["cpu_share_percent"] = cpuPerSave * kSavesPerSecond / 1.0 * 100.0;
}
BENCHMARK(BM_FuelDrainCpuShare)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qs
