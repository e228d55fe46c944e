/*
 * Compiles a textured and a plain shader program and plays ImGui's draw data through them. Init
 * must succeed first, since it makes the programs, the vertex array and the buffers that Render
 * uses. For each draw list Render uploads vertices and indices, turns each command's clip
 * rectangle into a scissor box, and has SplitRuns cut the triangles into runs. Each run is then
 * one draw call with the program that suits it.
 */
#include "platform/ui/widget_gl.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace qs {

namespace {

// The attribute locations here must match the glVertexAttribPointer calls in Init.
const char* const kVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// OpenGL ES gives fragment shaders no default float precision, so the precision line is needed
// there.
const char* const kTexturedFragment = R"(precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUV);
}
)";

// No texture: the white pixel's colour is 1.
const char* const kSolidVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kSolidFragment = R"(precision mediump float;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Compiles one stage. *out changes only on success; on failure *error gets the driver's log.
bool Stage(GLenum kind, const char* text, GlShader* out, std::string* error) {
    GlShader s = GlShader::Make(kind);
    // The version line the context takes (desktop core or ES 3.0), then the stage's own text.
    const char* parts[] = {GlslVersionLine(), text};
    // GL joins the strings in order, which puts the version line first, as GLSL requires.
    glShaderSource(s.id(), 2, parts, nullptr);
    glCompileShader(s.id());
    GLint ok = 0;
    glGetShaderiv(s.id(), GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {0};
        glGetShaderInfoLog(s.id(), sizeof(log) - 1, nullptr, log);
        *error = std::string("widget shader: ") + log;
        return false;
    }
    *out = std::move(s);
    return true;
}

// Stops at the first stage that fails, so *error tells of that one. *out gets the program only
// once it has linked.
bool Build(const char* vertex, const char* fragment, GlProgram* out, std::string* error) {
    GlShader vs;
    GlShader fs;
    if (!Stage(GL_VERTEX_SHADER, vertex, &vs, error) || !Stage(GL_FRAGMENT_SHADER, fragment, &fs, error)) {
        return false;
    }
    GlProgram p = GlProgram::Make();
    glAttachShader(p.id(), vs.id());
    glAttachShader(p.id(), fs.id());
    glLinkProgram(p.id());
    GLint ok = 0;
    glGetProgramiv(p.id(), GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {0};
        glGetProgramInfoLog(p.id(), sizeof(log) - 1, nullptr, log);
        *error = std::string("widget program: ") + log;
        return false;
    }
    *out = std::move(p);
    return true;
}

// Exact comparison works because ImGui copies the white pixel's UV unchanged into the vertices of
// plain shapes.
bool IsWhite(const ImVec2& uv, float u, float v) {
    return uv.x == u && uv.y == v;
}

}  // namespace

bool WidgetGl::Init(std::string* error) {
    if (!Build(kVertex, kTexturedFragment, &m_textured.program, error) ||
        !Build(kSolidVertex, kSolidFragment, &m_solid.program, error)) {
        return false;
    }
    m_textured.projection = glGetUniformLocation(m_textured.program.id(), "uProjection");
    m_solid.projection = glGetUniformLocation(m_solid.program.id(), "uProjection");
    // glUniform1i writes to the program in use. Unit 0 matches the glActiveTexture call in Render.
    glUseProgram(m_textured.program.id());
    glUniform1i(glGetUniformLocation(m_textured.program.id(), "uTexture"), 0);
    glUseProgram(0);
    m_vao = GlVertexArray::Make();
    m_vbo = GlBuffer::Make();
    m_ibo = GlBuffer::Make();
    glBindVertexArray(m_vao.id());
    // Each attribute pointer below records the array buffer bound at that moment, so m_vbo has to
    // be bound first.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo.id());  // held by the vertex array
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    // The solid program has no input at location 1, so one vertex array serves both programs.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four bytes; GL_TRUE scales them to 0..1, so 128 arrives as about 0.502.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    return true;
}

// Extends the last run while the kind stays the same, which keeps the blending order. With first =
// 6 and count = 12, triangles white, white, glyph, white give {6, 6, solid}, {12, 3, textured},
// {15, 3, solid}.
void WidgetGl::SplitRuns(const ImDrawList& list, unsigned first, unsigned count, bool atlas, float whiteU,
                         float whiteV, std::vector<Run>* runs) {
    runs->clear();
    // The white pixel's UV means nothing in another texture, so such a command stays one textured
    // run.
    if (!atlas) {
        runs->push_back({first, count, false});
        return;
    }
    const ImDrawIdx* idx = list.IdxBuffer.Data;
    const ImDrawVert* vtx = list.VtxBuffer.Data;
    for (unsigned i = first; i + 2 < first + count; i += 3) {
        // All three corners must match; with one elsewhere, the UVs between them would cross other
        // texels.
        const bool solid = IsWhite(vtx[idx[i]].uv, whiteU, whiteV) &&
                           IsWhite(vtx[idx[i + 1]].uv, whiteU, whiteV) &&
                           IsWhite(vtx[idx[i + 2]].uv, whiteU, whiteV);
        if (!runs->empty() && runs->back().solid == solid) {
            runs->back().count += 3;
        } else {
            runs->push_back({i, 3, solid});
        }
    }
}

void WidgetGl::Render(const ImDrawData& data, const void* atlas, float whiteU, float whiteV) {
    // Reset before the early return, so a frame with nothing to draw reports 0.
    m_drawCalls = 0;
    const int fbWidth = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int fbHeight = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0) {
        return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage adds up: 0.5 over an opaque 1 gives 0.5 + 0.5 =
    // 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);
    const float l = data.DisplayPos.x;
    const float r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y;
    const float b = data.DisplayPos.y + data.DisplaySize.y;
    // Column by column, maps l..r to -1..1 and t..b to 1..-1, as ImGui's y runs down. With l = 0
    // and r = 800, x = 200 becomes 0.5 - 1 = -0.5.
    const float projection[4][4] = {
        {2.0f / (r - l), 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f / (t - b), 0.0f, 0.0f},
        {0.0f, 0.0f, -1.0f, 0.0f},
        {(r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f},
    };
    // Uniforms belong to a program, so both need the matrix.
    for (Pass* p : {&m_textured, &m_solid}) {
        glUseProgram(p->program.id());
        glUniformMatrix4fv(p->projection, 1, GL_FALSE, &projection[0][0]);
    }
    // The loop above ends on the solid program; this variable follows the binding so that
    // glUseProgram is called only on a change.
    GLuint program = m_solid.program.id();
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao.id());
    const ImVec2 clipOff = data.DisplayPos;
    const ImVec2 clipScale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx), list.IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // ImDrawCallback_ResetRenderState is a marker value and not a function, so it must
                // not be called. Other callbacks must leave the GL state as they found it, since
                // nothing is set again after them.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
                    cmd.UserCallback(&list, &cmd);
                }
                continue;
            }
            const float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x;
            const float y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
            const float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x;
            const float y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
            // Skipping empty boxes also keeps negative sizes from glScissor, which rejects them.
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) {
                continue;
            }
            // GL measures from the bottom: in a framebuffer 600 high, y0 = 100 and y1 = 250 give a
            // box at 350, 150 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            SplitRuns(list, cmd.IdxOffset, cmd.ElemCount, cmd.GetTexID() == atlas, whiteU, whiteV, &m_runs);
            for (const Run& run : m_runs) {
                const GLuint wanted = run.solid ? m_solid.program.id() : m_textured.program.id();
                if (wanted != program) {
                    glUseProgram(wanted);
                    program = wanted;
                }
                // The last argument is a byte offset into the index buffer: first = 300 with
                // two-byte indices gives 600.
                glDrawElements(
                    GL_TRIANGLES, static_cast<GLsizei>(run.count),
                    sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(run.first) * sizeof(ImDrawIdx)));
                ++m_drawCalls;
            }
        }
    }
    // The viewport and the disabled depth, stencil and culling tests stay as set, so later drawing
    // must set its own.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace qs
