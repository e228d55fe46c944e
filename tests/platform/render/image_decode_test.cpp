// Pictures from outside: the format read from the signature, the size from the header and checked
// before decoding, broken data refused; and the image store the painter reads them from.

#include <gtest/gtest.h>

#include "platform/render/image_decode.h"
#include "platform/render/image_store.h"
#include "support/test_pictures.h"

namespace qs::test {
namespace {

TEST(ImageDecodeTest, PngAndJpegAreDecodedToRgba) {
    for (const auto& [name, bytes, format] : {std::tuple{"png", MakePng(33, 17), ImageFormat::Png},
                                              std::tuple{"jpeg", MakeJpeg(33, 17), ImageFormat::Jpeg}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SniffImageFormat(bytes.data(), bytes.size()), format);
        std::string error;
        TexturePtr t = DecodeImage(bytes.data(), bytes.size(), ImageLimits{}, &error);
        ASSERT_NE(t, nullptr) << error;
        EXPECT_EQ(t->width, 33);
        EXPECT_EQ(t->height, 17);
        // Four bytes a pixel with no padding between rows: 33 * 17 * 4 = 2244. The index sums
        // below rely on this.
        ASSERT_EQ(t->rgba.size(), 33u * 17u * 4u);
        EXPECT_EQ(t->rgba[3], 255) << "opaque alpha added";
        // Row 16, column 32 is the last pixel and + 1 its green channel. The check is a threshold,
        // not an exact value, because JPEG is lossy.
        EXPECT_GT(t->rgba[(16 * 33 + 32) * 4 + 1], 200) << "rows run from the top: the last row is green";
    }
}

TEST(ImageDecodeTest, SizeIsCheckedFromTheHeaderBeforeDecoding) {
    // The first number bounds each side, the second the pixel count, and both are inclusive: 100 x
    // 50 is exactly 5000 and passes, 71 x 71 is 5041 and fails, 70 x 71 is 4970 and passes. 101 x
    // 10 has few pixels but too long a side.
    const ImageLimits limits{100, 5000};
    struct Case {
        std::uint32_t w, h;
        bool taken;
    } cases[] = {{100, 50, true}, {101, 10, false},       {10, 101, false},       {71, 71, false},
                 {70, 71, true},  {0x7FFFFFFF, 1, false}, {100000, 100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const auto header = PngHeaderOnly(c.w, c.h);
        int w = 0;
        int h = 0;
        std::string error;
        EXPECT_EQ(CheckImage(header.data(), header.size(), limits, &w, &h, &error), c.taken) << error;
        // A refused size must be refused by DecodeImage as well, so a caller that skips CheckImage
        // is still held to the limits.
        if (!c.taken) {
            EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
            EXPECT_EQ(DecodeImage(header.data(), header.size(), limits, &error), nullptr);
        }
    }
}

TEST(ImageDecodeTest, BrokenOrForeignBytesGiveNoTexture) {
    const auto png = MakePng(40, 40);
    const auto jpeg = MakeJpeg(40, 40);
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const std::vector<std::uint8_t> text = {'<', '?', 'x', 'm', 'l'};
    // The cuts end at different stages. 60 bytes hold PNG's 8-byte signature and its 25-byte
    // header chunk and break off after them, 8 bytes hold the signature alone, and 3 bytes are
    // only the start of a JPEG.
    const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 60);
    const std::vector<std::uint8_t> signatureOnly(png.begin(), png.begin() + 8);
    const std::vector<std::uint8_t> jpegStart(jpeg.begin(), jpeg.begin() + 3);
    for (const auto* bytes : {&gif, &text, &truncated, &signatureOnly, &jpegStart}) {
        // Declared inside the loop, so each input has to set its own message and cannot pass on
        // the previous one's.
        std::string error;
        EXPECT_EQ(DecodeImage(bytes->data(), bytes->size(), ImageLimits{}, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_EQ(DecodeImage(nullptr, 0, ImageLimits{}, &error), nullptr);
}

TEST(ImageStoreTest, EntriesAreNamedAsSpritesAndVersionedOnEveryChange) {
    ImageStore store;
    // 4 x 2 pixels of four bytes each need the 32 bytes given here.
    auto texture = std::make_shared<Texture>(Texture{4, 2, std::vector<std::uint8_t>(32, 7)});
    const std::string sprite = store.Put("cp-popup-1", ImageStore::WholeTexture(texture));
    EXPECT_EQ(sprite, "runtime:cp-popup-1");
    const RuntimeSprite* entry = store.Find(sprite);
    ASSERT_NE(entry, nullptr);
    // Find takes the name with or without the "runtime:" prefix and gives the same entry.
    EXPECT_EQ(store.Find("cp-popup-1"), entry);
    EXPECT_EQ(entry->rectWidth, 4);
    EXPECT_EQ(entry->rectHeight, 2);
    EXPECT_EQ(entry->pivotX, 0.5f);
    // Copied before the second Put, because `entry` may refer to what that call replaces.
    const auto first = entry->version;
    // The very same texture is put again: the version rises on each Put, without a comparison of
    // the contents.
    store.Put("cp-popup-1", ImageStore::WholeTexture(texture));
    EXPECT_GT(store.Find(sprite)->version, first) << "a painter uploads again";
    EXPECT_EQ(store.Find("runtime:other"), nullptr);
    EXPECT_EQ(store.Put("cp-popup-1", ImageStore::WholeTexture(nullptr)), "") << "no texture removes it";
    EXPECT_EQ(store.Find(sprite), nullptr);
}

}  // namespace
}  // namespace qs::test
