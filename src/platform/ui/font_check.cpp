/*
 * Decides whether a font file's bytes can go to the atlas baker, by walking them much as the baker
 * does but testing offsets against the file and table bounds first. Control runs one way: the
 * header and table directory, then the facts the tables hold, then the characters 0x20 to 0xFF
 * through the character map into their glyphs. Facts found early (the form of 'loca', line height,
 * glyph count, glyph starts) stay in the checker and are relied on by later steps, so the order of
 * the steps matters. A glyph made of other glyphs is checked by recursion, with results kept per
 * glyph. The first failure ends the walk, and its reason reaches the caller.
 */
#include "platform/ui/font_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace qs {

namespace {

// The limit also keeps 32-bit sums of table offsets and lengths from wrapping once a table is
// known to lie in the file.
constexpr std::size_t kMaxFileBytes = 32u << 20;  // far above any face the game uses
constexpr uint32_t kFirstBaked = 0x20;            // the characters the atlas bakes
constexpr uint32_t kLastBaked = 0xFF;
constexpr int kMaxComponentDepth = 8;
constexpr int64_t kMaxPoints = 16384;               // in one glyph, components included
constexpr int kMinLineHeight = 16;                  // units
constexpr int64_t kNoSuchGlyph = int64_t(1) << 40;  // a lookup's answer beyond any glyph count

// A table's place, counted from the start of the file. FindTable accepts it only when it ends
// within the file, so end() cannot wrap.
struct Table {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t end() const { return offset + length; }
};

// The bounds of a glyph's points (with its components' points, transformed), in font units.
struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Without this flag the box would start as the point (0, 0) and take in the origin. With it, a
    // first point of (100, 200) gives a box that is just that point.
    bool empty = true;
    void Add(double x, double y) {
        if (empty) {
            x0 = x1 = x;
            y0 = y1 = y;
            empty = false;
        } else {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
};

// What is remembered of one glyph, so that a part shared by many glyphs is walked once. The height
// lets a finished glyph be tested again for nesting when it turns up deeper, without walking its
// parts again.
struct GlyphFacts {
    int state = 0;   // 0 not looked at, 1 being looked at (a component of itself), 2 done
    int height = 0;  // component levels below it
    int64_t points = 0;
    Bounds bounds;
};

// Checks one font in one call of Run. It keeps a plain pointer to the caller's bytes, so the
// vector must outlive it and stay unchanged. The reason string may be null, and must start empty
// to receive a text.
class Checker {
public:
    Checker(const std::vector<unsigned char>& bytes, std::string* why)
        : m_d(bytes.data()), m_n(bytes.size()), m_why(why) {}

    bool Run() {
        // The fixed header takes 12 bytes, so the reads of the version and table count below need
        // no test of their own.
        if (m_n < 12) {
            return Fail("the file is too short to be a font");
        }
        if (m_n > kMaxFileBytes) {
            return Fail("the file is larger than any font the game takes");
        }
        // Only these two opening marks pass. An OpenType font with 'OTTO' outlines or a 'ttcf'
        // collection is refused here, even if its tables are sound.
        const bool trueType = (m_d[0] == 0 && m_d[1] == 1 && m_d[2] == 0 && m_d[3] == 0) ||
                              (m_d[0] == 't' && m_d[1] == 'r' && m_d[2] == 'u' && m_d[3] == 'e');
        if (!trueType) {
            return Fail("it does not start as a TrueType font");
        }
        const uint32_t numTables = U16(4);
        // The directory has 16 bytes a table after the 12 of the header: 7 tables need 124 bytes.
        // The largest count, 65535, gives about 1 MB, so the sum does not overflow.
        if (numTables == 0 || 12u + 16u * numTables > m_n) {
            return Fail("its table directory runs past the end of the file");
        }
        // The seven tables are found before one is read, because the checks look across tables:
        // Loca needs the length of 'glyf', for one.
        for (const char* tag : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"}) {
            if (!FindTable(tag, numTables, &m_tables[tag])) {
                return false;
            }
        }
        // Keep this order. Loca needs the entry form from Head and the glyph count from Metrics;
        // BakedGlyphs needs what the four before it set. The && stops at the first failure, so no
        // step runs on facts that were not established.
        return Head() && Metrics() && Loca() && CharacterMap() && BakedGlyphs();
    }

private:
    // Returns false so that a caller can fail and give the reason in one statement. The first text
    // is kept, so a later, more general one cannot replace the precise cause.
    bool Fail(const std::string& text) {
        if (m_why != nullptr && m_why->empty()) {
            *m_why = text;
        }
        return false;
    }
    // Works in 64 bits, so an offset and length taken from the file cannot wrap round and seem to
    // fit.
    bool Inside(uint64_t offset, uint64_t length, const Table& t) const {
        return offset >= t.offset && offset + length <= t.end();
    }
    // Big-endian reads; the caller has checked the bytes are there.
    uint32_t U8(uint64_t at) const { return m_d[at]; }
    uint32_t U16(uint64_t at) const { return (uint32_t(m_d[at]) << 8) | m_d[at + 1]; }
    // The cast to 16 bits restores the sign: the bytes FF 38 read as 65336 and become -200.
    int32_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const {
        return (uint32_t(m_d[at]) << 24) | (uint32_t(m_d[at + 1]) << 16) | (uint32_t(m_d[at + 2]) << 8) |
               m_d[at + 3];
    }

    // The first directory entry with the tag, as the baker takes it; its offset 0 means none to the baker.
    bool FindTable(const char* tag, uint32_t numTables, Table* out) {
        for (uint32_t i = 0; i < numTables; ++i) {
            // A directory entry is 16 bytes: the tag, a checksum that is not looked at, the offset
            // at 8 and the length at 12.
            const uint64_t entry = 12u + 16u * i;
            if (m_d[entry] == uint8_t(tag[0]) && m_d[entry + 1] == uint8_t(tag[1]) &&
                m_d[entry + 2] == uint8_t(tag[2]) && m_d[entry + 3] == uint8_t(tag[3])) {
                out->offset = U32(entry + 8);
                out->length = U32(entry + 12);
                if (out->offset == 0) {
                    return Fail(std::string("the table '") + tag + "' is missing");
                }
                // The sum needs 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in
                // 32 bits and pass.
                if (uint64_t(out->offset) + out->length > m_n) {
                    return Fail(std::string("the table '") + tag + "' runs past the end of the file");
                }
                return true;
            }
        }
        return Fail(std::string("the table '") + tag + "' is missing");
    }

    bool Head() {
        const Table& head = m_tables["head"];
        if (head.length < 54) {
            return Fail("the table 'head' is too short");
        }
        // 0 means 'loca' holds 16-bit halved offsets, 1 means full 32-bit ones. Loca picks its
        // entry size by this.
        m_longLoca = U16(head.offset + 50);
        if (m_longLoca > 1) {
            return Fail("the table 'head' names no known form of 'loca'");
        }
        return true;
    }

    bool Metrics() {
        const Table& hhea = m_tables["hhea"];
        if (hhea.length < 36) {
            return Fail("the table 'hhea' is too short");
        }
        // Descent is normally negative, so subtracting it adds: 800 less -200 is 1000 units. The
        // baker divides by this height to scale the glyphs, so zero or a tiny value would blow
        // them up. Glyph also measures boxes against it.
        m_lineHeight = S16(hhea.offset + 4) - S16(hhea.offset + 6);
        if (m_lineHeight < kMinLineHeight) {
            return Fail("its line height (ascent less descent) is " + std::to_string(m_lineHeight) +
                        " units");
        }
        // At least one full record must exist, because HorizontalMetrics looks at record
        // m_longMetrics - 1, which would wrap for zero.
        m_longMetrics = U16(hhea.offset + 34);
        if (m_longMetrics == 0) {
            return Fail("the table 'hhea' gives no horizontal metrics");
        }
        const Table& maxp = m_tables["maxp"];
        if (maxp.length < 6) {
            return Fail("the table 'maxp' is too short");
        }
        m_numGlyphs = U16(maxp.offset + 4);
        if (m_numGlyphs == 0) {
            return Fail("it has no glyphs");
        }
        return true;
    }

    bool Loca() {
        const Table& loca = m_tables["loca"];
        const uint64_t entry = m_longLoca != 0 ? 4 : 2;
        // There is one entry more than there are glyphs, as a glyph ends where the next one
        // starts. Ten glyphs in the 16-bit form need 22 bytes.
        if ((uint64_t(m_numGlyphs) + 1) * entry > loca.length) {
            return Fail("the table 'loca' is shorter than its glyphs");
        }
        const uint32_t glyfLength = m_tables["glyf"].length;
        m_glyphStart.resize(m_numGlyphs + 1u);
        uint64_t previous = 0;
        for (uint32_t i = 0; i <= m_numGlyphs; ++i) {
            const uint64_t at = loca.offset + i * entry;
            // The short form stores half the offset: an entry of 150 means byte 300 of 'glyf'.
            const uint64_t offset = m_longLoca != 0 ? U32(at) : uint64_t(U16(at)) * 2;
            // Offsets that never fall and never pass the end of 'glyf' are what lets Glyph
            // subtract neighbouring starts and read between them. Equal neighbours are allowed and
            // mean an empty glyph.
            if (offset < previous || offset > glyfLength) {
                return Fail("the table 'loca' places glyph " + std::to_string(i) + " outside 'glyf'");
            }
            m_glyphStart[i] = static_cast<uint32_t>(offset);
            previous = offset;
        }
        return true;
    }

    bool CharacterMap() {
        const Table& cmap = m_tables["cmap"];
        m_cmap = cmap;
        if (cmap.length < 4) {
            return Fail("the table 'cmap' is too short");
        }
        const uint32_t records = U16(cmap.offset + 2);
        if (4u + 8u * uint64_t(records) > cmap.length) {
            return Fail("the table 'cmap' lists more maps than it holds");
        }
        // The last Unicode map wins, as the baker picks it.
        uint64_t map = 0;
        for (uint32_t i = 0; i < records; ++i) {
            const uint64_t record = cmap.offset + 4u + 8u * i;
            const uint32_t platform = U16(record);
            const uint32_t encoding = U16(record + 2);
            // Platform 3 counts only with encodings 1 and 10, platform 0 with whatever encoding it
            // has. The offset in the record is relative to the start of 'cmap', not to the file.
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
                map = uint64_t(cmap.offset) + U32(record + 4);
            }
        }
        // Zero can stand for "none found", because FindTable refuses a table at offset 0 and a
        // map's place is never before its table.
        if (map == 0) {
            return Fail("the table 'cmap' has no Unicode map");
        }
        if (!Inside(map, 2, cmap)) {
            return Fail("its character map lies outside 'cmap'");
        }
        m_map = map;
        m_format = U16(map);
        if (m_format != 0 && m_format != 4 && m_format != 6 && m_format != 12 && m_format != 13) {
            return Fail("its character map has form " + std::to_string(m_format) +
                        ", which the game cannot read");
        }
        return true;
    }

    // The baker's lookup of one character, each read checked: the glyph index, or -1 when a read falls
    // outside the character map's table.
    int64_t Lookup(uint32_t c) {
        const Table& t = m_cmap;
        const uint64_t im = m_map;
        // Form 0 has one byte a character after a 6-byte header, and its length field counts the
        // header: 262 covers characters 0 to 255. The comparison is signed, so a length below 6
        // covers nothing instead of wrapping.
        if (m_format == 0) {
            if (!Inside(im + 2, 2, t)) {
                return -1;
            }
            const int64_t bytes = U16(im + 2);
            if (int64_t(c) < bytes - 6) {
                return Inside(im + 6 + c, 1, t) ? int64_t(U8(im + 6 + c)) : -1;
            }
            return 0;
        }
        // Form 6 is one dense run of 16-bit glyph numbers. With first 32 and count 95 it covers 32
        // to 126, and 'A' (65) is read 66 bytes into the run.
        if (m_format == 6) {
            if (!Inside(im + 6, 4, t)) {
                return -1;
            }
            const uint32_t first = U16(im + 6);
            const uint32_t count = U16(im + 8);
            if (c >= first && c < first + count) {
                const uint64_t at = im + 10 + uint64_t(c - first) * 2;
                return Inside(at, 2, t) ? int64_t(U16(at)) : -1;
            }
            return 0;
        }
        // Form 4 splits the characters into segments sorted by their last character. The search
        // steps come from the file's own header fields, not from the segment count, so that odd
        // values lead to the same segment here as in the baker.
        if (m_format == 4) {
            if (!Inside(im + 6, 8, t)) {
                return -1;
            }
            const uint32_t segcount = U16(im + 6) >> 1;
            uint32_t searchRange = U16(im + 8) >> 1;
            uint32_t entrySelector = U16(im + 10);
            const uint32_t rangeShift = U16(im + 12) >> 1;
            const uint64_t endCount = im + 14;
            uint64_t search = endCount;
            const auto read = [&](uint64_t at, uint32_t* v) {
                if (!Inside(at, 2, t)) {
                    return false;
                }
                *v = U16(at);
                return true;
            };
            uint32_t v = 0;
            if (!read(search + uint64_t(rangeShift) * 2, &v)) {
                return -1;
            }
            if (c >= v) {
                search += uint64_t(rangeShift) * 2;
            }
            // One entry back, so that the loop keeps search just before the answer. With segment
            // ends 50, 100, 200, 65535 (halved range 4, selector 2, shift 0) and character 120, it
            // passes 100, stops short of 200, and the step forward afterwards gives item 2.
            search -= 2;
            while (entrySelector != 0) {
                searchRange >>= 1;
                if (!read(search + uint64_t(searchRange) * 2, &v)) {
                    return -1;
                }
                if (c > v) {
                    search += uint64_t(searchRange) * 2;
                }
                --entrySelector;
            }
            search += 2;
            const uint32_t item = static_cast<uint16_t>((search - endCount) >> 1);
            uint32_t start = 0;
            uint32_t last = 0;
            // After the segment ends come two unused bytes, then the starts, the deltas and the
            // offsets, each array 2 bytes a segment. That is where the + 2 and the factors 2, 4
            // and 6 of segcount come from.
            if (!read(im + 14 + segcount * 2 + 2 + 2 * item, &start) || !read(endCount + 2 * item, &last)) {
                return -1;
            }
            // The search finds only the first segment that ends at or after the character, so a
            // character in the gap before it has to be turned away here, as glyph 0.
            if (c < start || c > last) {
                return 0;
            }
            uint32_t offset = 0;
            if (!read(im + 14 + segcount * 6 + 2 + 2 * item, &offset)) {
                return -1;
            }
            if (offset == 0) {
                uint32_t delta = 0;
                if (!read(im + 14 + segcount * 4 + 2 + 2 * item, &delta)) {
                    return -1;
                }
                // The sum is taken modulo 65536, so a delta can be negative: character 65 with
                // delta 0xFFE3 (-29) gives glyph 36.
                return static_cast<uint16_t>(c + static_cast<int16_t>(delta));
            }
            uint32_t glyph = 0;
            // The offset counts from the place where it is itself stored, so that entry's own
            // address is part of the sum.
            if (!read(uint64_t(offset) + uint64_t(c - start) * 2 + im + 14 + segcount * 6 + 2 + 2 * item,
                      &glyph)) {
                return -1;
            }
            return glyph;
        }
        // Forms 12 and 13: a binary search of groups, with the baker's 32-bit arithmetic.
        if (!Inside(im + 12, 4, t)) {
            return -1;
        }
        const uint32_t groups = U32(im + 12);
        int64_t low = 0;
        // A count above 0x7FFFFFFF turns negative, the loop does not run, and the character counts
        // as having no glyph.
        int64_t high = static_cast<int32_t>(groups);
        while (low < high) {
            const int64_t mid = low + ((high - low) >> 1);
            const uint64_t at = im + 16 + uint64_t(mid) * 12;
            if (!Inside(at, 12, t)) {
                return -1;
            }
            const uint32_t startChar = U32(at);
            const uint32_t endChar = U32(at + 4);
            if (c < startChar) {
                high = mid;
            } else if (c > endChar) {
                low = mid + 1;
            } else {
                // Form 12 numbers glyphs on through the group: one starting at character 32 with
                // glyph 3 gives 'A' glyph 3 + 65 - 32 = 36. Form 13 gives the whole group the same
                // glyph.
                const uint32_t startGlyph = U32(at + 8);
                // Returned as the baker's int: a negative one would pass its check against the glyph count.
                const int32_t glyph =
                    static_cast<int32_t>(m_format == 12 ? startGlyph + c - startChar : startGlyph);
                return glyph < 0 ? kNoSuchGlyph : glyph;
            }
        }
        return 0;
    }

    // Only glyphs that the baked characters reach, directly or as parts, are looked into; damage
    // in others goes unnoticed because they are not drawn.
    bool BakedGlyphs() {
        for (uint32_t c = kFirstBaked; c <= kLastBaked; ++c) {
            const int64_t glyph = Lookup(c);
            if (glyph < 0) {
                return Fail("its character map runs outside 'cmap'");
            }
            if (glyph == 0) {
                // Glyph 0 means the font lacks the character. That is fatal only for printable
                // ASCII; a missing space or a missing 0xE9 is passed over.
                if (c > 0x20 && c < 0x7F) {
                    return Fail(std::string("it has no glyph for '") + char(c) + "'");
                }
                continue;
            }
            // Must come before the two calls below, which index by glyph number. The answer
            // kNoSuchGlyph is caught here too.
            if (glyph >= m_numGlyphs) {
                return Fail("its character map names glyph " + std::to_string(glyph) + " of " +
                            std::to_string(m_numGlyphs));
            }
            if (!HorizontalMetrics(static_cast<uint32_t>(glyph)) || !Glyph(static_cast<uint32_t>(glyph), 0)) {
                return false;
            }
        }
        return true;
    }

    // The first m_longMetrics glyphs have 4-byte records (advance and bearing); later ones share
    // the last advance and have a 2-byte bearing each. With 3 records, glyph 5 takes its advance
    // from byte 8 and its bearing from byte 16.
    bool HorizontalMetrics(uint32_t glyph) {
        const Table& hmtx = m_tables["hmtx"];
        const bool ok =
            glyph < m_longMetrics
                ? Inside(uint64_t(hmtx.offset) + 4u * glyph, 4, hmtx)
                : Inside(uint64_t(hmtx.offset) + 4u * (m_longMetrics - 1), 2, hmtx) &&
                      Inside(uint64_t(hmtx.offset) + 4u * m_longMetrics + 2u * (glyph - m_longMetrics), 2,
                             hmtx);
        return ok || Fail("the table 'hmtx' lacks glyph " + std::to_string(glyph));
    }

    // Checks glyph `glyph`, `depth` components down, noting its facts.
    bool Glyph(uint32_t glyph, int depth) {
        // This reference must survive the recursion below, which adds entries. A std::map keeps
        // references valid on insertion; a growing vector would not.
        GlyphFacts& facts = m_facts[glyph];
        // A finished glyph may come up again at a deeper level. One with 3 levels below it passes
        // at depth 0, but at depth 6 it reaches 9 and is refused.
        if (facts.state == 2) {
            return depth + facts.height <= kMaxComponentDepth || Fail("its glyphs nest more than 8 deep");
        }
        if (facts.state == 1) {
            return Fail("glyph " + std::to_string(glyph) + " is made of itself");
        }
        if (depth > kMaxComponentDepth) {
            return Fail("its glyphs nest more than 8 deep");
        }
        // Set before going down into the parts, so that a ring such as glyph 7 using 9 and 9 using
        // 7 meets state 1 and ends instead of recursing for ever.
        facts.state = 1;
        const uint64_t glyf = m_tables["glyf"].offset;
        const uint64_t g = glyf + m_glyphStart[glyph];
        const uint64_t length = m_glyphStart[glyph + 1] - m_glyphStart[glyph];
        const std::string name = "glyph " + std::to_string(glyph);
        bool ok = true;
        if (length == 0) {
            // An empty glyph: the baker reads nothing of it.
        } else if (length < 10) {
            ok = Fail(name + " is shorter than its header");
        } else {
            const int32_t contours = S16(g);
            const int32_t x0 = S16(g + 2), y0 = S16(g + 4), x1 = S16(g + 6), y1 = S16(g + 8);
            // With a line height of 1000, a box wider or taller than 2000 units is refused, which
            // bounds the picture a glyph can ask for. A box of zero width or height passes.
            if (x1 < x0 || y1 < y0 || x1 - x0 > 2 * m_lineHeight || y1 - y0 > 2 * m_lineHeight) {
                ok = Fail(name + " has a box out of proportion to the font");
            } else if (contours > 0) {
                ok = Outline(g, length, contours, name, &facts);
            } else if (contours < 0) {
                ok = Components(g, length, depth, name, &facts);
            }
            if (ok && !facts.bounds.empty) {
                // Every point inside the box: the baker draws each glyph in a picture the size of its box,
                // and a point outside it fails an assertion in its rasterizer (or cuts curves into many
                // pieces).
                const Bounds& b = facts.bounds;
                if (b.x0 < x0 || b.x1 > x1 || b.y0 < y0 || b.y1 > y1) {
                    ok = Fail(name + " has points outside its box");
                }
            }
        }
        // Also set after a failure, where it no longer matters: the false goes straight up and
        // ends the run.
        facts.state = 2;
        return ok;
    }

    // Reads a simple glyph in file order: the last point of each contour, the instructions
    // (skipped), the flags, then the x and the y steps. Their sizes depend on the flags, so p has
    // to move through them in that order.
    bool Outline(uint64_t g, uint64_t length, int32_t contours, const std::string& name, GlyphFacts* facts) {
        const uint64_t end = g + length;
        uint64_t p = g + 10;
        if (p + 2u * contours + 2 > end) {
            return Fail(name + " runs past its end");
        }
        std::vector<uint32_t> ends(static_cast<std::size_t>(contours));
        for (int32_t i = 0; i < contours; ++i) {
            ends[static_cast<std::size_t>(i)] = U16(p + 2u * i);
            // Strictly rising ends give each contour at least one point and make the last end the
            // highest index. Ends 3 and 7 mean 8 points, in two contours of 4.
            if (i > 0 && ends[static_cast<std::size_t>(i)] <= ends[static_cast<std::size_t>(i - 1)]) {
                return Fail(name + " has contours out of order");
            }
        }
        const uint32_t points = ends.back() + 1;
        const uint32_t instructions = U16(p + 2u * contours);
        p += 2u * contours + 2 + instructions;
        if (p > end) {
            return Fail(name + " runs past its end");
        }
        std::vector<uint8_t> flags(points);
        for (uint32_t i = 0; i < points;) {
            if (p >= end) {
                return Fail(name + " runs past its end");
            }
            const uint8_t f = static_cast<uint8_t>(U8(p++));
            uint32_t repeat = 0;
            // Bit 8 says that the next byte counts further copies of this flag: flag 9 followed by
            // 3 serves four points. Copies beyond the last point are dropped, so the array is not
            // overrun.
            if ((f & 8) != 0) {
                if (p >= end) {
                    return Fail(name + " runs past its end");
                }
                repeat = U8(p++);
            }
            for (uint32_t k = 0; k <= repeat && i < points; ++k) {
                flags[i++] = f;
            }
        }
        std::vector<int32_t> xs(points);
        std::vector<int32_t> ys(points);
        for (int axis = 0; axis < 2; ++axis) {
            const uint8_t shortBit = axis == 0 ? 2 : 4;
            const uint8_t sameBit = axis == 0 ? 16 : 32;
            int32_t v = 0;
            for (uint32_t i = 0; i < points; ++i) {
                // Coordinates are stored as steps from the point before. With the short bit, one
                // byte holds the size and the same bit its sign: 50 means +50 with it, -50
                // without. With no short bit, the same bit means no step and no bytes, and
                // otherwise a signed 16-bit step follows.
                if ((flags[i] & shortBit) != 0) {
                    if (p + 1 > end) {
                        return Fail(name + " runs past its end");
                    }
                    const int32_t d = static_cast<int32_t>(U8(p++));
                    v += (flags[i] & sameBit) != 0 ? d : -d;
                } else if ((flags[i] & sameBit) == 0) {
                    if (p + 2 > end) {
                        return Fail(name + " runs past its end");
                    }
                    v += S16(p);
                    p += 2;
                }
                // The baker keeps each coordinate as 16 bits.
                (axis == 0 ? xs : ys)[i] = static_cast<int16_t>(v);
            }
        }
        // A contour starting off the curve has the baker look at the point after it.
        uint32_t start = 0;
        for (const uint32_t last : ends) {
            // Only the last contour can fail this: a lone point at index points - 1 has no
            // successor. In an earlier contour the following point exists, even if it belongs to
            // the next one.
            if ((flags[start] & 1) == 0 && start + 1 >= points) {
                return Fail(name + " ends on a contour of one point off the curve");
            }
            start = last + 1;
        }
        // Points off the curve count as well. A quadratic curve stays within the hull of its
        // control points, so with these in the box the curve is too.
        for (uint32_t i = 0; i < points; ++i) {
            facts->bounds.Add(xs[i], ys[i]);
        }
        // Two are added for each contour: 8 points in 2 contours count as 12 towards the limit in
        // Components.
        facts->points = int64_t(points) + 2 * contours;
        facts->height = 0;
        return true;
    }

    // Reads a glyph made of other glyphs, part by part, and gathers their counts, depth and
    // transformed bounds. The loop ends even if the flag for more parts stays set, since a part
    // takes at least 6 bytes and the glyph's end is tested.
    bool Components(uint64_t g, uint64_t length, int depth, const std::string& name, GlyphFacts* facts) {
        const uint64_t end = g + length;
        uint64_t p = g + 10;
        int64_t points = 0;
        int height = 0;
        Bounds bounds;
        for (bool more = true; more;) {
            if (p + 4 > end) {
                return Fail(name + " runs past its end");
            }
            const uint32_t flags = U16(p);
            const uint32_t part = U16(p + 2);
            p += 4;
            if ((flags & 2) == 0) {
                return Fail(name + " places a part by matching points, which the game cannot read");
            }
            double e = 0;
            double f = 0;
            // Bit 1 chooses the size of the offsets: two signed 16-bit values, otherwise two
            // signed bytes.
            if ((flags & 1) != 0) {
                if (p + 4 > end) {
                    return Fail(name + " runs past its end");
                }
                e = S16(p);
                f = S16(p + 2);
                p += 4;
            } else {
                if (p + 2 > end) {
                    return Fail(name + " runs past its end");
                }
                e = static_cast<int8_t>(U8(p));
                f = static_cast<int8_t>(U8(p + 1));
                p += 2;
            }
            double a = 1, b = 0, c = 0, d = 1;
            // Scales are fixed-point numbers with 14 fraction bits: 16384 is 1.0 and 8192 is 0.5.
            const auto scale = [&](uint64_t at) { return S16(at) / 16384.0; };
            if ((flags & (1 << 3)) != 0) {
                if (p + 2 > end) {
                    return Fail(name + " runs past its end");
                }
                a = d = scale(p);
                p += 2;
            } else if ((flags & (1 << 6)) != 0) {
                if (p + 4 > end) {
                    return Fail(name + " runs past its end");
                }
                a = scale(p);
                d = scale(p + 2);
                p += 4;
            } else if ((flags & (1 << 7)) != 0) {
                if (p + 8 > end) {
                    return Fail(name + " runs past its end");
                }
                a = scale(p);
                b = scale(p + 2);
                c = scale(p + 4);
                d = scale(p + 6);
                p += 8;
            }
            more = (flags & (1 << 5)) != 0;
            // Must come before the recursion, as Glyph reads the starts of glyph part and the one
            // after it.
            if (part >= m_numGlyphs) {
                return Fail(name + " is made of glyph " + std::to_string(part) + ", which the font lacks");
            }
            if (!Glyph(part, depth + 1)) {
                return false;
            }
            const GlyphFacts& child = m_facts[part];
            height = std::max(height, child.height + 1);
            points += child.points;
            // Shared parts are checked once but add their points at each use, so counts can
            // multiply: ten parts of a 10-point glyph make 100, and ten of those 1000, then 10000;
            // the next level would be refused.
            if (points > kMaxPoints) {
                return Fail(name + " has more than 16384 points");
            }
            if (!child.bounds.empty) {
                // The baker's transform of each point: m (a x + c y + e), n (b x + d y + f).
                const double m = std::sqrt(a * a + b * b);
                const double n = std::sqrt(c * c + d * d);
                const Bounds& cb = child.bounds;
                // A linear transform takes a box to a parallelogram, whose extremes are its
                // corners, so four corners bound the part without visiting its points. For a
                // rotated part this can be larger than the points need.
                for (const double x : {cb.x0, cb.x1}) {
                    for (const double y : {cb.y0, cb.y1}) {
                        // The offset is scaled along with the point: with a = d = 0.5 and e = 100,
                        // x = 500 lands at 0.5 * (250 + 100) = 175.
                        const double tx = m * (a * x + c * y + e);
                        const double ty = n * (b * x + d * y + f);
                        if (std::fabs(tx) > 32767.0 || std::fabs(ty) > 32767.0) {
                            return Fail(name + " places a part beyond the font's coordinates");
                        }
                        bounds.Add(tx, ty);
                    }
                }
            }
        }
        facts->points = points;
        facts->height = height;
        facts->bounds = bounds;
        return true;
    }

    const unsigned char* m_d;
    std::size_t m_n;
    std::string* m_why;
    std::map<std::string, Table> m_tables;
    uint32_t m_longLoca = 0;
    int32_t m_lineHeight = 0;
    uint32_t m_longMetrics = 0;
    uint32_t m_numGlyphs = 0;
    std::vector<uint32_t> m_glyphStart;  // offsets in 'glyf', one more than the glyphs
    // A copy of the 'cmap' entry, so that Lookup need not search m_tables by name for each
    // character.
    Table m_cmap;
    uint64_t m_map = 0;  // the character map's place in the file
    uint32_t m_format = 0;
    std::map<uint32_t, GlyphFacts> m_facts;
};

}  // namespace

// On success the caller's string is left as it was; on failure it is overwritten, and it may be
// null. The reason is gathered in a local string because Fail writes only to an empty one, so text
// already in the caller's string would otherwise hide it.
bool CheckTrueTypeFace(const std::vector<unsigned char>& bytes, std::string* why) {
    std::string reason;
    const bool ok = Checker(bytes, &reason).Run();
    if (!ok && why != nullptr) {
        *why = reason.empty() ? "it is damaged" : reason;
    }
    return ok;
}

}  // namespace qs
