#pragma once
// Pictures read back from PNG files (the driver's screenshots, the tour's pictures), for checks of what
// was drawn.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qs {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, four bytes a pixel

    // The pixel at (x, y) from the top left, as r, g, b, a.
    const uint8_t* At(int x, int y) const {
        return rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4;
    }
};

// Reads a PNG of at most 8192 x 8192 pixels. False with *error for a missing, unreadable or oversized file.
bool ReadPicture(const std::filesystem::path& file, Picture* out, std::string* error);

}  // namespace qs
