/*
 * Recognises PNG and JPEG bytes by their signature, measures the picture from its header and
 * decodes it to four-channel pixels. DecodeImage goes through CheckImage first, so a picture over
 * the limits is refused before the decoder makes room for its pixels. CheckImage in turn relies on
 * the signature test and writes width and height only on success. Each refusal sets *error, so
 * callers must pass a valid pointer.
 */
#include "platform/render/image_decode.h"

#include <climits>
#include <cstring>

#include <stb/stb_image.h>

namespace qs {

ImageFormat SniffImageFormat(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0) {
        return ImageFormat::Png;
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return ImageFormat::Jpeg;
    }
    return ImageFormat::Unknown;
}

bool CheckImage(const std::uint8_t* data, std::size_t size, const ImageLimits& limits, int* width,
                int* height, std::string* error) {
    if (SniffImageFormat(data, size) == ImageFormat::Unknown) {
        *error = "not a PNG or JPEG picture";
        return false;
    }
    // stb_image takes the length as an int, so a larger size would be mangled by the casts below.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        *error = "the picture's file is too big";
        return false;
    }
    // The side tests run first and so keep the 64-bit product small. With the default limits 4096
    // x 1024 is exactly 4194304 pixels and passes, while 4096 x 1025 does not.
    const auto limit = [&](std::int64_t w, std::int64_t h) {
        if (w <= limits.maxSide && h <= limits.maxSide && w * h <= limits.maxPixels) {
            return true;
        }
        *error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                 " pixels, over the limit of " + std::to_string(limits.maxSide) + " a side and " +
                 std::to_string(limits.maxPixels) + " in all";
        return false;
    };
    // A PNG's size is in its first chunk: read it here, so that any size a header can declare is named.
    if (SniffImageFormat(data, size) == ImageFormat::Png && size >= 24 &&
        std::memcmp(data + 12, "IHDR", 4) == 0) {
        // Widening before the shift keeps a top byte of 0x80 or more positive. Bytes 00 00 10 00
        // give 4096.
        const auto be32 = [&](std::size_t at) {
            return (std::int64_t{data[at]} << 24) | (std::int64_t{data[at + 1]} << 16) |
                   (std::int64_t{data[at + 2]} << 8) | std::int64_t{data[at + 3]};
        };
        if (!limit(be32(16), be32(20))) {
            return false;
        }
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) == 0 || w <= 0 || h <= 0) {
        *error = "the picture's header cannot be read";
        return false;
    }
    // For a JPEG this is the only limit check.
    if (!limit(w, h)) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

TexturePtr DecodeImage(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                       std::string* error) {
    int w = 0;
    int h = 0;
    if (!CheckImage(data, size, limits, &w, &h, error)) {
        return nullptr;
    }
    int dw = 0;
    int dh = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &dw, &dh, &channels, 4);
    if (pixels == nullptr) {
        const char* why = stbi_failure_reason();
        *error = std::string("the picture cannot be decoded: ") + (why != nullptr ? why : "broken data");
        return nullptr;
    }
    // The copy below reads w * h * 4 bytes, so a decoded size that differs from the checked one
    // could run past the buffer.
    if (dw != w || dh != h) {
        stbi_image_free(pixels);
        *error = "the picture's size changed while it was decoded";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = w;
    texture->height = h;
    texture->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return texture;
}

}  // namespace qs
