// Fuzz target: a scene file, loaded into a world through the engine's own loader with every game class
// registered. Promises checked: a load succeeds, or fails with its reasons and leaves no object of the
// file behind; nothing crashes either way.
//
// The input is the file's bytes. It is read as scene "Fuzz", so its "scene" member has to say "Fuzz" for
// a load to get past the name check (the corpus shows how).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "fuzz/fuzz_support.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;
using qs::fuzz::Expect;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path assets = qs::fuzz::ScratchDir() / "scene-assets";
    fs::create_directories(assets / "scenes");
    {
        std::ofstream out(assets / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    qs::EngineOptions options;
    options.assetsDir = assets;
    options.echoLog = false;
    qs::Engine engine(options, qs::PreferenceStore::OpenInMemory(), qs::Settings{});
    qs::RegisterGameComponents(engine.registry());

    std::string error;
    const bool loaded = engine.LoadSceneNow("Fuzz", &error);
    if (!loaded) {
        Expect(!error.empty(), "a failed load without a reason");
        std::size_t objects = 0;
        engine.world().ForEachObject([&](qs::GameObject& o) { objects += o.IsDestroyQueued() ? 0 : 1; });
        Expect(objects == 0, "a failed load left " + std::to_string(objects) + " objects: " + error);
    }
    return 0;
}
