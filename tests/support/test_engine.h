#pragma once
// Test helpers: an engine with every component class registered, an in-memory preference store (or
// one given), its debug log kept and not echoed, and scenes written into a temporary assets folder.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs::test {

// A fresh temporary directory, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

struct TestEngineOptions {
    std::filesystem::path assetsDir;         // empty: the game's own assets
    std::unique_ptr<PreferenceStore> prefs;  // empty: in memory
    Settings settings;
    bool placeParticles = false;  // EngineOptions::placeParticles
};

std::unique_ptr<Engine> MakeEngine(TestEngineOptions options = {});

// Writes assetsDir/scenes/<name>.json holding {"scene": name, "objects": objects}.
void WriteScene(const std::filesystem::path& assetsDir, const std::string& name, const Json& objects);

// The game's assets folder in the source tree.
std::filesystem::path GameAssetsDir();

// Runs `seconds` of frames of 1/60 s.
void StepSeconds(Engine& engine, double seconds);

}  // namespace qs::test
