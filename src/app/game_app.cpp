/*
 * Takes a launch from the parsed command line to a loaded first scene, and saves the game at the
 * end. Start first checks what it only reads (assets, settings, catalogue), then claims the data
 * directory and opens the store in it, and stops at the first failure with a message in *error.
 * The engine is then built from those pieces and handed the store and the settings, so Shutdown
 * reaches the store through the engine.
 */
#include "app/game_app.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game-state/data_provider.h"
#include "platform/ads/ad_network.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_loader.h"

namespace qs {

// The first match wins. A folder from --assets or the environment is returned unchecked, so a
// wrong one makes Start fail instead of falling through to the next candidate. An empty variable
// counts as unset.
std::filesystem::path FindAssetsDir(const CommandLine& cl, const std::filesystem::path& programPath) {
    if (cl.assetsDir) {
        return *cl.assetsDir;
    }
    if (const char* env = std::getenv("QUAYSIDE_ASSETS"); env != nullptr && *env != '\0') {
        return env;
    }
    std::error_code ec;
    // Resolving links first means a symlink to the program leads to the folder of the real file.
    // With the error_code overloads a failure moves on to the last candidate instead of throwing.
    const auto beside = std::filesystem::weakly_canonical(programPath, ec).parent_path() / "assets";
    if (!ec && std::filesystem::is_directory(beside / "scenes", ec)) {
        return beside;
    }
    return QS_SOURCE_ASSETS;
}

std::filesystem::path RunningProgramPath(const std::filesystem::path& argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) {
        return self;
    }
    return argv0;
}

bool LoadSettingsFile(const std::filesystem::path& file, Settings* settings, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return true;  // no file: built-in defaults
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The last argument turns exceptions off: broken text, an empty file included, gives a
    // discarded value, which the next test reports.
    const Json j = Json::parse(buffer.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        *error = file.string() + " is not a JSON object";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (!value.is_string()) {
            *error = file.string() + ": setting \"" + key + "\" must be a string";
            return false;
        }
        settings->Set(key, value.get<std::string>());
    }
    return true;
}

bool GameApp::Start(const CommandLine& cl, const std::filesystem::path& programPath, std::string* error) {
    const std::filesystem::path assets = FindAssetsDir(cl, programPath);
    std::error_code ec;
    if (!std::filesystem::is_directory(assets / "scenes", ec)) {
        *error = "cannot find the game's assets (looked in " + assets.string() + "); use --assets DIR";
        return false;
    }
    Settings settings;
    if (!LoadSettingsFile(assets / "settings.json", &settings, error)) {
        return false;
    }
    // These go in after the file's settings, so for a key given in both places the command line's
    // value is set last.
    for (const auto& [key, value] : cl.settings) {
        settings.Set(key, value);
    }
    if (!DataProvider::LoadCatalogueFile(assets / kCatalogueFileName, error)) {
        return false;
    }
    m_dataDir = ResolveDataDir(cl.dataDir, error);
    if (m_dataDir.empty()) {
        return false;
    }
    // The lock is taken before the store is opened. As a member declared ahead of m_engine it is
    // also released after the engine is destroyed.
    if (!m_lock.Acquire(m_dataDir, error)) {
        return false;
    }
    EngineOptions options;
    options.assetsDir = assets;
    options.echoLog = !cl.quiet;
    options.webWaitsEachFrame = cl.driver;
    options.saveResultsEachFrame = !cl.driver;
    // The log exists only once the engine does; lines from opening the store wait for it.
    auto early = std::make_shared<std::vector<std::string>>();
    // The sink shares ownership of the list, so a copy of it that outlives Start still has a valid
    // list to write to.
    auto sink = [early](const std::string& line) {
        if (Engine::Current() != nullptr) {
            DebugLog(line);
        } else {
            early->push_back(line);
        }
    };
    auto prefs = PreferenceStore::Open(m_dataDir / kPreferencesFileName, sink, error);
    if (!prefs) {
        return false;
    }
    m_engine = std::make_unique<Engine>(options, std::move(prefs), std::move(settings));
    for (const auto& line : *early) {
        m_engine->log().Write(line);
    }
    m_engine->adNetwork().SetFill(cl.adsFill ? AdFill::Fill : AdFill::NoFill);
    RegisterGameComponents(m_engine->registry());
    std::string why;
    if (!m_engine->LoadSceneNow(kFirstScene, &why)) {
        *error = "the first scene could not be loaded: " + why;
        return false;
    }
    return true;
}

bool GameApp::Shutdown(std::string* error) {
    if (!m_engine) {
        return true;
    }
    PreferenceStore& prefs = m_engine->prefs();
    // Counted before the save is tried, for the message: three pending writes and one pending
    // delete read as "4 changes since the last save are lost".
    const size_t changes = prefs.Pending().size() + prefs.PendingDeletes().size();
    if (prefs.SaveAndWait()) {
        return true;
    }
    if (error != nullptr) {
        *error = "the game could not be saved to " + prefs.File().string() + " (" + prefs.SaveError() +
                 "); " + std::to_string(changes) + (changes == 1 ? " change" : " changes") +
                 " since the last save " + (changes == 1 ? "is" : "are") + " lost";
    }
    return false;
}

}  // namespace qs
