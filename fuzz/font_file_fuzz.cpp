// Fuzz target: a font file, as the widgets' font bank takes one. The file goes through the check
// (platform/ui/font_check.h); a file it passes is read by the font baker, stb_truetype, exactly as Dear
// ImGui's atlas reads it (the font's start, its metrics, the glyph of each character from U+0020 to
// U+00FF with its metrics, box and outline, drawn at the smallest, a usual and the largest size the bank
// bakes). The baker is built here from its source, with this build's sanitizers, so a read outside the
// file, an assertion or an endless walk in it is a finding. Promises checked:
//   - a file the check passes starts as a font the baker takes;
//   - no glyph of it needs a picture larger than 4096 x 4096 pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/ui/font_check.h"

// The baker's own copy for this target, kept to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

using qs::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    std::string why;
    if (!qs::CheckTrueTypeFace(bytes, &why)) {
        Expect(!why.empty(), "a refused font says why");
        return 0;
    }
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    Expect(offset == 0 && stbtt_InitFont(&info, bytes.data(), offset) != 0,
           "a checked font starts as a font");
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    for (const float pixels : {6.0f, 24.0f, 256.0f}) {
        const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
        for (int c = 0x20; c <= 0xFF; ++c) {
            const int glyph = stbtt_FindGlyphIndex(&info, c);
            if (glyph == 0) {
                continue;
            }
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
            int x0 = 0;
            int y0 = 0;
            int x1 = 0;
            int y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
            const long w = x1 - x0;
            const long h = y1 - y0;
            if (w <= 0 || h <= 0) {
                continue;
            }
            Expect(w <= 4096 && h <= 4096, "a glyph's picture stays within 4096 pixels a side");
            std::vector<unsigned char> picture(static_cast<std::size_t>(w * h));
            stbtt_MakeGlyphBitmapSubpixel(&info, picture.data(), static_cast<int>(w), static_cast<int>(h),
                                          static_cast<int>(w), scale, scale, 0.0f, 0.0f, glyph);
        }
    }
    return 0;
}
