// The layout's dependency rules, read off the sources: the engine layer includes no game folder and
// names none of the game's tags, the game state includes no other game folder, the ads folder neither the
// gameplay nor the front end, and no game folder names the libraries under the engine.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qs::test {
namespace {

// QS_SOURCE_ASSETS must name the assets folder without a trailing slash. "/r/assets" gives
// "/r/src", while "/r/assets/" would give "/r/assets/src", since parent_path then drops the empty
// last part alone.
const std::filesystem::path kSource = std::filesystem::path(QS_SOURCE_ASSETS).parent_path() / "src";
// Used twice: as the folders the engine layer must not include, and as the folders scanned for
// library headers. A new game folder has to be added here, or both checks pass it by. A name with
// no folder behind it makes the directory iterator throw.
const std::vector<std::string> kGameFolders = {"game-state", "gameplay", "front-end",
                                               "ads",        "ambience", "app"};

struct Include {
    std::string file;  // relative to src/
    std::string target;
    // Splits the two include tests: the folder rules look at quoted includes, the library rule at
    // angled ones.
    bool angled = false;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
    // Group 1 is the opening bracket, group 2 the target. The anchor at the line's start keeps out
    // an include that follows "//" on its line.
    static const std::regex kLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, kLine)) {
                found.push_back(Include{std::filesystem::relative(entry.path(), kSource).string(), m[2].str(),
                                        m[1].str() == "<"});
            }
        }
    }
    return found;
}

std::string FolderOf(const std::string& target) {
    // "gameplay/hud_panel.h" gives "gameplay". Without a slash, find returns npos and the whole
    // target comes back, which equals no folder name in the rules.
    return target.substr(0, target.find('/'));
}

TEST(DependencyRules, EachFolderIncludesOnlyWhatItMay) {
    struct Rule {
        std::string folder;
        std::set<std::string> forbidden;  // folders it must not include
    };
    const std::set<std::string> allGame(kGameFolders.begin(), kGameFolders.end());
    // A folder may include its own headers, so game-state is taken out of its own forbidden set.
    std::set<std::string> notGameState = allGame;
    notGameState.erase("game-state");
    const Rule rules[] = {
        {"platform", allGame},
        {"game-state", notGameState},
        {"ads", {"gameplay", "front-end", "ambience", "app"}},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.folder);
        const auto includes = IncludesUnder(rule.folder);
        // With no includes read, the loop below would pass having checked nothing.
        EXPECT_FALSE(includes.empty()) << "read no includes under src/" << rule.folder;
        for (const Include& inc : includes) {
            EXPECT_FALSE(!inc.angled && rule.forbidden.count(FolderOf(inc.target)) != 0)
                << inc.file << " includes " << inc.target;
        }
    }
}

TEST(DependencyRules, NoGameFolderNamesTheLibrariesUnderTheEngine) {
    // Matched against the start of the target, case and all: <SDL.h> and
    // <btBulletCollisionCommon.h> are caught, <glm/glm.hpp> is not.
    static const std::regex kEngineLibrary(
        R"(^(SDL2?/|SDL[_.]|bt[A-Z]|Bullet|LinearMath/|BulletCollision/|BulletDynamics/|sqlite3|curl/|GL/|GLES|EGL/|imgui|pugixml|stb_|emscripten))");
    for (const std::string& folder : kGameFolders) {
        SCOPED_TRACE(folder);
        for (const Include& inc : IncludesUnder(folder)) {
            EXPECT_FALSE(inc.angled && std::regex_search(inc.target, kEngineLibrary))
                << inc.file << " includes <" << inc.target << ">";
        }
    }
}

// The string literals of a C++ source, with where each starts: plain, prefixed and raw ones, none of
// those inside comments, and no character literal or digit separator taken for one.
struct Literal {
    std::string text;
    int line = 0;
};

// One pass over the text, each branch consuming a whole token. The order of the branches counts:
// comments go first so that quotes in them are skipped, and raw strings go before plain ones,
// whose rules would end them at the first inner quote.
std::vector<Literal> StringLiterals(const std::string& source) {
    std::vector<Literal> found;
    int line = 1;
    auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (std::size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            // Stops on the newline, not past it, so the next turn of the loop counts the line.
            i = i == std::string::npos ? source.size() : i;
        } else if (source.compare(i, 2, "/*") == 0) {
            const std::size_t end = source.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? source.size() : end + 2;
            // The jump to stop passes over the comment's newlines, so they are counted first;
            // otherwise later literals would be reported too high up.
            line += static_cast<int>(std::count(source.begin() + static_cast<long>(i),
                                                source.begin() + static_cast<long>(stop), '\n'));
            i = stop;
        } else if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"' &&
                   (i == 0 || !identifier(source[i - 1]) || source[i - 1] == '8' || source[i - 1] == 'u' ||
                    source[i - 1] == 'U' || source[i - 1] == 'L')) {
            const std::size_t open = source.find('(', i + 2);
            if (open == std::string::npos) {
                break;
            }
            // Between the quote and the bracket stands the delimiter. For R"glsl(...)glsl" at i =
            // 0 the bracket is at 6, substr(2, 4) is "glsl", and the text ends at )glsl".
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = source.find(close, open + 1);
            const std::size_t stop = end == std::string::npos ? source.size() : end;
            // Pushed before the newlines are added, so a raw string is reported at the line it
            // starts on.
            found.push_back({source.substr(open + 1, stop - open - 1), line});
            line += static_cast<int>(std::count(source.begin() + static_cast<long>(i),
                                                source.begin() + static_cast<long>(stop), '\n'));
            i = std::min(source.size(), stop + close.size());
        } else if (c == '"') {
            std::string text;
            std::size_t j = i + 1;
            while (j < source.size() && source[j] != '"' && source[j] != '\n') {
                if (source[j] == '\\' && j + 1 < source.size()) {
                    // The backslash is kept and the next character taken with it, so an escaped
                    // quote doesn't end the literal.
                    text += source[j];
                    ++j;
                }
                text += source[j];
                ++j;
            }
            found.push_back({text, line});
            i = j + 1;
        } else if (c == '\'' &&
                   !(i > 0 && std::isxdigit(static_cast<unsigned char>(source[i - 1])) &&
                     i + 1 < source.size() && std::isxdigit(static_cast<unsigned char>(source[i + 1])))) {
            std::size_t j = i + 1;  // a character literal: '"' is no string
            while (j < source.size() && source[j] != '\'' && source[j] != '\n') {
                // An escape takes two steps, so the quote in '\'' doesn't close the literal early.
                j += source[j] == '\\' ? 2 : 1;
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
    return found;
}

// The game's tags, read off its one list of them.
std::set<std::string> GameTags() {
    // Each string literal in the header becomes a tag, a quoted include's target too. If the file
    // can't be opened the set is empty, which the test on the engine's sources catches by asking
    // for "Boundry".
    std::ifstream in(kSource / "game-state" / "scene_tags.h");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> tags;
    for (const Literal& l : StringLiterals(text)) {
        tags.insert(l.text);
    }
    return tags;
}

// The tags the engine layer's sources name as string literals, as "file:line: tag".
std::vector<std::string> TagsNamedIn(const std::string& file, const std::string& source,
                                     const std::set<std::string>& tags) {
    std::vector<std::string> named;
    for (const Literal& l : StringLiterals(source)) {
        // The whole literal has to equal a tag: "Jobs2" and "jobs" pass.
        if (tags.count(l.text) != 0) {
            named.push_back(file + ":" + std::to_string(l.line) + ": \"" + l.text + "\"");
        }
    }
    return named;
}

TEST(DependencyRules, TheLiteralsOfASourceAreReadWithoutItsComments) {
    const std::set<std::string> tags = {"Jobs", "Boundry"};
    struct Case {
        const char* source;
        std::vector<std::string> named;
    };
    const Case kCases[] = {
        {"const char* t = \"Jobs\";", {"f:1: \"Jobs\""}},
        {"// \"Jobs\"\n/* \"Boundry\"\n */ x(\"Boundry\");", {"f:3: \"Boundry\""}},
        {"Find(u8\"Jobs\"); Find(L\"Boundry\");", {"f:1: \"Jobs\"", "f:1: \"Boundry\""}},
        {"auto s = R\"glsl(// \"Jobs\"\n)glsl\"; f(\"Boundry\");", {"f:2: \"Boundry\""}},
        {"char q = '\"'; int n = 6'000; f(\"Jobs\"); char z = '\\'';", {"f:1: \"Jobs\""}},
        {"f(\"Jobs2\"); f(\"jobs\"); f(\"a\\\"Jobs\");", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(TagsNamedIn("f", c.source, tags), c.named);
    }
}

TEST(DependencyRules, TheEngineNamesNoTagOfTheGame) {
    const std::set<std::string> tags = GameTags();
    EXPECT_EQ(tags.count("Boundry"), 1u) << "read the game's tags from game-state/scene_tags.h";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / "platform")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++files;
        for (const std::string& named :
             TagsNamedIn(std::filesystem::relative(entry.path(), kSource).string(), text, tags)) {
            ADD_FAILURE() << named << " is a tag of the game's scenes: the engine gets to know the scene "
                          << "through components (a WaterMarker, a ShallowBand...), not by the game's tags";
        }
    }
    // Guards against an empty folder, which would pass with nothing looked at.
    EXPECT_GT(files, 0) << "read no source under src/platform";
}

}  // namespace
}  // namespace qs::test
