#pragma once
// GameApp: one launch of the game. It finds the assets, reads the settings and the catalogue, finds the
// data directory, takes its lock, opens the saved game, registers every component class and loads the
// first scene.

#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/engine.h"
#include "platform/prefs/data_dir.h"

namespace qs {

inline constexpr const char* kFirstScene = "Loading";

// Every component class of the game and every shape it draws, for scene files.
void RegisterGameComponents(ComponentRegistry& registry);

// Where the assets are: --assets, else $QUAYSIDE_ASSETS, else an "assets" folder beside the program,
// else the source tree the program was built from.
std::filesystem::path FindAssetsDir(const CommandLine& cl, const std::filesystem::path& programPath);

// The file of the running program: what the system says it runs (/proc/self/exe), else argv[0]. argv[0]
// alone is not enough: started through PATH it is a bare name that says nothing of where the program is.
std::filesystem::path RunningProgramPath(const std::filesystem::path& argv0);

// Reads assets/settings.json (a flat object of strings) into settings; false with *error on bad content.
bool LoadSettingsFile(const std::filesystem::path& file, Settings* settings, std::string* error);

class GameApp {
public:
    // Everything up to the first scene, woken and not yet stepped. False with a message for the user.
    bool Start(const CommandLine& cl, const std::filesystem::path& programPath, std::string* error);
    // Saves the game as quitting does. False, with *error saying what could not be saved and why, when
    // the store refuses the save (the changes are then lost with the process).
    bool Shutdown(std::string* error = nullptr);
    Engine& engine() { return *m_engine; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }

private:
    std::filesystem::path m_dataDir;
    DataDirLock m_lock;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace qs
