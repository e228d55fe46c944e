#pragma once
// The check a TrueType file passes before the widgets' font baker may read it. The baker (stb_truetype,
// through Dear ImGui's font atlas) trusts every offset and count in the file: a file cut short or
// damaged after a valid start makes it read outside the file, loop through a glyph made of itself, assert
// on a form it does not know, or ask for a glyph picture of gigabytes. So every read the baker makes for
// the characters the atlas bakes (U+0020 to U+00FF) is made here first, each bounds-checked against the
// table it belongs to, in the same order and with the same arithmetic:
//
//   - the table directory, and the tables the baker needs (cmap, head, hhea, hmtx, loca, glyf, maxp),
//     each inside the file; only outlines in "glyf" (no CFF, no collection);
//   - the character map the baker picks (the last Unicode one), looked up for each character exactly as
//     the baker looks it up (formats 0, 4, 6, 12 and 13; any other is refused);
//   - for each glyph found: its horizontal metrics, its place in "loca" and "glyf", its header, its
//     outline (contours, flags, coordinates) or its components (each a known form, at most 8 deep and
//     never itself), with every point inside the glyph's box, the box no larger than twice the line height,
//     and at most 16384 points in all;
//   - a line height (ascent less descent) of at least 16 units, and a glyph for every printable ASCII
//     character, so that the game's text can be drawn at all.

#include <string>
#include <vector>

namespace qs {

// Whether `bytes` is a TrueType file the font baker can take safely (above). False with *why, a short
// reason such as "the table 'glyf' runs past the end of the file", otherwise.
bool CheckTrueTypeFace(const std::vector<unsigned char>& bytes, std::string* why);

}  // namespace qs
