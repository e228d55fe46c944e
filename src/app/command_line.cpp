/*
 * Turns the program's arguments into a CommandLine or a single error message. ParseCommandLine
 * reads them from left to right into a local copy, fetching values through needValue, and checks
 * which options go together only after the loop, so their order does not matter. UsageText
 * describes the options in fixed text of its own, so a new option has to be added in both places.
 */
#include "app/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qs {

// The defaults named here are plain text, not read from CommandLine, and must be kept in step with
// it by hand.
std::string UsageText() {
    return "Usage: quayside [OPTIONS]\n"
           "Sail the harbour: cargo and passenger jobs, docking and parking levels.\n"
           "\n"
           "Options:\n"
           "  --driver             run headless under the automation protocol (JSON lines on stdin/stdout)\n"
           "  --render             with --driver: draw every frame offscreen (for the screenshot command)\n"
           "  --size WxH           the window's size, or the offscreen picture's (default: 1280x720)\n"
           "  --tour DIR           draw a fixed walk through the game offscreen into DIR as PNG pictures\n"
           "  --demo               watch the game play itself: a harbour job and a parking level sailed by\n"
           "                       the autopilot, in the window (offscreen when there is none); it ends by "
           "itself\n"
           "  --pictures DIR       with --demo: draw a picture of each of a few stages into DIR\n"
           "  --replay FILE        play a recorded run (a replay file from the data folder's replays/)\n"
           "  --verify             with --replay: play it headless as fast as it goes, print what it came\n"
           "                       to and exit 0 when that is what the file records, 1 when not, 4 for a\n"
           "                       file that is refused\n"
           "  --headless           run the game in real time without a window\n"
           "  --data-dir DIR       keep the saved game in DIR (default: $XDG_DATA_HOME/quayside)\n"
           "  --assets DIR         read scenes and content from DIR\n"
           "  --set KEY=VALUE      override a setting (e.g. store_id=com.example.game)\n"
           "  --run-seconds S      end a headless run after S seconds\n"
           "  --quiet              do not copy the debug log to stderr\n"
           "  --ads fill|nofill    whether the test ad network finds ads (default: fill)\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n";
}

// Stops at the first argument it cannot accept, with *error set and *out untouched. The arguments
// must not include the program's own name, which would be refused as an unknown option. When an
// option with a value is repeated, the last one counts, except that --set collects them all.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
    CommandLine cl;
    // Takes the value from "--size=800x600" or from the next argument. In the second form it moves
    // the caller's index on, so that the loop does not read the value as an option.
    auto needValue = [&](std::size_t& i, const std::string& flag, std::string* value) {
        const std::string& a = args[i];
        const auto eq = a.find('=');
        // An empty value, as in "--tour=", succeeds here, which is why the callers that need a
        // path test for it themselves.
        if (eq != std::string::npos) {
            *value = a.substr(eq + 1);
            return true;
        }
        if (i + 1 >= args.size()) {
            *error = "option '" + flag + "' needs a value";
            return false;
        }
        // "--data-dir --driver" is a forgotten value, not a directory named "--driver" (that one can
        // still be given as --data-dir=--driver).
        if (args[i + 1].starts_with("--")) {
            *error = "option '" + flag + "' needs a value, got the option '" + args[i + 1] + "'";
            return false;
        }
        *value = args[++i];
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Without a '=' this is the whole argument. Options that take a value are compared by this
        // part, plain switches by the full text, so "--demo=1" is refused as unknown.
        const std::string flag = a.substr(0, a.find('='));
        std::string value;
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--driver") {
            cl.driver = true;
        } else if (a == "--quiet") {
            cl.quiet = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--render") {
            cl.render = true;
        } else if (flag == "--size") {
            if (!needValue(i, flag, &value)) {
                return false;
            }
            int w = 0;
            int h = 0;
            char tail = 0;
            // The extra %c detects anything after the height: "800x600" fills 2 fields and passes,
            // "800x600px" fills 3 and "800" only 1, so both are refused.
            if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 7680 ||
                h > 4320) {
                *error = "option '--size' needs WIDTHxHEIGHT from 16x16 to 7680x4320, got '" + value + "'";
                return false;
            }
            cl.size = std::make_pair(w, h);
        } else if (a == "--demo") {
            cl.demo = true;
        } else if (flag == "--pictures") {
            if (!needValue(i, flag, &value)) {
                return false;
            }
            if (value.empty()) {
                *error = "option '--pictures' needs a directory";
                return false;
            }
            cl.picturesDir = std::filesystem::path(value);
        } else if (a == "--verify") {
            cl.verify = true;
        } else if (flag == "--replay") {
            if (!needValue(i, flag, &value)) {
                return false;
            }
            if (value.empty()) {
                *error = "option '--replay' needs a replay file";
                return false;
            }
            cl.replayFile = std::filesystem::path(value);
        } else if (flag == "--tour") {
            if (!needValue(i, flag, &value)) {
                return false;
            }
            if (value.empty()) {
                *error = "option '--tour' needs a directory";
                return false;
            }
            cl.tourDir = std::filesystem::path(value);
        } else if (flag == "--data-dir" || flag == "--assets") {
            if (!needValue(i, flag, &value)) {
                return false;
            }
            if (value.empty()) {
                *error = "option '" + flag + "' needs a directory";
                return false;
            }
            (flag == "--data-dir" ? cl.dataDir : cl.assetsDir) = std::filesystem::path(value);
        } else if (flag == "--run-seconds") {
            if (!needValue(i, flag, &value)) {
                return false;
            }
            char* end = nullptr;
            const double s = std::strtod(value.c_str(), &end);
            // strtod stops at the first character it cannot use, so "5s" leaves end on the 's' and
            // is refused. It also reads "inf" and "nan", which isfinite rejects; 0 is accepted.
            if (value.empty() || end == nullptr || *end != '\0' || !std::isfinite(s) || s < 0) {
                *error = "option '--run-seconds' needs a number of seconds, got '" + value + "'";
                return false;
            }
            cl.runSeconds = s;
        } else if (flag == "--ads") {
            if (!needValue(i, flag, &value)) {
                return false;
            }
            if (value != "fill" && value != "nofill") {
                *error = "option '--ads' needs 'fill' or 'nofill', got '" + value + "'";
                return false;
            }
            cl.adsFill = value == "fill";
        } else if (flag == "--set") {
            if (!needValue(i, flag, &value)) {
                return false;
            }
            const auto eq = value.find('=');
            // The first '=' divides key from value, so "a=b=c" sets a to "b=c". The key must not
            // be empty, but the value may be.
            if (eq == std::string::npos || eq == 0) {
                *error = "option '--set' needs KEY=VALUE, got '" + value + "'";
                return false;
            }
            cl.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            *error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (cl.render && !cl.driver) {
        *error = "option '--render' goes with '--driver'";
        return false;
    }
    if (cl.picturesDir && !cl.demo) {
        *error = "option '--pictures' goes with '--demo'";
        return false;
    }
    // This rules out --render as well, since that needs --driver.
    if (cl.demo && (cl.driver || cl.tourDir || cl.headless)) {
        *error = "option '--demo' goes with none of '--driver', '--tour' and '--headless'";
        return false;
    }
    if (cl.verify && !cl.replayFile) {
        *error = "option '--verify' goes with '--replay FILE'";
        return false;
    }
    // --pictures cannot be combined with a replay either, because it needs --demo.
    if (cl.replayFile && (cl.driver || cl.tourDir || cl.demo || cl.headless)) {
        *error = "option '--replay' goes with none of '--driver', '--tour', '--demo' and '--headless'";
        return false;
    }
    *out = std::move(cl);
    return true;
}

}  // namespace qs
