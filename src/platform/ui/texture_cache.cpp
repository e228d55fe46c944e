#include "platform/ui/texture_cache.h"

#include "platform/desktop/gl.h"
#include "platform/log.h"
#include "platform/ui/sprite_file.h"

namespace qs {

TextureCache::~TextureCache() {
    for (auto& [name, t] : m_textures) {
        if (t.id != 0) {
            glDeleteTextures(1, &t.id);
        }
    }
}

const TextureCache::Texture& TextureCache::Get(const std::string& name) {
    if (auto it = m_textures.find(name); it != m_textures.end()) {
        return it->second;
    }
    Texture& t = m_textures[name];
    SpritePixels pixels;
    std::string error;
    if (!ReadSprite(m_assetsDir, name, &pixels, &error)) {
        DebugLog("Sprite \"" + name + "\": " + error + "; a plain stand-in is drawn");
        return t;
    }
    const DriverAllocationsIgnored driverWork;  // mipmaps are made by a shader the driver compiles once
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.width = pixels.width;
    t.height = pixels.height;
    return t;
}

std::size_t TextureCache::Loaded() const {
    std::size_t n = 0;
    for (const auto& [name, t] : m_textures) {
        n += t.id != 0 ? 1 : 0;
    }
    return n;
}

}  // namespace qs
