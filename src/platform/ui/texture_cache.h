#pragma once
// TextureCache: the sprites as GL textures, read once each (sprite_file.h). A sprite that cannot be read
// is logged once and has no texture: the painter draws a plain stand-in in the image's colour.

#include <filesystem>
#include <map>
#include <string>

namespace qs {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void SetAssetsDir(const std::filesystem::path& assetsDir) { m_assetsDir = assetsDir; }
    struct Texture {
        unsigned id = 0;  // GL texture name; 0 when the sprite could not be read
        int width = 0;
        int height = 0;
    };
    // Needs the current GL context.
    const Texture& Get(const std::string& name);
    std::size_t Loaded() const;

private:
    std::filesystem::path m_assetsDir;
    std::map<std::string, Texture> m_textures;
};

}  // namespace qs
