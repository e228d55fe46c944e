// The pictures under assets/textures/: every sprite a scene or prefab names follows the naming rule and
// has its file, and the committed files are what the picture tool draws.

#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/reflect/type_info.h"
#include "platform/ui/sprite_file.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Taken as the parent of the assets folder so that both assets/ and tools/ can be reached from it.
// A trailing slash in QS_SOURCE_ASSETS would make parent_path() return the assets folder itself.
const std::filesystem::path kRoot = std::filesystem::path(QS_SOURCE_ASSETS).parent_path();

// Walks the tree depth first. The set folds repeated names into one, and an empty sprite name
// counts as no picture.
void CollectSprites(const Json& j, std::set<std::string>* out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "sprite" && value.is_string() && !value.get<std::string>().empty()) {
                out->insert(value.get<std::string>());
            }
            CollectSprites(value, out);
        }
    } else if (j.is_array()) {
        for (const Json& v : j) {
            CollectSprites(v, out);
        }
    }
}

TEST(SpriteArt, EverySpriteTheScenesNameHasItsPicture) {
    std::set<std::string> names;
    for (const char* folder : {"scenes", "prefabs"}) {
        const auto dir = kRoot / "assets" / folder;
        if (!std::filesystem::exists(dir)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // With exceptions off, malformed JSON becomes a discarded value, neither object nor
            // array, so that file adds no names.
            CollectSprites(Json::parse(text.str(), nullptr, false), &names);
        }
    }
    // Keeps the loop below from passing on an empty set, since absent folders are skipped above.
    EXPECT_GE(names.size(), 8u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SpritePixels pixels;
        std::string error;
        EXPECT_TRUE(ReadSprite(kRoot / "assets", name, &pixels, &error)) << error;
    }
}

TEST(SpriteArt, TheCommittedPicturesAreTheToolsOutput) {
    // One small picture through the whole tool (all of them take minutes in pure Python).
    TempDir out;
    // The quotes keep paths with spaces whole; only standard output is dropped, so the tool's
    // errors still show.
    const std::string command = "python3 '" + (kRoot / "tools" / "art" / "draw_sprites.py").string() +
                                "' --out '" + out.path().string() + "' tick > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Asking for 4 channels gives RGBA whatever the file stores. A failed load gives a null
    // pointer, which is checked before use.
    auto load = [](const std::filesystem::path& p, int* w, int* h) {
        int channels = 0;
        return std::unique_ptr<unsigned char, void (*)(void*)>(stbi_load(p.c_str(), w, h, &channels, 4),
                                                               stbi_image_free);
    };
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const auto drawn = load(out.path() / "tick.png", &w1, &h1);
    const auto committed = load(kRoot / "assets" / "textures" / "tick.png", &w2, &h2);
    ASSERT_TRUE(drawn && committed);
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    // Compares decoded pixels, so a different PNG compression does not matter. The equal sizes
    // asserted above keep the read inside both buffers: 64 by 32 pixels would be 8192 bytes.
    EXPECT_EQ(0, std::memcmp(drawn.get(), committed.get(), static_cast<std::size_t>(w1) * h1 * 4))
        << "assets/textures/tick.png is not what tools/art/draw_sprites.py draws: run it and commit the "
           "pictures";
}

}  // namespace
}  // namespace qs::test
