// The sprite naming rule and the reading of sprite files: bare lower-case names, PNGs of bounded size;
// everything else refused with a message that names the problem.

#include "platform/ui/sprite_file.h"

#include <stb/stb_image_write.h>

#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace qs::test {
namespace {

// Checks a table of names against IsSpriteName, then writes small files into a temporary textures
// folder and passes their bare names to ReadSprite. Both tests match only a fragment of the
// refusal message, so the rest of its wording can change freely.
TEST(SpriteFile, NamesAreBareLowerCaseWords) {
    struct Case {
        std::string name;
        bool ok;
        const char* why;  // a part of the message when refused
    };
    const Case cases[] = {
        {"coin", true, ""},
        {"minimap-frame", true, ""},
        {"arrow_left2", true, ""},
        {"lock.png", false, "no extension: \"lock\""},
        {"", false, "empty"},
        {"Coin", false, "lower-case"},
        {"../scenes/x", false, "no folders"},
        {"-coin", false, "lower-case"},
        {"a b", false, "lower-case"},
        {std::string(65, 'a'), false, "longer than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted name leaves nothing to look for: its expected part is empty, and find of an
        // empty string gives 0, never npos.
        std::string why;
        EXPECT_EQ(IsSpriteName(c.name, &why), c.ok);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(SpriteFile, ReadsPngsAndRefusesEverythingElse) {
    TempDir assets;
    const auto dir = assets.path() / "textures";
    std::filesystem::create_directories(dir);
    const unsigned char twoByTwo[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    ASSERT_NE(stbi_write_png((dir / "dot.png").c_str(), 2, 2, 4, twoByTwo, 8), 0);
    // One pixel over the 4096 limit in width and a single row high, so the oversized picture needs
    // only 4097 * 4 = 16388 bytes.
    const std::vector<unsigned char> row(4097 * 4, 128);
    ASSERT_NE(stbi_write_png((dir / "wide.png").c_str(), 4097, 1, 4, row.data(), 4097 * 4), 0);
    std::ofstream(dir / "text.png") << "not a picture";
    // The explicit length 16 keeps the zero bytes; without it the string would stop after the
    // 8-byte signature. The file ends right after the IHDR tag, before any dimensions.
    std::ofstream(dir / "cut.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

    SpritePixels pixels;
    std::string error;
    ASSERT_TRUE(ReadSprite(assets.path(), "dot", &pixels, &error)) << error;
    EXPECT_EQ(pixels.width, 2);
    EXPECT_EQ(pixels.height, 2);
    // Two pixels of 4 bytes make the top row: red, then green.
    EXPECT_EQ(std::vector<unsigned char>(pixels.rgba.begin(), pixels.rgba.begin() + 8),
              (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255}));

    const std::pair<const char*, const char*> refused[] = {
        {"missing", "no picture"},   {"text", "not a PNG"},
        {"cut", "not a PNG"},        {"wide", "4097 x 1 pixels; at most 4096 x 4096"},
        {"dot.png", "no extension"},
    };
    for (const auto& [name, why] : refused) {
        SCOPED_TRACE(name);
        // Cleared so that a message left by the previous name cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(ReadSprite(assets.path(), name, &pixels, &error));
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace qs::test
