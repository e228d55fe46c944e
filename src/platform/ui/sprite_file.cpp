/*
 * Turns a sprite name into RGBA pixels through ever dearer checks: the name's spelling, the file's
 * size on disk, the PNG signature, the header's dimensions and last the full decode. The name
 * comes first because it becomes part of a path. A failure sets the error and returns before the
 * output is touched, so the caller's pixels change only on success.
 */
#include "platform/ui/sprite_file.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace qs {

namespace {
constexpr std::size_t kMaxNameLength = 64;
constexpr int kMaxSide = 4096;
constexpr std::uintmax_t kMaxBytes = 16u << 20;
}  // namespace

bool IsSpriteName(const std::string& name, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    };
    if (name.empty()) {
        return fail("an empty sprite name");
    }
    if (name.size() > kMaxNameLength) {
        return fail("a sprite name longer than 64 characters");
    }
    // The character loop would refuse the dot as well; testing here lets the message offer the
    // name to use, "coin" for "coin.png".
    if (name.size() > 4 && name.ends_with(".png")) {
        return fail("sprite names carry no extension: \"" + name.substr(0, name.size() - 4) + "\", not \"" +
                    name + "\"");
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // '-' and '_' are refused at index 0: "coin-2" passes, "-coin" does not. Dots and slashes
        // fail anywhere, so a name cannot lead to another folder.
        if (!letterOrDigit && !(i > 0 && (c == '-' || c == '_'))) {
            return fail("the sprite name \"" + name +
                        "\" is not lower-case letters, digits, '-' and '_' (no folders, no extension)");
        }
    }
    return true;
}

bool ReadSprite(const std::filesystem::path& assetsDir, const std::string& name, SpritePixels* out,
                std::string* error) {
    std::string why;
    if (!IsSpriteName(name, &why)) {
        *error = why;
        return false;
    }
    const std::filesystem::path file = assetsDir / "textures" / (name + ".png");
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec) {
        *error = "no picture " + file.string();
        return false;
    }
    if (bytes > kMaxBytes) {
        *error = file.string() + " is larger than 16 MiB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        *error = "cannot read " + file.string();
        return false;
    }
    const bool png =
        data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!png || stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &channels) == 0) {
        *error = file.string() + " is not a PNG picture";
        return false;
    }
    // Only the header has been read so far, so an oversized picture is turned away before memory
    // is taken for its pixels.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        *error = file.string() + " is " + std::to_string(w) + " x " + std::to_string(h) +
                 " pixels; at most 4096 x 4096";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds, while `channels` receives the file's own
    // count. That is why the copy below takes w * h * 4 bytes.
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &channels, 4),
        stbi_image_free);
    if (!pixels) {
        *error =
            file.string() + " cannot be decoded: " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
        return false;
    }
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels.get(),
                     pixels.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    return true;
}

}  // namespace qs
