// The driver's cost of answering one hostile line: an object of N members (about a mebibyte at the
// largest) and a value nested past the limit. The first should grow in proportion to N (the fitted
// complexity is printed as BigO), the second cost next to nothing.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/game_app.h"

namespace {

namespace fs = std::filesystem;

// A launch on a data directory of its own, removed when it goes.
class DriverRun {
public:
    DriverRun() {
        std::string pattern = (fs::temp_directory_path() / "qs-driver-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_dir = pattern;
        }
        qs::CommandLine cl;
        cl.driver = true;
        cl.quiet = true;
        cl.dataDir = m_dir;
        cl.assetsDir = fs::path(QS_SOURCE_ASSETS);
        m_started = m_app.Start(cl, QS_SOURCE_ASSETS, &m_error);
        if (m_started) {
            m_driver = std::make_unique<qs::Driver>(m_app);
        }
    }
    ~DriverRun() {
        m_driver.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    qs::Driver* driver() { return m_driver.get(); }
    const std::string& error() const { return m_error; }

private:
    fs::path m_dir;
    qs::GameApp m_app;
    bool m_started = false;
    std::string m_error;
    std::unique_ptr<qs::Driver> m_driver;
};

void BM_LineWithManyKeys(benchmark::State& state) {
    DriverRun run;
    if (run.driver() == nullptr) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    // Keys of three letters and digits, so that 120,000 members still fit in a line.
    constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string line = R"({"cmd":"get","ref":"GameManager.Currency")";
    for (int64_t i = 0; i < state.range(0); ++i) {
        line += ",\"";
        line += kDigits[i % 62];
        line += kDigits[i / 62 % 62];
        line += kDigits[i / (62 * 62) % 62];
        line += "\":0";
    }
    line += "}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.driver()->HandleLine(line));
    }
    state.SetComplexityN(state.range(0));
    state.counters["line_bytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_LineWithManyKeys)
    ->Arg(15000)
    ->Arg(30000)
    ->Arg(60000)
    ->Arg(120000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_LineNestedPastTheLimit(benchmark::State& state) {
    DriverRun run;
    if (run.driver() == nullptr) {
        state.SkipWithError(run.error().c_str());
        return;
    }
    const std::string line = R"({"cmd":"set","ref":"GameManager.Currency","value":)" +
                             std::string(500000, '[') + std::string(500000, ']') + "}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.driver()->HandleLine(line));
    }
}
BENCHMARK(BM_LineNestedPastTheLimit)->Unit(benchmark::kMicrosecond);

}  // namespace
