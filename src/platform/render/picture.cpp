/*
 * Loads a picture file whole into memory and decodes it to four-channel rows. The output picture
 * is written only after decoding succeeds, so a failed read leaves it as it was.
 */
#include "platform/render/picture.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>

namespace qs {

bool ReadPicture(const std::filesystem::path& file, Picture* out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file.string();
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    constexpr int kMaxSide = 8192;
    int w = 0;
    int h = 0;
    int channels = 0;
    if (bytes.empty() ||
        stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) == 0) {
        *error = file.string() + " is not a picture";
        return false;
    }
    // These sizes come from the header alone, so an 8193-pixel side is refused before memory is
    // taken for its pixels.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        *error = file.string() + " is too big a picture";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; channels still receives the file's own
    // count.
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        *error = file.string() + ": " + stbi_failure_reason();
        return false;
    }
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace qs
