#pragma once
// The command line of the quayside program.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qs {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool driver = false;                             // --driver: the automation protocol on stdin/stdout
    std::optional<std::filesystem::path> dataDir;    // --data-dir DIR
    std::optional<std::filesystem::path> assetsDir;  // --assets DIR
    std::optional<double> runSeconds;                // --run-seconds S: a headless run ends after S seconds
    std::vector<std::pair<std::string, std::string>> settings;  // --set KEY=VALUE, in order
    bool quiet = false;                                         // --quiet: no debug lines on stderr
    bool adsFill = true;                                        // --ads fill|nofill: whether test ads load
    bool headless = false;                             // --headless: run the game in real time with no window
    bool render = false;                               // --render (with --driver): draw every frame offscreen
    std::optional<std::pair<int, int>> size;           // --size WxH: the window or offscreen picture, pixels
    std::optional<std::filesystem::path> tourDir;      // --tour DIR: render the fixed tour into DIR and exit
    bool demo = false;                                 // --demo: the game plays itself, then exits
    std::optional<std::filesystem::path> picturesDir;  // --pictures DIR (with --demo): its pictures
    std::optional<std::filesystem::path> replayFile;   // --replay FILE: play a recorded run
    bool verify = false;  // --verify (with --replay): play it headless, say what it came to, exit
};

// Parses argv (without the program name). A flag's value follows it ("--data-dir DIR") or is joined to
// it with '=' ("--data-dir=DIR"); a following argument that starts with "--" is never taken as a value.
// On a bad flag returns false with a message for the user in *error.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

// The text of --help.
std::string UsageText();

}  // namespace qs
