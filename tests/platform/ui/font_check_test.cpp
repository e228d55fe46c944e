// Font files before the widgets' font baker reads them: the check passes whole faces (the system's DejaVu,
// the game's built-in one) and refuses each kind of damage that made the baker read outside the file,
// assert or never end; whatever a damaged file holds, it is refused or it bakes. When no file in the search
// order will do, the built-in face stands in, with one log line a face, and draws the game's letters.

#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/builtin_face.h"
#include "platform/ui/font_bank.h"
#include "platform/ui/font_check.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

const fs::path kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Bytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t Get32(const Bytes& b, std::size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
void Put16(Bytes& b, std::size_t at, uint32_t v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}

// Where a table starts in a font file.
std::size_t TableAt(const Bytes& b, const char* tag) {
    const std::size_t tables = (std::size_t(b[4]) << 8) | b[5];
    for (std::size_t i = 0; i < tables; ++i) {
        if (std::memcmp(&b[12 + 16 * i], tag, 4) == 0) {
            return Get32(b, 12 + 16 * i + 8);
        }
    }
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

// Where glyph `glyph` starts in the built-in face (its loca is of the long form).
std::size_t GlyphAt(const Bytes& b, std::size_t glyph) {
    return TableAt(b, "glyf") + Get32(b, TableAt(b, "loca") + 4 * glyph);
}

// Bakes the face in `file` as the widgets do; true when the atlas was built with its glyphs.
bool Bakes(const fs::path& folder) {
    FontBank bank;
    bank.LoadFrom({folder});
    ImFontAtlas atlas;
    bank.Bake(atlas, 0);
    return atlas.IsBuilt() && bank.Get(false, 24.0f, 0) != nullptr;
}

TEST(FontCheck, WholeFacesPass) {
    std::string why;
    EXPECT_TRUE(CheckTrueTypeFace(BuiltInFace(false), &why)) << why;
    EXPECT_TRUE(CheckTrueTypeFace(BuiltInFace(true), &why)) << why;
    if (fs::exists(kSystemFont)) {
        EXPECT_TRUE(CheckTrueTypeFace(ReadBytes(kSystemFont), &why)) << why;
    }
}

// Each kind of damage, made in the built-in face, and what the check says of it.
TEST(FontCheck, EachKindOfDamageIsRefusedWithItsReason) {
    const Bytes face = BuiltInFace(false);
    const std::size_t glyphA = 1 + ('A' - ' ');
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* says;
    };
    const Case cases[] = {
        {"cut short in its directory", [](Bytes& b) { b.resize(40); }, "table directory runs past"},
        {"cut short in its tables", [](Bytes& b) { b.resize(b.size() / 2); },
         "runs past the end of the file"},
        {"a valid start, then junk",
         [](Bytes& b) {
             for (std::size_t i = 4; i < b.size(); ++i) {
                 b[i] = static_cast<unsigned char>(i * 37 + 11);
             }
         },
         ""},
        {"a collection", [](Bytes& b) { std::memcpy(b.data(), "ttcf", 4); },
         "does not start as a TrueType font"},
        {"no line height", [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 6, 800); }, "line height"},
        {"an unknown loca form", [](Bytes& b) { Put16(b, TableAt(b, "head") + 50, 2); }, "form of 'loca'"},
        {"more glyphs than loca holds", [](Bytes& b) { Put16(b, TableAt(b, "maxp") + 4, 5000); },
         "'loca' is shorter"},
        {"a character map of form 2", [](Bytes& b) { Put16(b, TableAt(b, "cmap") + 12, 2); }, "form 2"},
        {"a character map searched past its end",
         [](Bytes& b) { Put16(b, TableAt(b, "cmap") + 12 + 12, 0x7000); }, "character map runs outside"},
        {"a contour ending past the glyph",
         [&](Bytes& b) {
             Put16(b,
                   GlyphAt(b, glyphA) + 10 +
                       2 * (((b[GlyphAt(b, glyphA)] << 8) | b[GlyphAt(b, glyphA) + 1]) - 1),
                   4000);
         },
         "runs past its end"},
        {"a glyph made of itself",
         [&](Bytes& b) {
             const std::size_t g = GlyphAt(b, glyphA);
             Put16(b, g, 0xFFFF);       // a composite
             Put16(b, g + 10, 0x0002);  // one part, placed by x and y
             Put16(b, g + 12, static_cast<uint32_t>(glyphA));
         },
         "made of itself"},
        {"a part placed by matching points",
         [&](Bytes& b) {
             const std::size_t g = GlyphAt(b, glyphA);
             Put16(b, g, 0xFFFF);
             Put16(b, g + 10, 0x0000);
             Put16(b, g + 12, 2);
         },
         "matching points"},
        {"a box of a hundred lines", [&](Bytes& b) { Put16(b, GlyphAt(b, glyphA) + 8, 32000); },
         "box out of proportion"},
        {"a point far outside its box",
         [&](Bytes& b) {
             const std::size_t g = GlyphAt(b, glyphA);
             Put16(b, g + 2, 0);
             Put16(b, g + 6, 600);  // the box as it is; the first x step sent far away
             const std::size_t contours = (std::size_t(b[g]) << 8) | b[g + 1];
             const std::size_t points = 4 * contours;
             Put16(b, g + 10 + 2 * contours + 2 + points, 20000);
         },
         "outside its box"},
        // Found by fuzzing the check with the baker built with the sanitizers: a point a unit outside
        // the box failed an assertion in the baker's rasterizer.
        {"a point a unit outside its box", [&](Bytes& b) { Put16(b, GlyphAt(b, glyphA) + 2, 51); },
         "outside its box"},
        {"no glyph for a letter", [](Bytes& b) { Put16(b, TableAt(b, "cmap") + 12 + 16 + 4, 'B'); },
         "no glyph for '!'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = face;
        c.damage(damaged);
        std::string why;
        EXPECT_FALSE(CheckTrueTypeFace(damaged, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

// Cut at every length and changed byte by byte, a face is refused or it bakes: the baker never sees what
// would crash it (a crash here is the failure).
TEST(FontCheck, AnyDamageIsRefusedOrBakes) {
    std::vector<Bytes> faces = {BuiltInFace(false)};
    if (fs::exists(kSystemFont)) {
        faces.push_back(ReadBytes(kSystemFont));
    }
    TempDir dir;
    int refused = 0;
    int baked = 0;
    for (const Bytes& face : faces) {
        std::vector<Bytes> variants;
        for (std::size_t cut : {std::size_t{0}, std::size_t{11}, std::size_t{12}, std::size_t{100},
                                face.size() / 4, face.size() / 3, face.size() / 2, face.size() - 1}) {
            variants.emplace_back(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(cut));
        }
        uint32_t seed = 12345;
        for (int i = 0; i < 48; ++i) {
            Bytes v = face;
            for (int k = 0; k < 1 + i % 4; ++k) {
                seed = seed * 1103515245u + 12345u;
                // Most damage where the baker looks first: the directory and the tables' heads.
                const std::size_t span = i % 2 == 0 ? std::min<std::size_t>(v.size(), 4096) : v.size();
                v[(seed >> 8) % span] = static_cast<unsigned char>(seed >> 24);
            }
            variants.push_back(std::move(v));
        }
        for (const Bytes& v : variants) {
            std::string why;
            if (!CheckTrueTypeFace(v, &why)) {
                ++refused;
                continue;
            }
            WriteBytes(dir.path() / "DejaVuSans.ttf", v);
            WriteBytes(dir.path() / "DejaVuSans-Bold.ttf", v);
            EXPECT_TRUE(Bakes(dir.path()));
            ++baked;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(baked, 0) << "damage the baker never reads passes";
}

// Nothing usable in the search order: the built-in face stands in for each face, with one line each, and
// the atlas holds its letters.
TEST(FontBankFallback, TheBuiltInFaceStandsInWithOneLineAFaceAndDrawsLetters) {
    auto engine = MakeEngine();  // for the log
    TempDir empty;
    TempDir damaged;
    const Bytes whole = BuiltInFace(false);
    WriteBytes(damaged.path() / "DejaVuSans.ttf", Bytes(whole.begin(), whole.begin() + 200));
    WriteBytes(damaged.path() / "DejaVuSans-Bold.ttf", Bytes{0, 1, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    engine->log().Take();
    FontBank bank;
    bank.LoadFrom({empty.path(), damaged.path()});
    EXPECT_FALSE(bank.HasFace(false));
    EXPECT_FALSE(bank.HasFace(true));
    const std::vector<std::string> lines = engine->log().Take();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    for (const auto& [line, file] :
         {std::pair{lines[0], "DejaVuSans.ttf"}, std::pair{lines[1], "DejaVuSans-Bold.ttf"}}) {
        EXPECT_NE(line.find((damaged.path() / file).string() + " is not a usable TrueType font"),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find("built-in face stands in"), std::string::npos) << line;
    }

    ImFontAtlas atlas;
    ASSERT_TRUE(bank.Bake(atlas, 0));
    ASSERT_TRUE(atlas.IsBuilt());
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
    for (const bool bold : {false, true}) {
        ImFont* font = bank.Get(bold, 24.0f, 0);
        ASSERT_NE(font, nullptr);
        for (const char letter : {'A', 'g', '0', '?'}) {
            SCOPED_TRACE(std::string(1, letter) + (bold ? " bold" : ""));
            const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(letter));
            ASSERT_NE(glyph, nullptr);
            int lit = 0;
            for (int y = static_cast<int>(glyph->V0 * h); y < static_cast<int>(glyph->V1 * h); ++y) {
                for (int x = static_cast<int>(glyph->U0 * w); x < static_cast<int>(glyph->U1 * w); ++x) {
                    lit += pixels[y * w + x] > 128;
                }
            }
            EXPECT_GT(lit, 10) << "the letter is drawn";
        }
    }
}

}  // namespace
}  // namespace qs::test
