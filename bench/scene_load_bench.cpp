// Scene loading against the size of the file: many roots wired to each other by absolute paths, one
// object with many children wired to their siblings by relative paths, an object of many keys, and the
// game's own scenes with their prefabs. Each sized case reports its fit (it should read O(N)).

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/game_app.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_text.h"

namespace {

// A folder of scenes for one benchmark, removed when it ends.
class SceneFolder {
public:
    SceneFolder() {
        m_path = std::filesystem::temp_directory_path() / ("quayside-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_path / "scenes");
    }
    ~SceneFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    void Write(const std::string& name, const std::string& objects) const {
        std::ofstream(m_path / "scenes" / (name + ".json"), std::ios::binary)
            << R"({"scene": ")" << name << R"(", "objects": )" << objects << "}";
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::unique_ptr<qs::Engine> EngineFor(const std::filesystem::path& assets) {
    qs::EngineOptions options;
    options.assetsDir = assets;
    options.echoLog = false;
    auto engine = std::make_unique<qs::Engine>(options, qs::PreferenceStore::OpenInMemory(), qs::Settings());
    qs::RegisterGameComponents(engine->registry());
    return engine;
}

void LoadRepeatedly(benchmark::State& state, const std::filesystem::path& assets, const std::string& scene) {
    auto engine = EngineFor(assets);
    for (auto _ : state) {
        std::string error;
        if (!engine->LoadSceneNow(scene, &error)) {
            state.SkipWithError(error.substr(0, 200).c_str());
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}

// N roots, each with a button whose click names the root before it.
void BM_SceneLoadFlatRoots(benchmark::State& state) {
    SceneFolder folder;
    std::string objects = "[";
    for (long i = 0; i < state.range(0); ++i) {
        objects += (i ? ",\n" : "") + std::string(R"({"name": "O)") + std::to_string(i) +
                   R"(", "components": [{"type": "Button", "onClick": [{"target": "/O)" +
                   std::to_string(i > 0 ? i - 1 : 0) + R"(", "component": "Button", "op": "Click"}]}]})";
    }
    folder.Write("Flat", objects + "]");
    LoadRepeatedly(state, folder.path(), "Flat");
}
BENCHMARK(BM_SceneLoadFlatRoots)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Complexity(benchmark::oN);

// One root with N children, each button naming its neighbour as "../C<j>".
void BM_SceneLoadManyChildren(benchmark::State& state) {
    SceneFolder folder;
    std::string children;
    for (long i = 0; i < state.range(0); ++i) {
        children += (i ? ",\n" : "") + std::string(R"({"name": "C)") + std::to_string(i) +
                    R"(", "components": [{"type": "Button", "onClick": [{"target": "../C)" +
                    std::to_string((i * 7919) % state.range(0)) +
                    R"(", "component": "Button", "op": "Click"}]}]})";
    }
    folder.Write("Wide", R"([{"name": "Root", "children": [)" + children + "]}]");
    LoadRepeatedly(state, folder.path(), "Wide");
}
BENCHMARK(BM_SceneLoadManyChildren)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Complexity(benchmark::oN);

// Reading an object of N keys.
void BM_SceneTextManyKeys(benchmark::State& state) {
    std::string text = "{";
    for (long i = 0; i < state.range(0); ++i) {
        text += (i ? ", " : "") + std::string("\"key") + std::to_string(i) + "\": " + std::to_string(i);
    }
    text += "}";
    for (auto _ : state) {
        qs::Json out;
        std::string error;
        benchmark::DoNotOptimize(qs::ParseSceneText(text, &out, &error));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneTextManyKeys)->RangeMultiplier(4)->Range(1 << 12, 1 << 17)->Complexity(benchmark::oN);

// The game's menu and gameplay scenes, prefabs included.
void BM_SceneLoadGameScene(benchmark::State& state, const char* scene) {
    auto engine = EngineFor(QS_SOURCE_ASSETS);
    for (auto _ : state) {
        std::string error;
        if (!engine->LoadSceneNow(scene, &error)) {
            state.SkipWithError(error.substr(0, 200).c_str());
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_SceneLoadGameScene, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoadGameScene, GamePlay, "GamePlay")->Unit(benchmark::kMillisecond);

}  // namespace
