#pragma once
// WidgetGl: draws Dear ImGui's draw lists (the widgets, the help and developer overlays) on OpenGL 3.3
// core, in their order, as ImGui's own GL backend would: the same blending, scissors and picture. What
// it does besides, for the software renderers: the triangles that only take the atlas's white pixel
// (panels, shadows, bars, rings, lines: most of the widgets' pixels) go to a program that samples no
// texture, which costs such a renderer about half as much a pixel; text and sprites keep the textured
// one. The atlas's white pixel is sampled at its centre, so both give the same colour.

#include <string>
#include <vector>

#include "platform/desktop/gl_objects.h"

struct ImDrawData;
struct ImDrawList;

namespace qs {

class WidgetGl {
public:
    // Compiles the two programs and makes the buffers; needs the current context. False with *error.
    bool Init(std::string* error);
    // Draws `data` into the current framebuffer; `atlas` is the font atlas's texture (ImGui's texture id),
    // (whiteU, whiteV) the UV of its white pixel. Leaves blending, the scissor test and the program off.
    void Render(const ImDrawData& data, const void* atlas, float whiteU, float whiteV);
    // Draw calls the last Render made.
    int DrawCalls() const { return m_drawCalls; }

    // A run of a command's triangles drawn with one program: `first` and `count` in indices.
    struct Run {
        unsigned first = 0;
        unsigned count = 0;
        bool solid = false;
    };
    // Splits the triangles [first, first + count) of a list into runs of solid and textured ones, in
    // order (CPU only; the rule Render follows).
    static void SplitRuns(const ImDrawList& list, unsigned first, unsigned count, bool atlas, float whiteU,
                          float whiteV, std::vector<Run>* runs);

private:
    struct Pass {
        GlProgram program;
        GLint projection = -1;
    };
    Pass m_textured;
    Pass m_solid;
    GlVertexArray m_vao;
    GlBuffer m_vbo;
    GlBuffer m_ibo;
    std::vector<Run> m_runs;
    int m_drawCalls = 0;
};

}  // namespace qs
