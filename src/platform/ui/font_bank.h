#pragma once
// FontBank: the widgets' two faces (DejaVu Sans for body text, DejaVu Sans Bold for titles and buttons)
// baked into Dear ImGui's font atlas at the pixel sizes the frame draws them at, so text stays sharp at
// any window size: a size the atlas lacks is drawn from the nearest baked one until the next bake (at
// most every 15 frames, so a window being resized does not bake every frame). Sizes not drawn for a
// while are dropped at the next bake; at most 24 sizes a face, none above 256 px.
//
// Each face is looked for in a search order (assetsDir/fonts/, then the system's DejaVu folders) and every
// file found is checked whole before use (font_check.h): a file cut short or damaged is passed over for
// the next one in the order, and when none will do, the game's own built-in face stands in
// (builtin_face.h). Either way one log line a face says what was passed over and what stands in.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace qs {

class FontBank {
public:
    // The font files: under assetsDir/fonts/ if there, else the system's DejaVu fonts.
    void Load(const std::filesystem::path& assetsDir);
    // The same, looking in `folders` in that order (tests).
    void LoadFrom(const std::vector<std::filesystem::path>& folders);
    // Bakes the atlas if sizes are wanted that it lacks (or it was never baked). True when it changed:
    // the caller uploads its pixels again. `frame` counts frames, for dropping stale sizes.
    bool Bake(ImFontAtlas& atlas, long frame);
    // The font to draw text `pixels` high in, and the size to pass with it. Notes the size as wanted.
    ImFont* Get(bool bold, float pixels, long frame);
    // The developer overlay's font (body face, 16 px).
    ImFont* Overlay() const { return m_overlay; }
    // Whether the face came from a font file (false: the built-in face stands in for it).
    bool HasFace(bool bold) const { return m_fromFile[bold ? 1 : 0]; }
    // Sizes baked now, per face.
    std::vector<int> BakedSizes(bool bold) const;

    // The baked size that a wanted size is drawn from (whole pixels, coarser steps for large text).
    static int Quantise(float pixels);

private:
    std::vector<unsigned char> m_faces[2];  // TTF bytes: body, bold (checked, or the built-in face)
    bool m_fromFile[2] = {false, false};
    std::map<int, ImFont*> m_baked[2];  // pixel size -> font, in the atlas now
    std::map<int, long> m_lastUsed[2];  // pixel size -> frame last drawn in
    std::set<int> m_wanted[2];          // sizes asked for that are not baked
    ImFont* m_overlay = nullptr;
    bool m_everBaked = false;
    long m_lastBake = 0;  // the frame of the last bake
};

}  // namespace qs
