/*
 * Produces image files as bytes in memory, without touching the disk. The complete pictures run a
 * colour gradient through the stb encoders, which hand their output to a callback that collects
 * it. The header-only PNG is put together by hand from length-prefixed, checksummed chunks, so it
 * can declare a size for which no pixels exist.
 */
#include "support/test_pictures.h"

#include <stb/stb_image_write.h>

namespace qs::test {

namespace {

// The encoder may deliver a file in several pieces, so each call adds to the end of the vector
// passed as context.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::vector<std::uint8_t> Pixels(int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Scales the column to 0..255 across the picture; a width of 1 divides by 1 instead of
            // 0.
            p[0] = static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            p[2] = 160;
        }
    }
    return rgb;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial goes in just for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void Be32(std::vector<std::uint8_t>* out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// The length counts the data alone, while the checksum covers the four kind letters and the data.
void Chunk(std::vector<std::uint8_t>* out, const char* kind, const std::vector<std::uint8_t>& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(kind, kind + 4);
    body.insert(body.end(), data.begin(), data.end());
    out->insert(out->end(), body.begin(), body.end());
    Be32(out, Crc32(body.data(), body.size()));
}

}  // namespace

std::vector<std::uint8_t> MakePng(int width, int height) {
    std::vector<std::uint8_t> out;
    const auto rgb = Pixels(width, height);
    stbi_write_png_to_func(&Append, &out, width, height, 3, rgb.data(), width * 3);
    return out;
}

std::vector<std::uint8_t> MakeJpeg(int width, int height) {
    std::vector<std::uint8_t> out;
    const auto rgb = Pixels(width, height);
    stbi_write_jpg_to_func(&Append, &out, width, height, 3, rgb.data(), 90);
    return out;
}

std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Be32(&header, width);
    Be32(&header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    Chunk(&out, "IHDR", header);
    Chunk(&out, "IDAT", {0x78, 0x9C, 0x01, 0x02});
    return out;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0xA5 gives "a5".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace qs::test
