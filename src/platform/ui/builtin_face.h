#pragma once
// The game's own stand-in face: when no font file in the search order can be used, the widgets draw
// their text in this one, built here in code. Its glyphs are drawn in builtin_face.cpp as 5 x 9 pixel
// pictures (seven rows above the baseline, two below) of the printable ASCII characters, and written out
// as a TrueType file with each row of lit pixels one square-cornered contour: 1000 units to the em, 100
// to a pixel, an advance of 6 pixels (7 bold, where every pixel is doubled to the right).

#include <vector>

namespace qs {

// The TrueType bytes of the stand-in face, regular or bold; made once and kept.
const std::vector<unsigned char>& BuiltInFace(bool bold);

}  // namespace qs
