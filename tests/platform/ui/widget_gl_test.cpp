// The widgets' draw lists split into runs for the two programs: every triangle of a command drawn once,
// in its order, by the program that samples no texture only when all three of its corners take the
// atlas's white pixel (a glyph's corner elsewhere keeps its triangle textured), and a sprite's command
// (not the atlas) always textured. The pictures themselves are checked pixel by pixel in
// widget_draw_test.cpp.

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/widget_gl.h"

namespace qs::test {
namespace {

constexpr float kWhiteU = 0.25f;
constexpr float kWhiteV = 0.75f;

// A draw list of triangles, each given as 'w' (all corners on the white pixel), 't' (a glyph: none on it)
// or 'm' (two on it, one not).
void Fill(ImDrawList* list, const std::string& triangles) {
    for (const char kind : triangles) {
        for (int corner = 0; corner < 3; ++corner) {
            ImDrawVert v{};
            v.pos = ImVec2(static_cast<float>(corner), 0.0f);
            const bool white = kind == 'w' || (kind == 'm' && corner < 2);
            v.uv = white ? ImVec2(kWhiteU, kWhiteV) : ImVec2(0.5f, 0.125f * static_cast<float>(corner));
            v.col = 0xFFFFFFFFu;
            list->IdxBuffer.push_back(static_cast<ImDrawIdx>(list->VtxBuffer.Size));
            list->VtxBuffer.push_back(v);
        }
    }
}

// The runs as text: "s3" for three solid triangles, "t2" for two textured ones, in order.
std::string Describe(const std::vector<WidgetGl::Run>& runs, unsigned first) {
    std::string out;
    unsigned expected = first;
    for (const WidgetGl::Run& r : runs) {
        EXPECT_EQ(r.first, expected) << "runs must follow each other without a gap or an overlap";
        EXPECT_EQ(r.count % 3, 0u);
        expected = r.first + r.count;
        out += (r.solid ? "s" : "t") + std::to_string(r.count / 3) + " ";
    }
    return out;
}

TEST(WidgetGlRuns, SolidOnlyWhereEveryCornerTakesTheWhitePixel) {
    const struct {
        const char* triangles;
        bool atlas;
        const char* runs;
    } cases[] = {
        {"wwww", true, "s4 "},                // a panel
        {"wwttw", true, "s2 t2 s1 "},         // a panel, its caption, the next panel
        {"tttt", true, "t4 "},                // text alone
        {"wmw", true, "s1 t1 s1 "},           // one corner off the white pixel: textured
        {"wwtt", false, "t4 "},               // a sprite's command samples its picture
        {"w", true, "s1 "},                   // one triangle
        {"ttwwwwttw", true, "t2 s4 t2 s1 "},  // the order is kept
    };
    for (const auto& c : cases) {
        ImDrawList list(nullptr);
        Fill(&list, c.triangles);
        std::vector<WidgetGl::Run> runs;
        WidgetGl::SplitRuns(list, 0, static_cast<unsigned>(list.IdxBuffer.Size), c.atlas, kWhiteU, kWhiteV,
                            &runs);
        EXPECT_EQ(Describe(runs, 0), c.runs) << c.triangles;
    }
}

TEST(WidgetGlRuns, ACommandInTheMiddleOfItsListKeepsToItsOwnIndices) {
    ImDrawList list(nullptr);
    Fill(&list, "tttwwtww");
    std::vector<WidgetGl::Run> runs;
    // The command of triangles 3 to 6 (indices 9 to 20) of the list.
    WidgetGl::SplitRuns(list, 9, 12, true, kWhiteU, kWhiteV, &runs);
    EXPECT_EQ(Describe(runs, 9), "s2 t1 s1 ");
    WidgetGl::SplitRuns(list, 9, 0, true, kWhiteU, kWhiteV, &runs);
    EXPECT_TRUE(runs.empty()) << "an empty command draws nothing";
}

}  // namespace
}  // namespace qs::test
