// harbour_gen [OUT]: writes the gameplay scene built by BuildHarbourScene() to OUT (by default
// assets/scenes/GamePlay.json, so run it from the repository root), and the prefabs it makes
// (BuildHarbourPrefabs()) to the prefabs folder beside OUT's folder (assets/prefabs/). The folders must
// exist already. The scene follows the catalogue beside them (assets/catalogue.json), as the game reads
// it; without one, the catalogue built into the tool.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game-state/data_provider.h"
#include "harbour/harbour_scene.h"
#include "platform/scene/scene_text.h"

namespace {

// Writes beside the target first, so that a failed write leaves the old file as it was.
bool WriteWhole(const std::filesystem::path& out, const std::string& text) {
    const std::filesystem::path partial = out.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) {
            std::fprintf(stderr, "harbour_gen: cannot write %s\n", partial.string().c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, out, ec);
    if (ec) {
        std::fprintf(stderr, "harbour_gen: cannot replace %s: %s\n", out.string().c_str(),
                     ec.message().c_str());
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: harbour_gen [OUT]\n");
        return 2;
    }
    const std::filesystem::path out = argc == 2 ? argv[1] : "assets/scenes/GamePlay.json";
    const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "harbour_gen: no folder %s (run it from the repository root, or name OUT)\n",
                     folder.string().c_str());
        return 1;
    }
    const std::filesystem::path catalogue = folder / ".." / qs::kCatalogueFileName;
    std::string error;
    if (!qs::DataProvider::LoadCatalogueFile(catalogue, &error)) {
        std::fprintf(stderr, "harbour_gen: %s\n", error.c_str());
        return 1;
    }
    const qs::Json scene = qs::BuildHarbourScene();
    const std::string text = qs::FormatSceneText(scene);
    if (!WriteWhole(out, text)) {
        return 1;
    }
    const std::filesystem::path prefabs = folder / ".." / "prefabs";
    if (!std::filesystem::is_directory(prefabs)) {
        std::fprintf(stderr, "harbour_gen: no folder %s for the prefabs\n", prefabs.string().c_str());
        return 1;
    }
    for (const auto& [name, prefab] : qs::BuildHarbourPrefabs()) {
        if (!WriteWhole(prefabs / (name + ".json"), qs::FormatSceneText(prefab))) {
            return 1;
        }
    }
    std::printf("harbour_gen: wrote %s (%zu bytes, %d objects)\n", out.string().c_str(), text.size(),
                qs::CountSceneObjects(scene));
    return 0;
}
