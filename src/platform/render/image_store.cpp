/*
 * Keeps sprites under bare names and finds them by that name or by the prefixed form that Put
 * returns. Put without a texture acts as Remove, so a stored entry has a texture. Find points into
 * the map, and the pointer holds until that name is removed.
 */
#include "platform/render/image_store.h"

#include <string_view>

namespace qs {

RuntimeSprite ImageStore::WholeTexture(TexturePtr texture) {
    RuntimeSprite sprite;
    if (texture) {
        sprite.rectWidth = static_cast<float>(texture->width);
        sprite.rectHeight = static_cast<float>(texture->height);
    }
    sprite.texture = std::move(texture);
    return sprite;
}

std::string ImageStore::Put(const std::string& name, RuntimeSprite sprite) {
    if (!sprite.texture) {
        Remove(name);
        return "";
    }
    // One counter serves the whole store, so a name removed and put again still gets a new
    // version.
    sprite.version = m_nextVersion++;
    m_sprites[name] = std::move(sprite);
    return kRuntimeSpritePrefix + name;
}

void ImageStore::Remove(const std::string& name) {
    m_sprites.erase(name);
}

const RuntimeSprite* ImageStore::Find(const std::string& spriteOrName) const {
    std::string_view key = spriteOrName;
    const std::string_view prefix = kRuntimeSpritePrefix;
    if (key.substr(0, prefix.size()) == prefix) {
        key.remove_prefix(prefix.size());
    }
    auto it = m_sprites.find(std::string(key));
    return it == m_sprites.end() ? nullptr : &it->second;
}

}  // namespace qs
