// The desktop face's cost on the software renderer, offscreen at 1280 x 720:
//   - frame times of the menu's showroom (quality 1, the default), and of the busiest harbour view (port 1
//     with its dressing, a job running with its route line, the HUD, the chase camera, the traffic) at
//     each quality: median and 99th percentile of whole frames as the game runs them (simulation, 3D view,
//     widgets, the frame finished);
//   - the time from starting the program to its first frame presented (`quayside --driver --render`
//     answering its first step), with the shader cache as it is and with an empty one (cold);
//   - the peak resident memory of the program while it draws the tour, and the program file's size.
// Set up through the driver's requests, as the tour is. With QS_BENCH_PICTURES=DIR, the last frame of each
// timed view is written there as a PNG, to compare what a change to the renderer does to the picture.
// The software renderer shades on LP_NUM_THREADS threads (all cores by default); `tools/render-compare.sh`
// runs this on two cores and on all of them, beside an earlier revision.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/desktop_run.h"
#include "app/driver.h"
#include "app/game_app.h"
#include "platform/desktop/desktop_face.h"

extern char** environ;

namespace {

using WallClock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

std::filesystem::path FreshDir(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
}

// The game started on a fresh saved game with an offscreen face, and the driver's commands.
struct Game {
    std::filesystem::path data = FreshDir("quayside-bench");
    qs::GameApp app;
    std::unique_ptr<qs::Driver> driver;
    bool ok = false;
    std::string refused;  // the first request the driver refused while setting up the view

    Game() {
        qs::CommandLine cl;
        cl.dataDir = data;
        cl.assetsDir = QS_SOURCE_ASSETS;
        cl.quiet = true;
        std::string error;
        if (!app.Start(cl, QS_BINARY, &error) || !qs::AttachOffscreenFace(app, cl, &error, false)) {
            std::fprintf(stderr, "render bench: %s\n", error.c_str());
            return;
        }
        app.engine().log().SetEcho(false);
        driver = std::make_unique<qs::Driver>(app);
        ok = true;
    }
    ~Game() {
        app.Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    // One request as the driver takes it; a refused one is kept to tell why the view was not set up.
    qs::Json Send(const qs::Json& request) {
        qs::Json answer = driver->HandleLine(request.dump());
        if (!answer.value("ok", false) && refused.empty()) {
            refused = request.dump() + " -> " + answer.dump();
        }
        return answer;
    }
    void Step(double seconds) { Send({{"cmd", "step"}, {"seconds", seconds}}); }
    void Tap(const std::string& handler, const qs::Json& args = qs::Json::array()) {
        Send({{"cmd", "tap"}, {"handler", handler}, {"args", args}});
    }
    void UntilScene(const std::string& scene) {
        for (int i = 0; i < 120 && Send({{"cmd", "step"}, {"seconds", 0.25}}).value("scene", "") != scene;
             ++i) {
        }
    }
};

// Times `frames` whole frames and reports their median and 99th percentile, with what the 3D view drew.
void TimeFrames(benchmark::State& state, Game& game, int frames, const char* picture) {
    if (!game.refused.empty()) {
        state.SkipWithError(("the view was not set up: " + game.refused).c_str());
        return;
    }
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    auto* face = dynamic_cast<qs::DesktopFace*>(game.app.engine().face());
    double sceneMs = 0.0;  // the 3D view's own work on the main thread: gathering, GL calls
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            const auto t0 = WallClock::now();
            game.app.engine().Frame(kFrame);
            ms.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - t0).count());
            if (face != nullptr) {
                sceneMs += face->SceneStats().cpuMs;
            }
        }
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::sort(ms.begin(), ms.end());
    // What a frame costs all the program's threads (the software renderer shades on many): less
    // swayed than the wall clock by what else the machine is doing.
    const auto cpuMs = [](const rusage& u) {
        return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
                static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0);
    };
    state.counters["cpu_ms_per_frame"] = (cpuMs(after) - cpuMs(before)) / static_cast<double>(ms.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["scene_main_ms"] = sceneMs / static_cast<double>(ms.size());
    if (face != nullptr) {
        state.counters["draw_calls"] = face->SceneStats().drawCalls;
        state.counters["triangles"] = face->SceneStats().triangles;
        state.counters["sea_tiles"] = face->SceneStats().seaTiles;
        if (const char* dir = std::getenv("QS_BENCH_PICTURES"); dir != nullptr && *dir != '\0') {
            const std::filesystem::path file = std::filesystem::path(dir) / picture;
            std::filesystem::create_directories(file.parent_path());
            int w = 0;
            int h = 0;
            std::string error;
            if (!face->SaveScreenshot(file, &w, &h, &error)) {
                std::fprintf(stderr, "render bench: %s\n", error.c_str());
            }
        }
    }
}

void BM_RenderMenuShowroom(benchmark::State& state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("the game did not start offscreen");
        return;
    }
    game.Step(1.5);
    game.Tap("LoadingGame.SkipIntro");
    game.UntilScene("MainMenu");
    game.Step(1.0);
    game.Tap("DailyRewardsInterface.OnClaimClick");
    game.Tap("DailyRewardsInterface.OnCloseRewardClick");
    game.Tap("MainMenu.OnPlayClick");
    game.Step(1.0);
    TimeFrames(state, game, 300, "showroom.png");
}

void BM_RenderBusiestHarbour(benchmark::State& state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("the game did not start offscreen");
        return;
    }
    game.Step(0.1);
    game.Send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    game.Step(0.5);
    game.Tap("PlayUI.OnSkipTutorialClick");  // the first run's controls explained, read
    game.Step(0.3);
    game.Send({{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
    game.Step(1.0);
    game.Tap("PlayUI.SelectCargoJob", {0});
    game.Step(4.0);
    game.Send({{"cmd", "input"}, {"throttle", 1.0}, {"steer", 0.04}});
    game.Step(6.0);
    const int quality = static_cast<int>(state.range(0));
    game.app.engine().app().SetQualityLevel(quality);
    game.Step(0.1);  // the quality's programs made before the timing starts
    TimeFrames(state, game, 600, ("harbour-q" + std::to_string(quality) + ".png").c_str());
}

// Runs the program with `args`; the seconds until its first line of output, and its peak memory (KiB).
struct Run {
    double firstLineSeconds = 0.0;
    long peakKiB = 0;
    int status = -1;
};
// `environment` lines ("NAME=value") are added to this program's own.
Run RunProgram(const std::vector<std::string>& args, const std::string& input,
               const std::vector<std::string>& environment = {}) {
    Run run;
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all = {QS_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> lines = environment;
    for (char** e = environ; *e != nullptr; ++e) {
        lines.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& line : lines) {
        envp.push_back(line.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const auto started = WallClock::now();
    const int spawned = posix_spawn(&pid, QS_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        return run;
    }
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        std::fprintf(stderr, "render bench: the program did not take its input\n");
    }
    close(in[1]);
    char c = 0;
    bool first = true;
    while (read(out[0], &c, 1) == 1) {
        if (c == '\n' && first) {
            run.firstLineSeconds = std::chrono::duration<double>(WallClock::now() - started).count();
            first = false;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakKiB = usage.ru_maxrss;
    run.status = status;
    return run;
}

// Cold (`cold:1`): every run with an empty shader cache of its own, as on a machine's first start.
void BM_ProgramStartToFirstFrame(benchmark::State& state) {
    std::vector<double> seconds;
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        const std::filesystem::path data = FreshDir("quayside-bench");
        const std::filesystem::path cache = cold ? FreshDir("quayside-bench-cache") : std::filesystem::path();
        std::vector<std::string> environment;
        if (cold) {
            environment.push_back("MESA_SHADER_CACHE_DIR=" + cache.string());
        }
        const Run run = RunProgram(
            {"--driver", "--render", "--quiet", "--data-dir", data.string()},
            "{\"cmd\":\"step\",\"seconds\":0.016666666666666666}\n{\"cmd\":\"quit\"}\n", environment);
        seconds.push_back(run.firstLineSeconds);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        if (cold) {
            std::filesystem::remove_all(cache, ec);
        }
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["first_frame_s"] = seconds[seconds.size() / 2];
}

void BM_TourPeakMemoryAndProgramSize(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        const std::filesystem::path dir = FreshDir("quayside-bench-tour");
        const Run run = RunProgram({"--tour", dir.string(), "--quiet"}, "");
        peak = std::max(peak, run.peakKiB);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    std::error_code ec;
    state.counters["binary_MiB"] =
        static_cast<double>(std::filesystem::file_size(QS_BINARY, ec)) / (1024.0 * 1024.0);
}

BENCHMARK(BM_RenderMenuShowroom)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RenderBusiestHarbour)
    ->ArgName("quality")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ProgramStartToFirstFrame)
    ->ArgName("cold")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_TourPeakMemoryAndProgramSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
