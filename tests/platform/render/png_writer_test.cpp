// Screenshots are written a band of rows at a time: the file read back holds every row in its place and
// every pixel as given, whatever the size against the band; a file that cannot be written is an error and
// leaves nothing behind.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/picture.h"
#include "platform/render/png_writer.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

uint8_t Channel(int x, int y, int c) {
    return static_cast<uint8_t>((x * 7 + y * 13 + c * 101 + (x * y) % 17) & 0xFF);
}

TEST(PngWriter, EveryRowAndPixelComesBackWhateverTheSize) {
    TempDir dir;
    // Smaller than a band, a band and one row, several bands and a part, one pixel.
    const std::pair<int, int> sizes[] = {{5, 3}, {37, 33}, {130, 70}, {1, 1}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        std::vector<std::pair<int, int>> asked;
        auto rows = [&, w = w](int first, int count, uint8_t* rgb) {
            asked.emplace_back(first, count);
            for (int r = 0; r < count; ++r) {
                for (int x = 0; x < w; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        rgb[(static_cast<std::size_t>(r) * w + x) * 3 + c] = Channel(x, first + r, c);
                    }
                }
            }
        };
        const auto file = dir.path() / "shot.png";
        std::string error;
        ASSERT_TRUE(WritePngRows(file, w, h, rows, &error)) << error;
        int next = 0;
        for (const auto& [first, count] : asked) {
            EXPECT_EQ(first, next);
            EXPECT_GT(count, 0);
            next = first + count;
        }
        EXPECT_EQ(next, h);
        Picture back;
        ASSERT_TRUE(ReadPicture(file, &back, &error)) << error;
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = back.At(x, y);
                wrong += (p[0] != Channel(x, y, 0) || p[1] != Channel(x, y, 1) || p[2] != Channel(x, y, 2) ||
                          p[3] != 255)
                             ? 1
                             : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngWriter, AFileThatCannotBeWrittenOrASizeOutOfRangeIsAnError) {
    TempDir dir;
    auto black = [](int, int count, uint8_t* rgb) {
        std::fill_n(rgb, static_cast<std::size_t>(count) * 4 * 3, 0);
    };
    std::string error;
    EXPECT_FALSE(WritePngRows(dir.path() / "no" / "such" / "folder.png", 4, 4, black, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(WritePngRows(dir.path() / "empty.png", 0, 4, black, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "empty.png"));
}

}  // namespace
}  // namespace qs::test
