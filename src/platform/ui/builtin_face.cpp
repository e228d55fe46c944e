#include "platform/ui/builtin_face.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace qs {

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 9;    // rows 0 to 6 stand on the baseline, 7 and 8 hang below it
constexpr int kUnit = 100;  // font units to a pixel
constexpr int kUnitsPerEm = 1000;
constexpr int kAscent = 8 * kUnit;  // seven rows and a row of space above
constexpr int kDescent = -2 * kUnit;
constexpr char kFirst = ' ';
constexpr char kLast = '~';

// The printable ASCII characters from ' ' to '~', each nine rows of five pixels ('#' lit) from the top;
// rows not written are empty.
constexpr std::array<const char*, kLast - kFirst + 1> kGlyphs = {
    "",                                                       // space
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",              // !
    ".#.#. .#.#.",                                            // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",              // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",              // $
    "##... ##..# ...#. ..#.. .#... #..## ...##",              // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",              // &
    "..#.. ..#..",                                            // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",              // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",              // )
    "..... ..#.. #.#.# .###. #.#.# ..#..",                    // *
    "..... ..#.. ..#.. ##### ..#.. ..#..",                    // +
    "..... ..... ..... ..... ..... ..#.. ..#.. .#...",        // ,
    "..... ..... ..... #####",                                // -
    "..... ..... ..... ..... ..... ..... ..#..",              // .
    "....# ...#. ...#. ..#.. .#... .#... #....",              // /
    ".###. #...# #..## #.#.# ##..# #...# .###.",              // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",              // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",              // 2
    "####. ....# ....# .###. ....# ....# ####.",              // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",              // 4
    "##### #.... ####. ....# ....# #...# .###.",              // 5
    ".###. #.... #.... ####. #...# #...# .###.",              // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",              // 7
    ".###. #...# #...# .###. #...# #...# .###.",              // 8
    ".###. #...# #...# .#### ....# ....# .###.",              // 9
    "..... ..... ..#.. ..... ..... ..#..",                    // :
    "..... ..... ..#.. ..... ..... ..#.. ..#.. .#...",        // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",              // <
    "..... ..... ##### ..... #####",                          // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",              // >
    ".###. #...# ....# ...#. ..#.. ..... ..#..",              // ?
    ".###. #...# #.### #.#.# #.### #.... .###.",              // @
    ".###. #...# #...# ##### #...# #...# #...#",              // A
    "####. #...# #...# ####. #...# #...# ####.",              // B
    ".###. #...# #.... #.... #.... #...# .###.",              // C
    "####. #...# #...# #...# #...# #...# ####.",              // D
    "##### #.... #.... ####. #.... #.... #####",              // E
    "##### #.... #.... ####. #.... #.... #....",              // F
    ".###. #...# #.... #.### #...# #...# .####",              // G
    "#...# #...# #...# ##### #...# #...# #...#",              // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",              // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",              // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",              // K
    "#.... #.... #.... #.... #.... #.... #####",              // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",              // M
    "#...# ##..# #.#.# #..## #...# #...# #...#",              // N
    ".###. #...# #...# #...# #...# #...# .###.",              // O
    "####. #...# #...# ####. #.... #.... #....",              // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",              // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",              // R
    ".#### #.... #.... .###. ....# ....# ####.",              // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",              // T
    "#...# #...# #...# #...# #...# #...# .###.",              // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",              // V
    "#...# #...# #...# #.#.# #.#.# ##.## #...#",              // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",              // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",              // Y
    "##### ....# ...#. ..#.. .#... #.... #####",              // Z
    ".###. .#... .#... .#... .#... .#... .###.",              // [
    "#.... .#... .#... ..#.. ...#. ...#. ....#",              // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###.",              // ]
    "..#.. .#.#. #...#",                                      // ^
    "..... ..... ..... ..... ..... ..... ..... #####",        // _
    ".#... ..#..",                                            // `
    "..... ..... .###. ....# .#### #...# .####",              // a
    "#.... #.... ####. #...# #...# #...# ####.",              // b
    "..... ..... .###. #.... #.... #.... .###.",              // c
    "....# ....# .#### #...# #...# #...# .####",              // d
    "..... ..... .###. #...# ##### #.... .###.",              // e
    "..##. .#... .#... ###.. .#... .#... .#...",              // f
    "..... ..... .#### #...# #...# .#### ....# ....# .###.",  // g
    "#.... #.... ####. #...# #...# #...# #...#",              // h
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",              // i
    "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",  // j
    "#.... #.... #..#. #.#.. ##... #.#.. #..#.",              // k
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",              // l
    "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#",              // m
    "..... ..... ####. #...# #...# #...# #...#",              // n
    "..... ..... .###. #...# #...# #...# .###.",              // o
    "..... ..... ####. #...# #...# ####. #.... #.... #....",  // p
    "..... ..... .#### #...# #...# .#### ....# ....# ....#",  // q
    "..... ..... #.##. ##..# #.... #.... #....",              // r
    "..... ..... .#### #.... .###. ....# ####.",              // s
    ".#... .#... ###.. .#... .#... .#..# ..##.",              // t
    "..... ..... #...# #...# #...# #...# .####",              // u
    "..... ..... #...# #...# #...# .#.#. ..#..",              // v
    "..... ..... #...# #...# #.#.# #.#.# .#.#.",              // w
    "..... ..... #...# .#.#. ..#.. .#.#. #...#",              // x
    "..... ..... #...# #...# #...# .#### ....# ....# .###.",  // y
    "..... ..... ##### ...#. ..#.. .#... #####",              // z
    "...## ..#.. ..#.. ##... ..#.. ..#.. ...##",              // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",        // |
    "##... ..#.. ..#.. ...## ..#.. ..#.. ##...",              // }
    "..... ..... .#... #.#.# ...#.",                          // ~
};

// A glyph's lit pixels, row by row from the top: bit c is column c. Bold doubles each pixel rightwards.
std::array<uint32_t, kRows> Pixels(const char* picture, bool bold) {
    std::array<uint32_t, kRows> rows{};
    const std::string text = picture;
    int row = 0;
    int column = 0;
    for (const char ch : text) {
        if (ch == ' ') {
            ++row;
            column = 0;
            continue;
        }
        if (row < kRows && column < kColumns && ch == '#') {
            rows[static_cast<std::size_t>(row)] |= 1u << column;
        }
        ++column;
    }
    if (bold) {
        for (uint32_t& r : rows) {
            r |= r << 1;
        }
    }
    return rows;
}

class Bytes {
public:
    void U8(uint32_t v) { m_b.push_back(static_cast<unsigned char>(v)); }
    void U16(uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void S16(int32_t v) { U16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
    void U32(uint32_t v) {
        U16(v >> 16);
        U16(v);
    }
    void Append(const std::vector<unsigned char>& more) { m_b.insert(m_b.end(), more.begin(), more.end()); }
    void PadTo4() {
        while (m_b.size() % 4 != 0) {
            U8(0);
        }
    }
    std::size_t size() const { return m_b.size(); }
    std::vector<unsigned char>& bytes() { return m_b; }

private:
    std::vector<unsigned char> m_b;
};

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One glyph's outline: a clockwise rectangle for each run of lit pixels in a row. Empty for no pixels.
std::vector<unsigned char> Outline(const std::array<uint32_t, kRows>& rows, Box* box) {
    std::vector<std::array<int, 4>> rects;  // x0, y0, x1, y1 in units
    for (int r = 0; r < kRows; ++r) {
        const uint32_t bits = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < kColumns + 1;) {
            if ((bits & (1u << c)) == 0) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < kColumns + 1 && (bits & (1u << c)) != 0) {
                ++c;
            }
            // Half a pixel of space on the left; row r's top at 7 - r pixels above the baseline.
            rects.push_back(
                {kUnit / 2 + start * kUnit, (6 - r) * kUnit, kUnit / 2 + c * kUnit, (7 - r) * kUnit});
        }
    }
    Bytes out;
    if (rects.empty()) {
        return {};
    }
    *box = Box{rects[0][0], rects[0][1], rects[0][2], rects[0][3]};
    for (const auto& q : rects) {
        box->x0 = std::min(box->x0, q[0]);
        box->y0 = std::min(box->y0, q[1]);
        box->x1 = std::max(box->x1, q[2]);
        box->y1 = std::max(box->y1, q[3]);
    }
    out.S16(static_cast<int32_t>(rects.size()));
    out.S16(box->x0);
    out.S16(box->y0);
    out.S16(box->x1);
    out.S16(box->y1);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        out.U16(static_cast<uint32_t>(i * 4 + 3));
    }
    out.U16(0);  // no instructions
    for (std::size_t i = 0; i < rects.size() * 4; ++i) {
        out.U8(0x01);  // on the curve, both coordinates as 16-bit steps
    }
    // Clockwise with y up: lower left, upper left, upper right, lower right.
    std::vector<std::array<int, 2>> points;
    for (const auto& q : rects) {
        points.push_back({q[0], q[1]});
        points.push_back({q[0], q[3]});
        points.push_back({q[2], q[3]});
        points.push_back({q[2], q[1]});
    }
    for (int axis = 0; axis < 2; ++axis) {
        int at = 0;
        for (const auto& p : points) {
            out.S16(p[static_cast<std::size_t>(axis)] - at);
            at = p[static_cast<std::size_t>(axis)];
        }
    }
    return out.bytes();
}

uint32_t CheckSum(const std::vector<unsigned char>& table) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            word = (word << 8) | (i + k < table.size() ? table[i + k] : 0);
        }
        sum += word;
    }
    return sum;
}

std::vector<unsigned char> Build(bool bold) {
    const int advance = (bold ? 7 : 6) * kUnit;
    const int glyphs = 1 + static_cast<int>(kGlyphs.size());  // .notdef first
    // glyf and loca. The .notdef glyph is a hollow box.
    Bytes glyf;
    Bytes loca;
    Box all{0, kDescent, advance, kAscent};
    std::vector<int> leftBearings;
    const auto addGlyph = [&](const std::vector<unsigned char>& outline, const Box& box) {
        loca.U32(static_cast<uint32_t>(glyf.size()));
        glyf.Append(outline);
        glyf.PadTo4();
        leftBearings.push_back(outline.empty() ? 0 : box.x0);
    };
    {
        std::array<uint32_t, kRows> hollow{};
        hollow[0] = 0x1F;
        for (int r = 1; r < 6; ++r) {
            hollow[static_cast<std::size_t>(r)] = 0x11;
        }
        hollow[6] = 0x1F;
        Box box;
        addGlyph(Outline(hollow, &box), box);
    }
    for (const char* picture : kGlyphs) {
        Box box;
        const std::vector<unsigned char> outline = Outline(Pixels(picture, bold), &box);
        addGlyph(outline, box);
    }
    loca.U32(static_cast<uint32_t>(glyf.size()));

    Bytes head;
    head.U32(0x00010000);  // version
    head.U32(0x00010000);  // font revision
    head.U32(0);           // checksum adjustment (left 0)
    head.U32(0x5F0F3CF5);  // magic
    head.U16(0x000B);      // flags: baseline at 0, left side bearing at 0, integer scaling
    head.U16(kUnitsPerEm);
    for (int i = 0; i < 4; ++i) {
        head.U32(0);  // created, modified
    }
    head.S16(all.x0);
    head.S16(all.y0);
    head.S16(all.x1);
    head.S16(all.y1);
    head.U16(bold ? 1 : 0);  // mac style
    head.U16(8);             // smallest readable size
    head.S16(2);             // font direction hint
    head.S16(1);             // long loca offsets
    head.S16(0);             // glyph data format

    Bytes hhea;
    hhea.U32(0x00010000);
    hhea.S16(kAscent);
    hhea.S16(kDescent);
    hhea.S16(0);  // line gap
    hhea.U16(static_cast<uint32_t>(advance));
    hhea.S16(0);        // min left side bearing
    hhea.S16(0);        // min right side bearing
    hhea.S16(advance);  // max extent
    hhea.S16(1);        // caret slope rise
    hhea.S16(0);        // caret slope run
    hhea.S16(0);        // caret offset
    for (int i = 0; i < 4; ++i) {
        hhea.S16(0);
    }
    hhea.S16(0);  // metric data format
    hhea.U16(static_cast<uint32_t>(glyphs));

    Bytes hmtx;
    for (int i = 0; i < glyphs; ++i) {
        hmtx.U16(static_cast<uint32_t>(advance));
        hmtx.S16(leftBearings[static_cast<std::size_t>(i)]);
    }

    Bytes maxp;
    maxp.U32(0x00005000);
    maxp.U16(static_cast<uint32_t>(glyphs));

    // One Unicode map of form 4: ' ' to '~' onto glyphs 1 onwards, and the closing 0xFFFF segment.
    Bytes cmap;
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);  // Windows
    cmap.U16(1);  // Unicode BMP
    cmap.U32(12);
    const int segments = 2;
    cmap.U16(4);
    cmap.U16(16 + 8 * segments);
    cmap.U16(0);             // language
    cmap.U16(2 * segments);  // segCountX2
    cmap.U16(4);             // searchRange: 2 x the largest power of two within the count
    cmap.U16(1);             // entrySelector
    cmap.U16(0);             // rangeShift
    cmap.U16(static_cast<uint32_t>(kLast));
    cmap.U16(0xFFFF);
    cmap.U16(0);  // reserved
    cmap.U16(static_cast<uint32_t>(kFirst));
    cmap.U16(0xFFFF);
    cmap.S16(1 - kFirst);  // idDelta: ' ' is glyph 1
    cmap.S16(1);
    cmap.U16(0);  // idRangeOffset
    cmap.U16(0);

    // The file: the offset table, the directory in tag order, then the tables, each on 4 bytes.
    const std::pair<const char*, std::vector<unsigned char>*> tables[] = {
        {"cmap", &cmap.bytes()}, {"glyf", &glyf.bytes()}, {"head", &head.bytes()}, {"hhea", &hhea.bytes()},
        {"hmtx", &hmtx.bytes()}, {"loca", &loca.bytes()}, {"maxp", &maxp.bytes()},
    };
    const uint32_t count = 7;
    Bytes file;
    file.U32(0x00010000);
    file.U16(count);
    file.U16(64);  // search range: 16 x the largest power of two within the count
    file.U16(2);   // entry selector
    file.U16(count * 16 - 64);
    uint32_t offset = 12 + 16 * count;
    for (const auto& [tag, bytes] : tables) {
        for (int i = 0; i < 4; ++i) {
            file.U8(static_cast<unsigned char>(tag[i]));
        }
        file.U32(CheckSum(*bytes));
        file.U32(offset);
        file.U32(static_cast<uint32_t>(bytes->size()));
        offset += static_cast<uint32_t>((bytes->size() + 3) / 4 * 4);
    }
    for (const auto& [tag, bytes] : tables) {
        file.Append(*bytes);
        file.PadTo4();
    }
    return file.bytes();
}

}  // namespace

const std::vector<unsigned char>& BuiltInFace(bool bold) {
    static const std::vector<unsigned char> regular = Build(false);
    static const std::vector<unsigned char> heavy = Build(true);
    return bold ? heavy : regular;
}

}  // namespace qs
