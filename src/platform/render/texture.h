#pragma once
// Texture: a decoded picture in memory (8-bit RGBA, rows from the top), shared read-only between whoever
// holds it: the cross-promotion manager, the views that show it and the image store the painter reads.

#include <cstdint>
#include <memory>
#include <vector>

namespace qs {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace qs
