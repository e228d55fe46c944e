#pragma once
// ImageStore: the pictures that the game makes while it runs (downloaded cross-promotion pictures), kept
// by name for the widget painter. An Image widget shows one by naming it in its `sprite` field, as
// "runtime:NAME" (kRuntimeSpritePrefix); sprites without the prefix are files under assets/textures/.
//
// Each entry holds the texture, the part of it the sprite shows (the whole picture by default) with its
// pivot, and a version that grows every time the entry changes, so that a painter caching GL textures
// knows when to upload again. The engine owns one store; everything here runs on the main loop.

#include <cstdint>
#include <map>
#include <string>

#include "platform/render/texture.h"

namespace qs {

inline constexpr const char* kRuntimeSpritePrefix = "runtime:";

struct RuntimeSprite {
    TexturePtr texture;
    float rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;  // in texture pixels
    float pivotX = 0.5f, pivotY = 0.5f;                         // 0 to 1 of the rectangle
    std::uint64_t version = 0;                                  // set by the store
};

class ImageStore {
public:
    // A sprite of the whole texture with its pivot at the centre, as the views make them.
    static RuntimeSprite WholeTexture(TexturePtr texture);

    // Puts `sprite` under `name` (without the prefix) and returns the sprite name an Image shows it by
    // ("runtime:NAME"). A null texture removes the entry instead and returns "".
    std::string Put(const std::string& name, RuntimeSprite sprite);
    void Remove(const std::string& name);
    // The entry a sprite name ("runtime:NAME") or a bare name shows; null when there is none.
    const RuntimeSprite* Find(const std::string& spriteOrName) const;
    std::size_t Size() const { return m_sprites.size(); }

private:
    std::map<std::string, RuntimeSprite> m_sprites;
    std::uint64_t m_nextVersion = 1;
};

}  // namespace qs
