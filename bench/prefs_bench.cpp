// Cost of saving preferences: what one save of a few changed keys costs the frame that asks for it (the
// hand-over to the store's writer) and how long until it is in the file, the worst of both at the game's
// own pace while the log keeps crossing its checkpoint threshold, and the CPU share (every thread) taken by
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
    if (!store->SaveAndWait()) {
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

// One save, timed twice: Save() as the frame pays for it, and until WaitForSaves() finds it in the file.
struct SaveTimes {
    std::vector<double> frameMicros;    // Save(): what the frame that asks for it waits
    std::vector<double> writtenMicros;  // Save() and WaitForSaves(): until it is in the file
    double maxCpuMicros = 0.0;          // the asking thread's CPU time in Save()

    bool Time(PreferenceStore& store, benchmark::State& state) {
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        store.Save();
        const auto handed = std::chrono::steady_clock::now();
        maxCpuMicros = std::max(maxCpuMicros, (ThreadCpuSeconds() - cpuStart) * 1e6);
        const bool saved = store.WaitForSaves();
        const auto written = std::chrono::steady_clock::now();
        if (!saved) {
            state.SkipWithError("save failed");
            return false;
        }
        const double seconds = std::chrono::duration<double>(handed - start).count();
        state.SetIterationTime(seconds);
        frameMicros.push_back(seconds * 1e6);
        writtenMicros.push_back(std::chrono::duration<double, std::micro>(written - start).count());
        return true;
    }
    void Report(benchmark::State& state) const {
        state.counters["p50_us"] = Percentile(frameMicros, 0.50);
        state.counters["p99_us"] = Percentile(frameMicros, 0.99);
        state.counters["max_us"] =
            frameMicros.empty() ? 0.0 : *std::max_element(frameMicros.begin(), frameMicros.end());
        // A wall-clock maximum far above this one is the machine's doing (the thread preempted).
        state.counters["max_cpu_us"] = maxCpuMicros;
        state.counters["written_p50_us"] = Percentile(writtenMicros, 0.50);
        state.counters["written_p99_us"] = Percentile(writtenMicros, 0.99);
        state.counters["written_max_us"] =
            writtenMicros.empty() ? 0.0 : *std::max_element(writtenMicros.begin(), writtenMicros.end());
    }
};

// One save of three changed keys (an int, a float, a string); each save timed on its own.
void BM_SaveThreeChangedKeys(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFilledStore(dir, state);
    if (store == nullptr) {
        return;
    }
    SaveTimes times;
    times.frameMicros.reserve(static_cast<size_t>(state.max_iterations));
    times.writtenMicros.reserve(static_cast<size_t>(state.max_iterations));
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        store->SetInt("harbour.visits", n);
        store->SetFloat("vessel.fuel", static_cast<float>(n) * 0.001f);
        store->SetString("vessel.lastBerth", "berth-" + std::to_string(n % 40));
        if (!times.Time(*store, state)) {
            break;
        }
    }
    times.Report(state);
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
    SaveTimes times;
    times.frameMicros.reserve(static_cast<size_t>(state.max_iterations));
    times.writtenMicros.reserve(static_cast<size_t>(state.max_iterations));
    const std::string route(12000, 'r');
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        store->SetInt("harbour.visits", n);
        store->SetFloat("vessel.fuel", static_cast<float>(n) * 0.001f);
        store->SetString("vessel.route", route + std::to_string(n));
        if (!times.Time(*store, state)) {
            break;
        }
        std::this_thread::sleep_for(kPause);
    }
    times.Report(state);
    state.counters["checkpoints"] = store->CheckpointsDone();
}
BENCHMARK(BM_SaveWorstCaseAcrossCheckpoints)
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Process CPU time (the writer's thread too) of 100 saves of one changed float, scaled to ten saves per
// second; and the asking thread's own share, which is what the frame pays.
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
    double frameCpuSeconds = 0.0;
    int64_t saves = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        for (int i = 0; i < kSavesPerBatch; ++i) {
            fuel -= 0.01f;
            store->SetFloat("vessel.fuel", fuel);
            const double frameBefore = ThreadCpuSeconds();
            store->Save();
            frameCpuSeconds += ThreadCpuSeconds() - frameBefore;
            // At the game's pace each save is written before the next is asked for.
            if (!store->WaitForSaves()) {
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
    state.counters["frame_cpu_us_per_save"] =
        saves > 0 ? frameCpuSeconds / static_cast<double>(saves) * 1e6 : 0.0;
}
BENCHMARK(BM_FuelDrainCpuShare)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qs
