// How much faster than real time the whole game runs headless when driven as QA tools drive it: one
// launch as `quayside --driver` makes it (the data directory on disk, the persistent managers, the ads
// and the cross-promotion, the HUD, audio), set up through the driver's requests (a few seconds in the
// loading scene, a harbour run with ship 1 at port 1, full ahead with a little rudder), then one `step`
// of 120 s, timed. The ship sails out from its start, meets the job point and waits there with the job
// list up, the fuel running down and saved all the while, as in a QA run. With the traffic boats running
// their courses and without them (their root switched off before the timed step).
//
// Reports the speed (simulated seconds per wall second), the frame's cost in microseconds and, with
// traffic, the cost of one traffic boat (the difference spread over the boats); once, the ship's pose at
// the end in exact hexadecimal floats, so that two builds can be compared for bit-identical results
// (tools/bench-compare.sh). Uses only the driver's requests and the engine's stable interface, so that
// an earlier revision builds it too.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/game_app.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSeconds = 120.0;

// One launch of the game as `quayside --driver --quiet --data-dir DIR` on a fresh data directory of its
// own, removed when it goes.
class DriverLaunch {
public:
    DriverLaunch() {
        std::string pattern = (fs::temp_directory_path() / "qs-harbour-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            m_error = "cannot make a data directory";
            return;
        }
        m_dir = pattern;
        qs::CommandLine cl;
        cl.driver = true;
        cl.quiet = true;
        cl.dataDir = m_dir / "data";
        cl.assetsDir = fs::path(QS_SOURCE_ASSETS);
        if (m_app.Start(cl, QS_SOURCE_ASSETS, &m_error)) {
            m_driver = std::make_unique<qs::Driver>(m_app);
        }
    }
    ~DriverLaunch() {
        if (m_driver != nullptr) {
            m_driver->HandleLine(R"({"cmd":"quit"})");
            m_app.Shutdown();
        }
        m_driver.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    DriverLaunch(const DriverLaunch&) = delete;
    DriverLaunch& operator=(const DriverLaunch&) = delete;

    // Answers one request; false with the answer as the error when it is not ok.
    bool Send(const std::string& line) {
        const qs::Json answer = m_driver->HandleLine(line);
        if (!answer.value("ok", false)) {
            m_error = line + " answered " + answer.dump();
            return false;
        }
        return true;
    }
    bool Started() const { return m_driver != nullptr; }
    const std::string& error() const { return m_error; }
    qs::Engine& engine() { return m_app.engine(); }

private:
    fs::path m_dir;
    qs::GameApp m_app;
    std::unique_ptr<qs::Driver> m_driver;
    std::string m_error;
};

// The run up to the timed step: the start-up and the cross-promotion's first requests in the loading
// scene, the harbour at port 1 with ship 1, a second at rest, then the helm.
bool SetUp(DriverLaunch& game) {
    return game.Started() && game.Send(R"({"cmd":"step","seconds":3})") &&
           game.Send(R"({"cmd":"play","mode":"harbour","ship":0,"port":0})") &&
           game.Send(R"({"cmd":"step","seconds":1})") &&
           game.Send(R"({"cmd":"input","throttle":1,"steer":0.2})");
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
    const std::string step = R"({"cmd":"step","seconds":)" + std::to_string(static_cast<int>(kSeconds)) + "}";
    double simulated = 0.0;
    double wall = 0.0;
    int boats = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<DriverLaunch>();
        if (!SetUp(*game)) {
            state.SkipWithError(game->error().c_str());
            return;
        }
        boats = TrafficBoatCount(game->engine());
        if (!traffic) {
            game->engine().world().FindByPath("/TrafficBoats")->SetActive(false);
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const bool stepped = game->Send(step);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += kSeconds;
        state.PauseTiming();
        if (!stepped) {
            state.SkipWithError(game->error().c_str());
            return;
        }
        if (!s_printed && traffic) {
            s_printed = true;
            const qs::GameObject* ship = game->engine().world().FindByPath("/PlayerShips/Ship1");
            const glm::vec3 p = ship->Position();
            const glm::quat q = ship->Rotation();
            std::fprintf(stderr, "ship pose after 120 s: position %a %a %a rotation %a %a %a %a\n", p.x, p.y,
                         p.z, q.w, q.x, q.y, q.z);
        }
        game.reset();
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
