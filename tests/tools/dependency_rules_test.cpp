// The layout's dependency rules, read off the sources: the engine layer includes no game folder, the
// game state no other game folder, the ads folder neither the gameplay nor the front end, and no game
// folder names the libraries under the engine.

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qs::test {
namespace {

const std::filesystem::path kSource = std::filesystem::path(QS_SOURCE_ASSETS).parent_path() / "src";
const std::vector<std::string> kGameFolders = {"game-state", "gameplay", "front-end",
                                               "ads",        "ambience", "app"};

struct Include {
    std::string file;  // relative to src/
    std::string target;
    bool angled = false;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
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
    return target.substr(0, target.find('/'));
}

TEST(DependencyRules, EachFolderIncludesOnlyWhatItMay) {
    struct Rule {
        std::string folder;
        std::set<std::string> forbidden;  // folders it must not include
    };
    const std::set<std::string> allGame(kGameFolders.begin(), kGameFolders.end());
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
        EXPECT_FALSE(includes.empty()) << "read no includes under src/" << rule.folder;
        for (const Include& inc : includes) {
            EXPECT_FALSE(!inc.angled && rule.forbidden.count(FolderOf(inc.target)) != 0)
                << inc.file << " includes " << inc.target;
        }
    }
}

TEST(DependencyRules, NoGameFolderNamesTheLibrariesUnderTheEngine) {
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

}  // namespace
}  // namespace qs::test
