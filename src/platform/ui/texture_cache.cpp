/*
 * Turns sprite names into GL textures and decides when they are deleted. Get sends names with the
 * runtime prefix to GetRuntime, which follows the versions in the image store, and finds the
 * others in m_textures, reading the file on the first request. Prune sets m_now, the clock that
 * Get stamps on file sprites, so idle times are only as fine as the calls to Prune. Both maps own
 * their GL names, and the destructor deletes those still held, so it needs the GL context too.
 */
#include "platform/ui/texture_cache.h"

#include "platform/desktop/gl.h"
#include "platform/log.h"
#include "platform/render/image_store.h"
#include "platform/ui/sprite_file.h"

namespace qs {

namespace {

void Upload(unsigned id, int width, int height, const unsigned char* rgba) {
    const DriverAllocationsIgnored driverWork;  // mipmaps are made by a shader the driver compiles once
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Has to follow the upload of the full-size level, from which the smaller ones are made; the
    // minifying filter set below reads them.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Filtered within the nearest of its sizes: a sprite is shown at a size of its own, so blending two
    // sizes looks the same, and it costs a software renderer twice the lookups on every pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto* textures : {&m_textures, &m_runtime}) {
        for (auto& [name, t] : *textures) {
            if (t.id != 0) {
                glDeleteTextures(1, &t.id);
            }
        }
    }
}

const TextureCache::Texture& TextureCache::Get(const std::string& name, const ImageStore& runtime) {
    if (name.rfind(kRuntimeSpritePrefix, 0) == 0) {
        return GetRuntime(name, runtime);
    }
    if (auto it = m_textures.find(name); it != m_textures.end()) {
        it->second.lastDrawn = m_now;
        return it->second;
    }
    // The entry is made before the file is read, so a failed read leaves one with id 0. The next
    // Get finds it above and neither reads nor logs again.
    Texture& t = m_textures[name];
    t.lastDrawn = m_now;
    SpritePixels pixels;
    std::string error;
    if (!ReadSprite(m_assetsDir, name, &pixels, &error)) {
        DebugLog("Sprite \"" + name + "\": " + error + "; a plain stand-in is drawn");
        return t;
    }
    glGenTextures(1, &t.id);
    Upload(t.id, pixels.width, pixels.height, pixels.rgba.data());
    t.width = pixels.width;
    t.height = pixels.height;
    return t;
}

const TextureCache::Texture& TextureCache::GetRuntime(const std::string& name, const ImageStore& runtime) {
    static const Texture kNone;
    const RuntimeSprite* sprite = runtime.Find(name);
    // The upload reads width x height x 4 bytes, so a shorter buffer is turned away: a 2 x 2
    // picture needs 16. The factors are cast first so that the product is not worked out in int.
    if (sprite == nullptr || !sprite->texture || sprite->texture->width <= 0 ||
        sprite->texture->height <= 0 ||
        sprite->texture->rgba.size() < static_cast<std::size_t>(sprite->texture->width) *
                                           static_cast<std::size_t>(sprite->texture->height) * 4) {
        return kNone;
    }
    Texture& t = m_runtime[name];
    // A changed version is uploaded into the same GL name, which may take a new size.
    if (t.id != 0 && t.version == sprite->version) {
        return t;
    }
    const TexturePtr& picture = sprite->texture;
    if (t.id == 0) {
        glGenTextures(1, &t.id);
    }
    Upload(t.id, picture->width, picture->height, picture->rgba.data());
    t.width = picture->width;
    t.height = picture->height;
    t.version = sprite->version;
    // The sprite's rectangle, or the whole picture when it gives none.
    const float w = static_cast<float>(picture->width);
    const float h = static_cast<float>(picture->height);
    if (sprite->rectWidth > 0.0f && sprite->rectHeight > 0.0f) {
        // Pixels become shares of the picture: a rectangle at x 64, 64 wide, in a picture 256 wide
        // gives u0 0.25 and u1 0.5.
        t.u0 = sprite->rectX / w;
        t.u1 = (sprite->rectX + sprite->rectWidth) / w;
        t.v0 = sprite->rectY / h;
        t.v1 = (sprite->rectY + sprite->rectHeight) / h;
    } else {
        // Set back by hand, since the entry may still hold the rectangle of an earlier version.
        t.u0 = t.v0 = 0.0f;
        t.u1 = t.v1 = 1.0f;
    }
    return t;
}

void TextureCache::Prune(const ImageStore& runtime, double now) {
    m_now = now;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // One that could not be read stays (without a texture), so that it is logged only once.
        if (it->second.id != 0 && now - it->second.lastDrawn > kIdleSeconds) {
            // The GL name lives in the entry, so it is deleted before the erase. The comparison is
            // strict: a sprite last drawn at 5.0 stays at 15.0 and goes at the first later call.
            glDeleteTextures(1, &it->second.id);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_runtime.begin(); it != m_runtime.end();) {
        if (runtime.Find(it->first) == nullptr) {
            if (it->second.id != 0) {
                glDeleteTextures(1, &it->second.id);
            }
            it = m_runtime.erase(it);
        } else {
            ++it;
        }
    }
}

// Counts file sprites that have a texture; failed reads and runtime pictures are left out.
std::size_t TextureCache::Loaded() const {
    std::size_t n = 0;
    for (const auto& [name, t] : m_textures) {
        n += t.id != 0 ? 1 : 0;
    }
    return n;
}

}  // namespace qs
