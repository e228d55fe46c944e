#pragma once
// TextureCache: the sprites as GL textures, read once each (sprite_file.h). A sprite that cannot be read
// is logged once and has no texture: the painter draws a plain stand-in in the image's colour.
// Sprites named "runtime:NAME" are pictures the game made while running (the engine's ImageStore): they
// are uploaded when first shown and again whenever their entry changes, and let go when it goes; one
// not in the store (a download still running) has no texture and is not logged.
// A sprite file not drawn for kIdleSeconds of real time is let go (the driver keeps a copy of every
// texture: the loading scene's logo need not stay for the whole game) and read again when next shown.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace qs {

class ImageStore;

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
        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;  // the part of the texture the sprite shows
        std::uint64_t version = 0;                         // a runtime sprite's store version
        double lastDrawn = 0.0;                            // real time, seconds
    };
    // Needs the current GL context.
    const Texture& Get(const std::string& name, const ImageStore& runtime);
    static constexpr double kIdleSeconds = 10.0;

    // Lets go of runtime textures whose store entries are gone and of sprite files not drawn for
    // kIdleSeconds (once a frame; `now` in seconds of real time).
    void Prune(const ImageStore& runtime, double now);
    std::size_t Loaded() const;

private:
    const Texture& GetRuntime(const std::string& name, const ImageStore& runtime);

    std::filesystem::path m_assetsDir;
    std::map<std::string, Texture> m_textures;
    std::map<std::string, Texture> m_runtime;
    double m_now = 0.0;
};

}  // namespace qs
