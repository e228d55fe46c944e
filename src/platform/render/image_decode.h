#pragma once
// Turning downloaded bytes into a Texture: PNG and JPEG only, with the size read from the header and
// checked against the caps before a single pixel is decoded.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/texture.h"

namespace qs {

struct ImageLimits {
    int maxSide = 4096;                      // widest or tallest picture taken, in pixels
    std::int64_t maxPixels = 2048LL * 2048;  // width * height at most (16 MiB of RGBA)
};

enum class ImageFormat { Unknown, Png, Jpeg };

// The format that the bytes' signature names (PNG's eight bytes, JPEG's start-of-image marker).
ImageFormat SniffImageFormat(const std::uint8_t* data, std::size_t size);

// What a header says, without decoding: false with *error for bytes that are not a PNG or JPEG, a header
// that cannot be read, or a size beyond the limits.
bool CheckImage(const std::uint8_t* data, std::size_t size, const ImageLimits& limits, int* width,
                int* height, std::string* error);

// The decoded picture, or null with *error when CheckImage refuses it or the data is broken (a truncated
// file among them).
TexturePtr DecodeImage(const std::uint8_t* data, std::size_t size, const ImageLimits& limits,
                       std::string* error);

}  // namespace qs
