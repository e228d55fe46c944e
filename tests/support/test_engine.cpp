/*
 * Gives tests scratch directories, scene files, an engine with the game's components registered,
 * and stepping in frames of 1/60 s.
 */
#include "support/test_engine.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <random>

#include <unistd.h>

#include "app/game_app.h"
#include "platform/prefs/preference_store.h"

namespace qs::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id keeps parallel test processes apart, the counter keeps directories within one
    // process apart, and the random number avoids leftovers under a reused id.
    m_path =
        std::filesystem::temp_directory_path() / ("quayside-test-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(counter++) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the test program.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::unique_ptr<Engine> MakeEngine(TestEngineOptions options) {
    EngineOptions eo;
    eo.assetsDir = options.assetsDir.empty() ? GameAssetsDir() : options.assetsDir;
    eo.echoLog = false;
    eo.placeParticles = options.placeParticles;
    auto engine = std::make_unique<Engine>(eo, std::move(options.prefs), std::move(options.settings));
    RegisterGameComponents(engine->registry());
    return engine;
}

void WriteScene(const std::filesystem::path& assetsDir, const std::string& name, const Json& objects) {
    std::filesystem::create_directories(assetsDir / "scenes");
    std::ofstream out(assetsDir / "scenes" / (name + ".json"));
    out << Json{{"scene", name}, {"objects", objects}}.dump(2);
}

std::filesystem::path GameAssetsDir() {
    return QS_SOURCE_ASSETS;
}

void StepSeconds(Engine& engine, double seconds) {
    const double frame = 1.0 / 60.0;
    // The 1e-9 stops a quotient rounded just below a whole number from losing a frame. For 0.04 s
    // this gives 2 frames, leaving about 0.0067 s.
    const auto whole = static_cast<long>(std::floor(seconds / frame + 1e-9));
    for (long i = 0; i < whole; ++i) {
        engine.Frame(frame);
    }
    const double rest = seconds - static_cast<double>(whole) * frame;
    // Skips a rounding remainder, which may be slightly negative.
    if (rest > 1e-9) {
        engine.Frame(rest);
    }
}

}  // namespace qs::test
