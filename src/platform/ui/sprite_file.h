#pragma once
// Sprite pictures: the naming rule and the reading of their files.
//
// A sprite is named by a bare name of lower-case letters, digits, '-' and '_' (at most 64, starting with a
// letter or digit), with no folder and no extension: "coin" is the file assets/textures/coin.png. The
// files are PNGs of at most 4096 x 4096 pixels and 16 MiB.

#include <filesystem>
#include <string>
#include <vector>

namespace qs {

struct SpritePixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // top row first, 4 bytes a pixel, straight alpha
};

// Whether `name` follows the naming rule; *why says what is wrong when it does not.
bool IsSpriteName(const std::string& name, std::string* why);

// Reads assetsDir/textures/<name>.png. False with *error (naming the file) when the name breaks the rule,
// the file is missing or unreadable, too large, or not a PNG.
bool ReadSprite(const std::filesystem::path& assetsDir, const std::string& name, SpritePixels* out,
                std::string* error);

}  // namespace qs
