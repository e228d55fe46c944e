#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/camera.h"
#include "platform/desktop/gl.h"
#include "platform/desktop/gl_objects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/render/render_shaders.h"
#include "platform/render/scene_gather.h"

namespace qs {

namespace {

// ---------------------------------------------------------------- the look of the scene

constexpr float kSunElevation = 35.0f;  // degrees above the horizon
constexpr float kSunHeading = 215.0f;   // degrees: the direction toward the sun (0 faces +z, 90 +x)
constexpr glm::vec3 kSunColor{1.0f, 0.92f, 0.78f};
constexpr glm::vec3 kSkyAmbient{0.50f, 0.62f, 0.80f};
constexpr glm::vec3 kGroundAmbient{0.30f, 0.33f, 0.34f};
constexpr glm::vec3 kZenith{0.14f, 0.38f, 0.78f};
constexpr glm::vec3 kHorizon{0.78f, 0.86f, 0.93f};
// The haze takes 1 - exp(-(d x kFogDensity)^2) of the colour at d metres: 3 % at 300 m (the harbour
// round the ship), 29 % at 1 km, 75 % at 2 km (the far side of the bay), 96 % at 3 km.
constexpr float kFogDensity = 1.0f / 1700.0f;

struct QualitySettings {
    float renderScale;     // of the window's pixels (a smaller picture is scaled up into the window)
    int smoothing;         // 1: edges smoothed by a pass over the finished picture
    float facet;           // metres across a facet of the sea
    float detailDistance;  // small parts are drawn within this many metres
    int shadowSize;        // texels a side of the sun's shadow map, 0 for no shadows
    int mapSize;           // texels a side of the shallows maps
};

// A quality level (AppServices: always one of its levels). Every level draws at the window's size: on a
// software renderer a pass over the whole window costs about as much a pixel as the 3D view does, so
// scaling a smaller picture up costs more than drawing it smaller saves.
QualitySettings SettingsFor(int quality) {
    switch (quality) {
        case 0:
            return {1.0f, 0, 7.0f, 200.0f, 0, 256};
        case 2:
            return {1.0f, 1, 3.5f, 900.0f, 1024, 768};
        default:
            return {1.0f, 0, 4.5f, 450.0f, 0, 512};
    }
}

constexpr float kCloudTile = 8000.0f;  // metres: the cloud field repeats this far apart

glm::vec3 SunDirection() {
    const float el = glm::radians(kSunElevation);
    const float az = glm::radians(kSunHeading);
    return {std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
}

void PaintVertex(Vertex& v, const glm::vec3& rgb, float alpha, float glow) {
    const glm::vec3 c = glm::clamp(rgb, glm::vec3(0.0f), glm::vec3(1.0f));
    v.color[0] = static_cast<uint8_t>(std::lround(c.r * 255.0f));
    v.color[1] = static_cast<uint8_t>(std::lround(c.g * 255.0f));
    v.color[2] = static_cast<uint8_t>(std::lround(c.b * 255.0f));
    v.color[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    v.glow = static_cast<uint8_t>(std::lround(std::clamp(glow, 0.0f, 1.0f) * 255.0f));
}

// The sun: a bright disc with a soft glow around it, on the unit sphere around the eye.
MeshData SunDisc() {
    MeshData mesh;
    const glm::vec3 d = SunDirection();
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), d));
    const glm::vec3 up = glm::cross(d, right);
    auto fan = [&](float radius, float centreAlpha, float rimAlpha, const glm::vec3& rgb) {
        constexpr int kSides = 24;
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / kSides;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSides;
            const glm::vec3 p[3] = {d, d + (right * std::cos(a0) + up * std::sin(a0)) * radius,
                                    d + (right * std::cos(a1) + up * std::sin(a1)) * radius};
            const float alpha[3] = {centreAlpha, rimAlpha, rimAlpha};
            for (int k = 0; k < 3; ++k) {
                Vertex v;
                v.position = p[k];
                v.normal = -d;
                PaintVertex(v, rgb, alpha[k], 1.0f);
                mesh.vertices.push_back(v);
            }
        }
    };
    fan(0.25f, 0.30f, 0.0f, kSunColor);
    fan(0.03f, 1.0f, 0.95f, glm::vec3(1.0f, 0.98f, 0.9f));
    return mesh;
}

// A field of flat clouds over one tile, seen from below: a few overlapping discs each, lighter on top.
MeshData Clouds() {
    MeshData mesh;
    MeshBuilder b(&mesh);
    uint32_t state = 0x2545F491u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0x1000000);
    };
    constexpr int kClouds = 22;
    for (int c = 0; c < kClouds; ++c) {
        const glm::vec3 centre((next() - 0.5f) * kCloudTile, 800.0f + next() * 400.0f,
                               (next() - 0.5f) * kCloudTile);
        const float size = 140.0f + next() * 240.0f;
        const int puffs = 3 + static_cast<int>(next() * 3.0f);
        for (int p = 0; p < puffs; ++p) {
            const glm::vec3 at = centre + glm::vec3((next() - 0.5f) * size * 1.8f, next() * 12.0f,
                                                    (next() - 0.5f) * size * 0.7f);
            const float r = size * (0.45f + next() * 0.35f);
            std::vector<glm::vec3> ring;
            constexpr int kSides = 9;
            for (int i = 0; i < kSides; ++i) {
                const float a = 6.2831853f * (static_cast<float>(i) + next() * 0.4f) / kSides;
                ring.push_back(at + glm::vec3(std::sin(a) * r, 0.0f, std::cos(a) * r * 0.65f));
            }
            b.Paint(glm::vec3(0.93f, 0.95f, 0.98f), 1.0f, 0.75f);
            b.Flat(ring, false);
        }
    }
    return mesh;
}

// ---------------------------------------------------------------- GL objects

struct Program {
    GlProgram handle;
    std::unordered_map<std::string, GLint> locations;  // every active uniform, arrays element by element

    GLuint id() const { return handle.id(); }

    // Where the uniform `name` is; -1 (which GL ignores) for one the program does not use.
    GLint U(const char* name) const {
        auto it = locations.find(name);
        return it != locations.end() ? it->second : -1;
    }
    void FindUniforms() {
        GLint count = 0;
        glGetProgramiv(id(), GL_ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i) {
            GLint size = 0;
            GLenum type = 0;
            char text[256] = {0};
            glGetActiveUniform(id(), static_cast<GLuint>(i), sizeof(text) - 1, nullptr, &size, &type, text);
            std::string base(text);
            if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) {
                base.resize(base.size() - 3);
                for (GLint k = 0; k < size; ++k) {
                    const std::string element = base + "[" + std::to_string(k) + "]";
                    locations[element] = glGetUniformLocation(id(), element.c_str());
                }
            } else {
                locations[base] = glGetUniformLocation(id(), text);
            }
        }
    }
    void Mat4(const char* name, const glm::mat4& m) {
        glUniformMatrix4fv(U(name), 1, GL_FALSE, glm::value_ptr(m));
    }
    void Vec3(const char* name, const glm::vec3& v) { glUniform3fv(U(name), 1, glm::value_ptr(v)); }
    void Vec2(const char* name, const glm::vec2& v) { glUniform2fv(U(name), 1, glm::value_ptr(v)); }
    void Float(const char* name, float v) { glUniform1f(U(name), v); }
    void Int(const char* name, int v) { glUniform1i(U(name), v); }
};

bool CompileStage(GLenum stage, const std::string& text, GlShader* out, std::string* error) {
    GlShader s = GlShader::Make(stage);
    const char* src = text.c_str();
    glShaderSource(s.id(), 1, &src, nullptr);
    glCompileShader(s.id());
    GLint ok = 0;
    glGetShaderiv(s.id(), GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {0};
        glGetShaderInfoLog(s.id(), sizeof(log) - 1, nullptr, log);
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        return false;
    }
    *out = std::move(s);
    return true;
}

bool Link(Program* p, const char* vertex, const char* fragment, const char* name, std::string* error,
          const std::string& features = "") {
    const std::string vertexText = shaders::Compose(vertex, features);
    const std::string fragmentText = shaders::Compose(fragment, features);
    std::string why;
    GLint ok = 0;
    {
        const DriverAllocationsIgnored driverWork;  // the driver compiles
        GlShader vs;
        GlShader fs;
        if (CompileStage(GL_VERTEX_SHADER, vertexText, &vs, &why) &&
            CompileStage(GL_FRAGMENT_SHADER, fragmentText, &fs, &why)) {
            p->handle = GlProgram::Make();
            glAttachShader(p->id(), vs.id());
            glAttachShader(p->id(), fs.id());
            glLinkProgram(p->id());
            glGetProgramiv(p->id(), GL_LINK_STATUS, &ok);
        }
    }  // the stages go with their owners: the program keeps what it needs
    if (p->id() == 0) {
        *error = std::string(name) + " " + why;
        return false;
    }
    if (ok == 0) {
        char log[2048] = {0};
        glGetProgramInfoLog(p->id(), sizeof(log) - 1, nullptr, log);
        *error = std::string(name) + " program: " + log;
        p->handle.Reset();
        return false;
    }
    p->FindUniforms();
    return true;
}

// A corner as the GPU holds it: 20 bytes (the builder's 32 less the float normal, which a flat face
// keeps well enough in three signed bytes).
struct GpuVertex {
    float position[3];
    int8_t normal[3];
    uint8_t glow;
    uint8_t color[4];
};
static_assert(sizeof(GpuVertex) == 20, "the vertex layout below expects 20 bytes");

void Pack(const std::vector<Vertex>& corners, std::vector<GpuVertex>* packed) {
    std::vector<GpuVertex>& out = *packed;
    out.resize(corners.size());
    auto snorm = [](float v) {
        return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f));
    };
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vertex& v = corners[i];
        GpuVertex& g = out[i];
        g.position[0] = v.position.x;
        g.position[1] = v.position.y;
        g.position[2] = v.position.z;
        g.normal[0] = snorm(v.normal.x);
        g.normal[1] = snorm(v.normal.y);
        g.normal[2] = snorm(v.normal.z);
        g.glow = v.glow;
        std::copy(std::begin(v.color), std::end(v.color), std::begin(g.color));
    }
}

// A mesh on the GPU. Meshes that stay (GL_STATIC_DRAW) are drawn indexed: corners that agree in every
// attribute are stored once, so the driver shades each once (a box's face shares four of its six), and a
// face's flat values are the same whichever of its corners carries them.
struct GpuMesh {
    GlVertexArray vao;
    GlBuffer vbo;
    GlBuffer ibo;
    GLsizei count = 0;        // vertices (or indices) drawn
    GLsizeiptr capacity = 0;  // bytes in the vertex buffer
    bool indexed = false;
    GLenum indexType = GL_UNSIGNED_INT;
    std::vector<GpuVertex> staging;  // the corners of the last streamed upload

    void Upload(const MeshData& mesh, GLenum usage) {
        if (!vao) {
            vao = GlVertexArray::Make();
            vbo = GlBuffer::Make();
            glBindVertexArray(vao.id());
            glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
            const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(GpuVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(GpuVertex, color)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(GpuVertex, glow)));
        }
        glBindVertexArray(vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
        if (usage == GL_STATIC_DRAW) {
            std::vector<GpuVertex> packed;
            std::vector<GLuint> indices;
            {
                std::vector<Vertex> unique;
                ShareCorners(mesh.vertices, &unique, &indices);
                Pack(unique, &packed);
            }
            if (!ibo) {
                ibo = GlBuffer::Make();
            }
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(GpuVertex)),
                         packed.data(), usage);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo.id());  // held by the vertex array
            if (packed.size() <= 0xFFFF) {
                const std::vector<uint16_t> shorter(indices.begin(), indices.end());
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(shorter.size() * sizeof(uint16_t)), shorter.data(),
                             usage);
                indexType = GL_UNSIGNED_SHORT;
            } else {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), usage);
                indexType = GL_UNSIGNED_INT;
            }
            capacity = static_cast<GLsizeiptr>(packed.size() * sizeof(GpuVertex));
            count = static_cast<GLsizei>(indices.size());
            indexed = true;
            glBindVertexArray(0);
            return;
        }
        Pack(mesh.vertices, &staging);  // a mesh made again every frame (the overlay) keeps its buffer
        const auto bytes = static_cast<GLsizeiptr>(staging.size() * sizeof(GpuVertex));
        if (bytes > capacity) {
            glBufferData(GL_ARRAY_BUFFER, bytes, staging.data(), usage);
            capacity = bytes;
        } else if (bytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging.data());
        }
        count = static_cast<GLsizei>(staging.size());
        indexed = false;
        glBindVertexArray(0);
    }
    // Binds and draws the whole mesh.
    void Draw() const {
        glBindVertexArray(vao.id());
        if (indexed) {
            glDrawElements(GL_TRIANGLES, count, indexType, nullptr);
        } else {
            glDrawArrays(GL_TRIANGLES, 0, count);
        }
    }
    int Triangles() const { return count / 3; }
};

struct GpuBatch {
    GpuMesh opaque;
    GpuMesh translucent;
    uint64_t version = 0;
};

// Points in world x-z in a buffer of their own (the foam's bands and rings), drawn as triangles.
struct PlaceMesh {
    GlVertexArray vao;
    GlBuffer vbo;
    GLsizeiptr capacity = 0;  // bytes
    GLsizei count = 0;

    void Upload(const std::vector<glm::vec2>& points, GLenum usage) {
        if (!vao) {
            vao = GlVertexArray::Make();
            vbo = GlBuffer::Make();
            glBindVertexArray(vao.id());
            glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
        }
        glBindVertexArray(vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
        const auto bytes = static_cast<GLsizeiptr>(points.size() * sizeof(glm::vec2));
        if (bytes > capacity || usage == GL_STATIC_DRAW) {
            glBufferData(GL_ARRAY_BUFFER, bytes, points.data(), usage);
            capacity = bytes;
        } else if (bytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, points.data());
        }
        count = static_cast<GLsizei>(points.size());
        glBindVertexArray(0);
    }
};

// One tile of the sea: kSeaTileCells x kSeaTileCells square cells, each split into two facets along
// alternating diagonals, in cells from the tile's corner (drawn at any place and cell size). GL takes a
// facet's flat values from its last corner, so every point of the grid is there twice: the first copy is
// the last corner of the first facet of the cell it is the near corner of, the second the last corner of
// the second facet of the cell it is the far corner of; each copy carries its facet's centre. Drawn
// indexed, a point's copies are shaded once each: about one corner shaded per facet. Small tiles (4 x 4
// cells, 32 facets) follow the view's edges and the cells' growth with distance closely: the software
// renderer pays for every facet handed to it, seen or not, and most of a frame's sea is facets a few
// pixels across.
constexpr int kSeaTileCells = 4;

struct SeaTile {
    GlVertexArray vao;
    GlBuffer vbo;
    GlBuffer ibo;
    GlBuffer places;  // each drawn tile's corner and cells' side, one a copy (instance), made every frame
    GLsizeiptr placesCapacity = 0;
    GLsizei count = 0;  // indices

    // Draws the tile at each of `leaves` (x, z of the corner, side of the cells) in one call.
    void Draw(const std::vector<glm::vec3>& leaves) {
        if (leaves.empty()) {
            return;
        }
        glBindVertexArray(vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, places.id());
        const auto bytes = static_cast<GLsizeiptr>(leaves.size() * sizeof(glm::vec3));
        if (bytes > placesCapacity) {
            glBufferData(GL_ARRAY_BUFFER, bytes, leaves.data(), GL_STREAM_DRAW);
            placesCapacity = bytes;
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, leaves.data());
        }
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(leaves.size()));
        glBindVertexArray(0);
    }

    void Make() {
        constexpr int n = kSeaTileCells;
        constexpr int side = n + 1;
        std::vector<glm::vec4> corners(static_cast<std::size_t>(side * side * 2));
        auto copy = [&](int x, int z, int which) {
            return static_cast<uint16_t>((z * side + x) * 2 + which);
        };
        const float third = 1.0f / 3.0f;
        std::vector<uint16_t> indices;
        indices.reserve(static_cast<std::size_t>(n * n * 6));
        for (int z = 0; z < side; ++z) {
            for (int x = 0; x < side; ++x) {
                const glm::vec2 p(static_cast<float>(x), static_cast<float>(z));
                corners[copy(x, z, 0)] = glm::vec4(p, p);
                corners[copy(x, z, 1)] = glm::vec4(p, p);
            }
        }
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x) {
                const glm::vec2 o(static_cast<float>(x), static_cast<float>(z));
                // The tile's corner is on an even cell of the world's lattice, so a cell's parity here is
                // its parity there.
                const bool even = ((x + z) & 1) == 0;
                const glm::vec2 first = o + (even ? glm::vec2(1, 1) : glm::vec2(2, 1)) * third;
                const glm::vec2 second = o + (even ? glm::vec2(2, 2) : glm::vec2(1, 2)) * third;
                corners[copy(x, z, 0)] = glm::vec4(o, first);
                corners[copy(x + 1, z + 1, 1)] = glm::vec4(o + glm::vec2(1, 1), second);
                if (even) {
                    indices.insert(indices.end(), {copy(x + 1, z, 0), copy(x, z + 1, 0), copy(x, z, 0)});
                    indices.insert(indices.end(),
                                   {copy(x + 1, z, 0), copy(x, z + 1, 0), copy(x + 1, z + 1, 1)});
                } else {
                    indices.insert(indices.end(), {copy(x + 1, z, 0), copy(x + 1, z + 1, 0), copy(x, z, 0)});
                    indices.insert(indices.end(), {copy(x, z, 0), copy(x, z + 1, 0), copy(x + 1, z + 1, 1)});
                }
            }
        }
        vao = GlVertexArray::Make();
        vbo = GlBuffer::Make();
        ibo = GlBuffer::Make();
        glBindVertexArray(vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, vbo.id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(glm::vec4)),
                     corners.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
        places = GlBuffer::Make();
        glBindBuffer(GL_ARRAY_BUFFER, places.id());
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        glVertexAttribDivisor(1, 1);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        count = static_cast<GLsizei>(indices.size());
    }
};

// The offscreen picture the frame is drawn into when it is smaller than the window (scaled up) or
// smoothed (quality 2): a colour texture and its depth.
struct Target {
    GlFramebuffer fbo;
    GlTexture color;
    GlRenderbuffer depth;
    int width = 0, height = 0;

    void Ensure(int w, int h) {
        if (fbo && w == width && h == height) {
            return;
        }
        Release();
        width = w;
        height = h;
        fbo = GlFramebuffer::Make();
        color = GlTexture::Make();
        glBindTexture(GL_TEXTURE_2D, color.id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        depth = GlRenderbuffer::Make();
        glBindRenderbuffer(GL_RENDERBUFFER, depth.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.id(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth.id());
    }
    void Release() {
        fbo.Reset();
        color.Reset();
        depth.Reset();
        width = height = 0;
    }
};

struct ShadowMap {
    GlFramebuffer fbo;
    GlTexture texture;
    int size = 0;

    void Ensure(int s) {
        if (texture && s == size) {
            return;
        }
        fbo.Reset();
        size = s;
        texture = GlTexture::Make();
        glBindTexture(GL_TEXTURE_2D, texture.id());
        // 16 bits: steps of 1.4 cm over the light's 900 m of depth, finer than the bias the lookups allow,
        // at half the memory of 24.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (s > 1) {
            fbo = GlFramebuffer::Make();
            glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture.id(), 0);
            glDrawBuffers(0, nullptr);
            glReadBuffer(GL_NONE);
        }
    }
};

// A sea surface's map of the shallows on the GPU, and the band of it near solids where foam can break,
// in pieces that are culled against the view.
struct ShoreTexture {
    GlTexture texture;
    uint64_t version = 0;
    PlaceMesh band;
    struct Piece {
        GLint first = 0;
        GLsizei count = 0;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    std::vector<Piece> pieces;
};

// The six planes of a view-projection (ax + by + cz + d >= 0 inside).
struct Frustum {
    glm::vec4 planes[6];

    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (glm::vec4& p : planes) {
            p /= glm::length(glm::vec3(p));
        }
    }
    // Whether any of a level square (x-z corner, side, height) can be inside: none of the planes has all
    // four of its corners outside.
    bool FlatSquare(const glm::vec2& corner, float side, float y) const {
        for (const glm::vec4& p : planes) {
            const float base = p.x * corner.x + p.y * y + p.z * corner.y + p.w;
            const float dx = p.x * side;
            const float dz = p.z * side;
            if (base < 0.0f && base + dx < 0.0f && base + dz < 0.0f && base + dx + dz < 0.0f) {
                return false;
            }
        }
        return true;
    }
    bool Sphere(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), c) + p.w < -r) {
                return false;
            }
        }
        return true;
    }
};

// The lowest row of a picture `rows` high (0 at the bottom) where the sky can be seen: above it every
// view ray climbs, or sinks so little below the horizon that the sky's colour there is not the clear
// colour's. Found at the picture's left and right edges (the horizon is a straight line on it).
int SkyFirstRow(const glm::mat4& invViewProj, const glm::vec3& eye, int rows) {
    constexpr float kBelow = -0.04f;  // the sine of the angle under the horizon still drawn as sky
    auto sinks = [&](float x, float y) {
        const glm::vec4 w = invViewProj * glm::vec4(x, y, 1.0f, 1.0f);
        const glm::vec3 d = glm::vec3(w) / w.w - eye;
        return d.y / std::max(glm::length(d), 1e-6f) < kBelow;
    };
    float lowest = 1.0f;  // in normalised device y
    for (const float x : {-1.0f, 1.0f}) {
        if (!sinks(x, -1.0f)) {
            return 0;  // the sky to the bottom of the picture
        }
        if (sinks(x, 1.0f)) {
            continue;  // no sky on this edge
        }
        float below = -1.0f;  // sinks
        float above = 1.0f;   // does not
        for (int i = 0; i < 24; ++i) {
            const float mid = 0.5f * (below + above);
            (sinks(x, mid) ? below : above) = mid;
        }
        lowest = std::min(lowest, below);
    }
    return std::clamp(static_cast<int>(std::floor((lowest * 0.5f + 0.5f) * static_cast<float>(rows))) - 1, 0,
                      rows);
}

// ---------------------------------------------------------------- the sea's geometry

// A tile of the sea to draw: its corner on the world's lattice of facets, and the side of its cells.
struct SeaLeaf {
    glm::vec2 corner{0.0f};
    float cell = 0.0f;
};

// How the sea looks from the camera: the facets' size and how big a metre of it is on the picture.
struct SeaView {
    glm::vec3 eye{0.0f};
    float facet = 4.5f;       // metres across a facet near the camera
    float pixelScale = 1.0f;  // pixels per unit of the view's tangent
    float height = 1.0f;      // of the eye over the water, metres
    // Pixels of the picture a facet's width covers at `distance` (the footprint's inverse): the depth of a
    // pixel on the water grows with the square of the distance over the eye's height.
    float Footprint(float distance) const {
        return distance * std::sqrt(1.0f + distance * distance / (height * height)) / (pixelScale * facet);
    }
};

// The tiles that cover the surface `w` within the view: near the camera of cells of one facet, farther
// of cells twice, four times, ... as large, where a facet would be under a pixel or two and the sea has
// evened out (the cells' facets then take a calm slope, so a coarser cell looks as the small ones it
// stands for). A tile is split into four while its cells are larger than its distance wants.
void CollectSeaLeaves(const WaterSurface& w, const SeaView& view, const Frustum& frustum,
                      std::vector<SeaLeaf>* leaves) {
    const float a = glm::radians(w.yaw);
    const glm::vec2 ax(std::cos(a), -std::sin(a));
    const glm::vec2 az(std::sin(a), std::cos(a));
    const glm::vec2 half = glm::max(w.halfSize, glm::vec2(0.5f));
    const glm::vec2 reach = glm::abs(ax) * half.x + glm::abs(az) * half.y;  // the rectangle's box
    const glm::vec2 lo = glm::vec2(w.center.x, w.center.z) - reach;
    const glm::vec2 hi = glm::vec2(w.center.x, w.center.z) + reach;
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    float rootCell = view.facet;
    for (int level = 0; level < 12 && rootCell * kSeaTileCells < extent; ++level) {
        rootCell *= 2.0f;
    }
    const float rootSide = rootCell * kSeaTileCells;
    const float surface = w.center.y;
    const auto visit = [&](auto&& self, glm::vec2 corner, float cell) -> void {
        const float side = cell * kSeaTileCells;
        if (corner.x > hi.x || corner.y > hi.y || corner.x + side < lo.x || corner.y + side < lo.y) {
            return;
        }
        if (!frustum.FlatSquare(corner, side, surface)) {
            return;
        }
        const glm::vec2 nearest = glm::clamp(glm::vec2(view.eye.x, view.eye.z), corner, corner + side);
        const float distance = glm::length(view.eye - glm::vec3(nearest.x, surface, nearest.y));
        const float wanted = view.facet * std::max(1.0f, view.Footprint(distance) / 0.45f);
        if (cell > view.facet * 1.5f && cell > wanted) {
            const float h = side * 0.5f;
            for (const glm::vec2 step :
                 {glm::vec2(0, 0), glm::vec2(h, 0), glm::vec2(0, h), glm::vec2(h, h)}) {
                self(self, corner + step, cell * 0.5f);
            }
            return;
        }
        leaves->push_back({corner, cell});
    };
    const glm::ivec2 first(static_cast<int>(std::floor(lo.x / rootSide)),
                           static_cast<int>(std::floor(lo.y / rootSide)));
    const glm::ivec2 last(static_cast<int>(std::floor(hi.x / rootSide)),
                          static_cast<int>(std::floor(hi.y / rootSide)));
    for (int z = first.y; z <= last.y; ++z) {
        for (int x = first.x; x <= last.x; ++x) {
            visit(visit, glm::vec2(static_cast<float>(x), static_cast<float>(z)) * rootSide, rootCell);
        }
    }
}

// The band of the map where foam can break along the shore: texels near a solid edge (not deep under a
// solid), widened by a texel for the map's filtering, as runs along its rows in pieces of 32 x 32
// texels, in world x-z.
void BuildShoreBand(const WaterSurface& w, std::vector<glm::vec2>* points,
                    std::vector<ShoreTexture::Piece>* pieces) {
    points->clear();
    pieces->clear();
    const int n = w.mapSize;
    if (n <= 0 || w.map.size() < static_cast<std::size_t>(n) * n * 4) {
        return;
    }
    // Foam needs the nearness of a solid (red) above 1 - sqrt(2.6 m / 70 m) of 255; under a solid it is 255.
    constexpr uint8_t kNear = 200;
    auto red = [&](int x, int z) {
        return w.map[(static_cast<std::size_t>(std::clamp(z, 0, n - 1)) * n + std::clamp(x, 0, n - 1)) * 4];
    };
    std::vector<uint8_t> foam(static_cast<std::size_t>(n) * n, 0);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const uint8_t r = red(x, z);
            if (r < kNear) {
                continue;
            }
            bool inside = r == 255;
            for (int dz = -1; dz <= 1 && inside; ++dz) {
                for (int dx = -1; dx <= 1 && inside; ++dx) {
                    inside = red(x + dx, z + dz) == 255;
                }
            }
            if (inside) {
                continue;
            }
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int fx = x + dx;
                    const int fz = z + dz;
                    if (fx >= 0 && fz >= 0 && fx < n && fz < n) {
                        foam[static_cast<std::size_t>(fz) * n + fx] = 1;
                    }
                }
            }
        }
    }
    const float a = glm::radians(w.yaw);
    const glm::vec2 ax(std::cos(a), -std::sin(a));
    const glm::vec2 az(std::sin(a), std::cos(a));
    const glm::vec2 origin(w.center.x, w.center.z);
    const glm::vec2 texel = w.halfSize * 2.0f / static_cast<float>(n);
    auto world = [&](int x, int z) {
        const glm::vec2 local(-w.halfSize.x + static_cast<float>(x) * texel.x,
                              -w.halfSize.y + static_cast<float>(z) * texel.y);
        return origin + ax * local.x + az * local.y;
    };
    constexpr int kPiece = 32;
    for (int pz = 0; pz < n; pz += kPiece) {
        for (int px = 0; px < n; px += kPiece) {
            ShoreTexture::Piece piece;
            piece.first = static_cast<GLint>(points->size());
            for (int z = pz; z < std::min(n, pz + kPiece); ++z) {
                for (int x = px; x < std::min(n, px + kPiece);) {
                    if (foam[static_cast<std::size_t>(z) * n + x] == 0) {
                        ++x;
                        continue;
                    }
                    int end = x;
                    while (end < std::min(n, px + kPiece) &&
                           foam[static_cast<std::size_t>(z) * n + end] != 0) {
                        ++end;
                    }
                    const glm::vec2 p00 = world(x, z), p10 = world(end, z), p01 = world(x, z + 1),
                                    p11 = world(end, z + 1);
                    points->insert(points->end(), {p00, p10, p11, p00, p11, p01});
                    x = end;
                }
            }
            piece.count = static_cast<GLsizei>(points->size()) - piece.first;
            if (piece.count == 0) {
                continue;
            }
            const glm::vec2 c =
                (world(px, pz) + world(std::min(n, px + kPiece), std::min(n, pz + kPiece))) * 0.5f;
            piece.centre = glm::vec3(c.x, w.center.y, c.y);
            piece.radius = glm::length(texel) * kPiece * 0.5f;
            pieces->push_back(piece);
        }
    }
}

// A ring round a hull's waterline where its foam can be, as triangles in world x-z.
void AddHullRing(const HullOnWater& h, float halfBeam, float halfLength, std::vector<glm::vec2>* points) {
    constexpr int kSides = 40;
    const float a = glm::radians(h.yaw);
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float inner = 0.88f;
    const float outer = 1.0f + 0.06f + 0.042f * std::max(h.speed, 0.0f) + 0.03f;
    auto at = [&](float e, int i) {
        // Outside the ellipse's sides by a little more than its polygon cuts off.
        const float t = 6.2831853f * static_cast<float>(i) / kSides;
        const glm::vec2 local(std::cos(t) * halfBeam * e * 1.004f, std::sin(t) * halfLength * e * 1.004f);
        return glm::vec2(h.position.x + local.x * c + local.y * s, h.position.z - local.x * s + local.y * c);
    };
    for (int i = 0; i < kSides; ++i) {
        const glm::vec2 i0 = at(inner, i), i1 = at(inner, i + 1), o0 = at(outer, i), o1 = at(outer, i + 1);
        points->insert(points->end(), {i0, o0, o1, i0, o1, i1});
    }
}

}  // namespace

struct SceneRenderer::Impl {
    // The quality of the last frame drawn (-1 before the first); see Draw.
    int lastQuality = -1;
    int framesDrawn = 0;
    Stats stats;
    // Linked at the start: the programs of every frame. The others (the sea's, the shadows', the
    // smoothing's, each mix of features) are made on first use and kept while the quality that uses them
    // is in force: a driver holds a program's compiled forms, about 2 MB each on a software renderer.
    Program lit, blend, sky;
    std::map<std::string, Program> made;
    GlVertexArray emptyVao;
    GpuMesh sun, clouds;
    Bounds cloudBounds;
    std::unordered_map<uint64_t, GpuBatch> batches;
    GpuMesh overlay;
    MeshData overlayData;
    SeaTile seaTile;
    std::vector<ShoreTexture> shoreTextures;
    GlTexture flatShore;  // a map of open water, for surfaces without one yet
    PlaceMesh hullRings;  // the foam's rings round the hulls nearest the camera, made every frame
    std::vector<glm::vec2> ringPoints;
    PlaceMesh lightQuads;  // the squares the local lights reach, made every frame
    std::vector<glm::vec2> lightSquares;
    std::vector<SeaLeaf> seaLeaves;
    std::vector<glm::vec3> seaPlaces;
    Target target;
    ShadowMap shadow;
    SceneGather gather;
    std::vector<std::string> reportedShapes;

    // The program `key` of these stages and features, made on first use; id 0 when it cannot be made
    // (logged once).
    Program& Made(const std::string& key, const char* vertex, const char* fragment,
                  const std::string& features, Engine& engine) {
        auto it = made.find(key);
        if (it != made.end()) {
            return it->second;
        }
        Program p;
        std::string error;
        if (!Link(&p, vertex, fragment, key.c_str(), &error, features)) {
            engine.log().Write(std::string("3D view: ").append(error));
            p = Program{};
        }
        return made[key] = std::move(p);
    }
    // The lit program with these features (its base form if they cannot be had), or the sea's (id 0 if
    // it cannot be made: the sea is then left out).
    Program& Variant(bool forWater, const std::string& features, Engine& engine) {
        if (!forWater && features.empty()) {
            return lit;
        }
        std::string key = forWater ? "water|" : "lit|";
        key.append(features);
        Program& p = Made(key, forWater ? shaders::kSeaVertex : shaders::kLitVertex,
                          forWater ? shaders::kSeaFragment : shaders::kLitFragment, features, engine);
        return p.id() != 0 || forWater ? p : lit;
    }
    // The foam's, along the shore or round a hull (id 0 if it cannot be made: the foam is left out).
    Program& Foam(bool shore, Engine& engine) {
        return Made(shore ? "foam|shore" : "foam|hull", shaders::kFoamVertex, shaders::kFoamFragment,
                    shore ? "#define FOAM_SHORE\n" : "", engine);
    }
    // The local lights' on the sea (id 0 if it cannot be made: they are left out).
    Program& SeaLight(Engine& engine) {
        return Made("foam|light", shaders::kFoamVertex, shaders::kSeaLightFragment, "", engine);
    }
    Program& Depth(Engine& engine) {
        return Made("depth", shaders::kDepthVertex, shaders::kDepthFragment, "", engine);
    }
    Program& Smoothing(Engine& engine) {
        return Made("smoothing", shaders::kSkyVertex, shaders::kSmoothFragment, "", engine);
    }
    // Once the quality changes, lets go of what only the one left used: its programs, the offscreen
    // picture, the shadow map. Needs the GL context.
    int heldQuality = -1;
    void LetGoOfOtherQualities(int quality) {
        if (quality == heldQuality) {
            return;
        }
        heldQuality = quality;
        const QualitySettings q = SettingsFor(quality);
        KeepProgramsFor(q);
        if (q.renderScale >= 1.0f && q.smoothing == 0) {
            target.Release();
        }
        if (q.shadowSize == 0 && shadow.size > 1) {
            shadow.Ensure(1);
        }
        ReturnFreedMemory();
    }
    // Lets go of the GPU copies of batches the gathering no longer has (a scene gone). Needs the GL
    // context.
    void LetGoOfGoneBatches() {
        // Every frame: only when some GPU copy is of no batch gathered now does it build the set to find it.
        std::size_t kept = 0;
        for (const RenderBatch* b : gather.Batches()) {
            kept += batches.count(b->id);
        }
        if (kept == batches.size()) {
            return;
        }
        std::unordered_set<uint64_t> present;
        for (const RenderBatch* b : gather.Batches()) {
            present.insert(b->id);
        }
        bool gone = false;
        for (auto it = batches.begin(); it != batches.end();) {
            if (present.count(it->first) == 0) {
                it = batches.erase(it);
                gone = true;
            } else {
                ++it;
            }
        }
        if (gone) {
            ReturnFreedMemory();
        }
    }
    // Lets go of the programs the quality `q` does not use.
    void KeepProgramsFor(const QualitySettings& q) {
        const bool shadows = q.shadowSize > 0;
        for (auto it = made.begin(); it != made.end();) {
            const std::string& key = it->first;
            bool keep = true;
            if (key == "depth") {
                keep = shadows;
            } else if (key.rfind("foam|", 0) == 0) {
                keep = true;  // every quality's
            } else if (key == "smoothing") {
                keep = q.smoothing > 0;
            } else {
                keep = (key.find("SHADOWS") != std::string::npos) == shadows;
            }
            it = keep ? std::next(it) : made.erase(it);
        }
    }

    // The scene's light and camera, for one program.
    void SetScene(Program& p, const glm::mat4& viewProj, const glm::vec3& eye, double time, int quality) {
        glUseProgram(p.id());
        p.Mat4("uViewProj", viewProj);
        p.Vec3("uEye", eye);
        p.Vec3("uSunDir", SunDirection());
        p.Vec3("uSunColor", kSunColor);
        p.Vec3("uSkyAmbient", kSkyAmbient);
        p.Vec3("uGroundAmbient", kGroundAmbient);
        p.Vec3("uZenith", kZenith);
        p.Vec3("uHorizon", kHorizon);
        p.Float("uFogDensity", kFogDensity);
        p.Int("uFogOn", 1);
        p.Float("uTime", static_cast<float>(std::fmod(time, 3600.0)));
        p.Int("uQuality", quality);
    }
};

SceneRenderer::SceneRenderer() : m_impl(std::make_unique<Impl>()) {}

// Every GL object goes with its owner; the face makes its context current first.
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(const std::filesystem::path& /*assetsDir*/, std::string* error) {
    Impl& s = *m_impl;
    if (!Link(&s.lit, shaders::kLitVertex, shaders::kLitFragment, "lit", error) ||
        !Link(&s.blend, shaders::kBlendVertex, shaders::kBlendFragment, "blend", error) ||
        !Link(&s.sky, shaders::kSkyRayVertex, shaders::kSkyFragment, "sky", error)) {
        return false;
    }
    // The programs made on first use are checked now, so that a driver that cannot build them is told at
    // the start; they are let go again until a frame needs them.
    const struct {
        const char* vertex;
        const char* fragment;
        const char* name;
    } kLater[] = {{shaders::kSeaVertex, shaders::kSeaFragment, "water"},
                  {shaders::kDepthVertex, shaders::kDepthFragment, "depth"},
                  {shaders::kSkyVertex, shaders::kSmoothFragment, "smoothing"}};
    for (const auto& later : kLater) {
        Program check;  // let go of again at once
        if (!Link(&check, later.vertex, later.fragment, later.name, error)) {
            return false;
        }
    }
    const MeshData sun = SunDisc();
    const MeshData clouds = Clouds();
    s.cloudBounds = BoundsOf(clouds);
    const DriverAllocationsIgnored driverWork;  // the driver's first buffers and textures
    s.emptyVao = GlVertexArray::Make();
    s.sun.Upload(sun, GL_STATIC_DRAW);
    s.clouds.Upload(clouds, GL_STATIC_DRAW);
    s.seaTile.Make();
    const uint8_t open[4] = {0, 0, 0, 255};
    s.flatShore = GlTexture::Make();
    glBindTexture(GL_TEXTURE_2D, s.flatShore.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, open);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    s.shadow.Ensure(1);  // a map that is always lit, bound while shadows are off
    return true;
}

void SceneRenderer::Observe(Engine& engine) {
    const int quality = engine.app().QualityLevel();
    m_impl->LetGoOfOtherQualities(quality);
    m_impl->gather.Update(engine, SettingsFor(quality).mapSize);
    m_impl->LetGoOfGoneBatches();
}

const SceneRenderer::Stats& SceneRenderer::LastStats() const {
    return m_impl->stats;
}

void SceneRenderer::Draw(Engine& engine, int width, int height) {
    using WallClock = std::chrono::steady_clock;
    const auto started = WallClock::now();
    Impl& s = *m_impl;
    Stats stats;
    const int quality = engine.app().QualityLevel();
    const QualitySettings q = SettingsFor(quality);
    stats.quality = quality;
    // The system's OpenGL driver compiles its own programs lazily at the first frames and at the first
    // frame of each quality's passes, and keeps a few allocations of them for the life of the process; the
    // test build's leak checker ignores what the driver allocates then. So the frame is in two parts: what
    // to draw, worked out by the game's own code with the leak checker watching, then the GL calls.
    const bool driverStartUp = s.framesDrawn < 3 || quality != s.lastQuality;
    s.LetGoOfOtherQualities(quality);
    s.lastQuality = quality;
    ++s.framesDrawn;
    width = std::max(width, 1);
    height = std::max(height, 1);
    GLint outputFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outputFbo);

    s.gather.Update(engine, q.mapSize);
    for (const std::string& name : s.gather.counters().unknownShapes) {
        if (std::find(s.reportedShapes.begin(), s.reportedShapes.end(), name) == s.reportedShapes.end()) {
            s.reportedShapes.push_back(name);
            std::string line = "MeshRenderer: no shape called \"";
            line.append(name).append("\"; drawn as a box");
            engine.log().Write(line);
        }
    }

    Camera* camera = Camera::Main();
    if (camera == nullptr) {
        std::optional<DriverAllocationsIgnored> driverWork;
        if (driverStartUp) {
            driverWork.emplace();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outputFbo));
        glViewport(0, 0, width, height);
        glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        s.LetGoOfGoneBatches();  // a scene without a camera (the loading screen) keeps none of the last
        s.stats = stats;
        return;
    }

    // The camera: its object's pose (turned by its shake), looking along its +z with +x to the right; GL
    // looks down -z.
    const GameObject& eyeObject = camera->gameObject();
    const glm::vec3 eye = eyeObject.Position();
    const glm::quat turn = camera->ViewRotation();
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(turn);
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearClip = std::max(0.01f, camera->nearClip);
    const float farClip = std::max(nearClip + 1.0f, camera->farClip);
    const float fov = glm::radians(std::clamp(camera->fieldOfView, 5.0f, 150.0f));
    const glm::mat4 viewProj = glm::perspective(fov, aspect, nearClip, farClip) * view;
    const Frustum frustum(viewProj);
    // The world's own motion (waves, clouds, beacons) runs on game time: a paused game stands still.
    const double time = engine.clock().gameTime;
    const glm::vec3 forward = turn * glm::vec3(0.0f, 0.0f, 1.0f);

    // Every batch's GPU copy, made on first sight.
    for (const RenderBatch* b : s.gather.Batches()) {
        s.batches[b->id];
    }

    // The batches in view: inside the frustum, and small parts only near the camera.
    struct Visible {
        const RenderBatch* batch;
        GpuBatch* gpu;
    };
    std::vector<Visible> visible;
    for (const RenderBatch* b : s.gather.Batches()) {
        if (!b->bounds.valid) {
            continue;
        }
        const glm::vec3 c(b->model * glm::vec4(b->bounds.Center(), 1.0f));
        const float r = b->bounds.Radius();
        if (!frustum.Sphere(c, r) || (b->detail && glm::length(c - eye) - r > q.detailDistance)) {
            continue;
        }
        visible.push_back({b, &s.batches[b->id]});
        stats.objects += b->renderers;
    }

    // The lights nearest the camera, and the hulls nearest it.
    std::vector<LightSource> lights = s.gather.Lights();
    std::sort(lights.begin(), lights.end(), [&](const LightSource& a, const LightSource& b) {
        return glm::length(a.position - eye) < glm::length(b.position - eye);
    });
    lights.resize(std::min<std::size_t>(lights.size(), 2));
    std::vector<HullOnWater> hulls = s.gather.Hulls();
    std::sort(hulls.begin(), hulls.end(), [&](const HullOnWater& a, const HullOnWater& b) {
        return glm::length(a.position - eye) < glm::length(b.position - eye);
    });
    hulls.resize(std::min<std::size_t>(hulls.size(), 2));

    // The programs for them: one per mix of features, named by them (the counts are 0 to 2).
    const bool shadows = q.shadowSize > 0;
    const std::string shadowFeature = shadows ? "#define SHADOWS\n" : "";
    Program& lit = s.Variant(false, shadowFeature, engine);
    const auto& surfaces = s.gather.Water();
    if (s.shoreTextures.size() < surfaces.size()) {
        s.shoreTextures.resize(surfaces.size());
    }
    Program* water = surfaces.empty() ? nullptr : &s.Variant(true, shadowFeature, engine);
    if (water != nullptr && water->id() == 0) {
        water = nullptr;
    }
    Program* shoreFoam = water != nullptr ? &s.Foam(true, engine) : nullptr;
    Program* hullFoam = water != nullptr && !hulls.empty() ? &s.Foam(false, engine) : nullptr;
    Program* seaLight = water != nullptr && !lights.empty() ? &s.SeaLight(engine) : nullptr;
    Program* depth = shadows ? &s.Depth(engine) : nullptr;
    Program* smooth = q.smoothing > 0 ? &s.Smoothing(engine) : nullptr;

    // The overlay: markers, route lines, wakes, halos.
    s.overlayData.vertices.clear();
    s.gather.BuildOverlay(engine, eye, time, &s.overlayData);

    // From here on, GL calls.
    std::optional<DriverAllocationsIgnored> driverWork;
    if (driverStartUp) {
        driverWork.emplace();
    }

    // Let go first of the batches that have gone (a quality's own resources went at the frame's start),
    // so that a new scene's memory does not come on top of the old.
    s.LetGoOfGoneBatches();

    // Where the frame is drawn: straight into the output, or offscreen (smaller, or smoothed).
    const bool offscreen = q.renderScale < 1.0f || q.smoothing > 0;
    int drawW = width;
    int drawH = height;
    if (offscreen) {
        drawW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * q.renderScale)));
        drawH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * q.renderScale)));
        s.target.Ensure(drawW, drawH);
    }

    // Upload what changed.
    for (const RenderBatch* b : s.gather.Batches()) {
        GpuBatch& g = s.batches[b->id];
        if (g.version != b->version) {
            g.opaque.Upload(b->opaque, GL_STATIC_DRAW);
            g.translucent.Upload(b->translucent, GL_STATIC_DRAW);
            g.version = b->version;
            ++stats.uploads;
        }
    }
    s.gather.LetGoOfMeshes();  // the GPU copies are the ones drawn from
    // Quality 2: the sun's shadow map over what the camera looks at.
    glm::mat4 shadowMatrix(1.0f);
    if (shadows && depth->id() != 0) {
        s.shadow.Ensure(q.shadowSize);
        constexpr float kReach = 170.0f;  // metres from the middle of the map to its edges
        glm::vec3 flatForward(forward.x, 0.0f, forward.z);
        flatForward = glm::length(flatForward) > 1e-3f ? glm::normalize(flatForward) : glm::vec3(0, 0, 1);
        glm::vec3 focus = eye + flatForward * kReach * 0.6f;
        focus.y = 0.0f;
        // In steps of whole texels, so that the shadows' edges do not crawl as the camera moves.
        const float texel = 2.0f * kReach / static_cast<float>(q.shadowSize);
        focus.x = std::round(focus.x / texel) * texel;
        focus.z = std::round(focus.z / texel) * texel;
        const glm::mat4 lightView = glm::lookAt(focus + SunDirection() * 600.0f, focus, glm::vec3(0, 1, 0));
        const glm::mat4 lightViewProj =
            glm::ortho(-kReach, kReach, -kReach, kReach, 200.0f, 1100.0f) * lightView;
        shadowMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                       glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) * lightViewProj;
        glBindFramebuffer(GL_FRAMEBUFFER, s.shadow.fbo.id());
        glViewport(0, 0, q.shadowSize, q.shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depth->id());
        depth->Mat4("uViewProj", lightViewProj);
        const Frustum lightFrustum(lightViewProj);
        for (const RenderBatch* b : s.gather.Batches()) {
            GpuBatch& g = s.batches[b->id];
            if (!b->bounds.valid || g.opaque.count == 0) {
                continue;
            }
            const glm::vec3 c(b->model * glm::vec4(b->bounds.Center(), 1.0f));
            if (!lightFrustum.Sphere(c, b->bounds.Radius()) ||
                (b->detail && glm::length(c - focus) > kReach * 1.5f)) {
                continue;
            }
            depth->Mat4("uModel", b->model);
            g.opaque.Draw();
            ++stats.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? s.target.fbo.id() : static_cast<GLuint>(outputFbo));
    glViewport(0, 0, drawW, drawH);
    glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);

    auto bindLighting = [&](Program& p) {
        s.SetScene(p, viewProj, eye, time, quality);
        p.Mat4("uShadowMatrix", shadowMatrix);
        p.Vec2("uShadowTexel", glm::vec2(1.0f / static_cast<float>(std::max(q.shadowSize, 1))));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.shadow.texture.id());
        p.Int("uShadowMap", 1);
        glActiveTexture(GL_TEXTURE0);
        static const char* const kPos[] = {"uLightPos[0]", "uLightPos[1]"};
        static const char* const kDir[] = {"uLightDir[0]", "uLightDir[1]"};
        static const char* const kColour[] = {"uLightColor[0]", "uLightColor[1]"};
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const LightSource& l = lights[i];
            const bool beam = l.direction != glm::vec3(0.0f);
            glUniform4f(p.U(kPos[i]), l.position.x, l.position.y, l.position.z, l.range);
            glUniform4f(p.U(kDir[i]), l.direction.x, l.direction.y, l.direction.z, beam ? 1.0f : 0.0f);
            p.Vec3(kColour[i], l.color * (beam ? 2.6f : 1.3f));
        }
    };

    // The sea: its tiles, then the foam blended on it (before anything stands on the water, so that
    // needs no depth test).
    glDisable(GL_CULL_FACE);
    if (water != nullptr) {
        bindLighting(*water);
        water->Int("uShoreMap", 0);
        water->Float("uFacet", q.facet);
        SeaView seaView;
        seaView.eye = eye;
        seaView.facet = q.facet;
        seaView.pixelScale = static_cast<float>(drawH) / (2.0f * std::tan(fov * 0.5f));
        water->Float("uPixelScale", seaView.pixelScale);
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            const WaterSurface& w = surfaces[i];
            ShoreTexture& t = s.shoreTextures[i];
            if (!t.texture) {
                t.texture = GlTexture::Make();
                glBindTexture(GL_TEXTURE_2D, t.texture.id());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, t.texture.id());
            if (t.version != w.version && w.mapSize > 0 && !w.map.empty()) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w.mapSize, w.mapSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             w.map.data());
                t.version = w.version;
                std::vector<glm::vec2> band;
                BuildShoreBand(w, &band, &t.pieces);
                t.band.Upload(band, GL_STATIC_DRAW);
            }
            if (t.version == 0) {
                glBindTexture(GL_TEXTURE_2D, s.flatShore.id());
            }
            const float a = glm::radians(w.yaw);
            water->Vec3("uWaterCenter", w.center);
            water->Vec2("uWaterHalf", glm::max(w.halfSize, glm::vec2(0.5f)));
            water->Vec2("uWaterAx", glm::vec2(std::cos(a), -std::sin(a)));
            water->Vec2("uWaterAz", glm::vec2(std::sin(a), std::cos(a)));
            seaView.height = std::max(eye.y - w.center.y, 0.5f);
            s.seaLeaves.clear();
            CollectSeaLeaves(w, seaView, frustum, &s.seaLeaves);
            s.seaPlaces.clear();
            for (const SeaLeaf& leaf : s.seaLeaves) {
                s.seaPlaces.emplace_back(leaf.corner.x, leaf.corner.y, leaf.cell);
            }
            s.seaTile.Draw(s.seaPlaces);
            ++stats.drawCalls;
            stats.seaTiles += static_cast<int>(s.seaLeaves.size());
        }
        // The foam, over the sea as it is.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        auto bindFoam = [&](Program& p, const WaterSurface& w, GLuint map) {
            s.SetScene(p, viewProj, eye, time, quality);
            p.Float("uFacet", q.facet);
            p.Int("uShoreMap", 0);
            const float a = glm::radians(w.yaw);
            p.Vec3("uWaterCenter", w.center);
            p.Vec2("uWaterHalf", glm::max(w.halfSize, glm::vec2(0.5f)));
            p.Vec2("uWaterAx", glm::vec2(std::cos(a), -std::sin(a)));
            p.Vec2("uWaterAz", glm::vec2(std::sin(a), std::cos(a)));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, map);
        };
        if (shoreFoam != nullptr && shoreFoam->id() != 0) {
            for (std::size_t i = 0; i < surfaces.size(); ++i) {
                ShoreTexture& t = s.shoreTextures[i];
                if (t.pieces.empty()) {
                    continue;
                }
                bindFoam(*shoreFoam, surfaces[i], t.texture.id());
                glBindVertexArray(t.band.vao.id());
                for (const ShoreTexture::Piece& piece : t.pieces) {
                    if (frustum.Sphere(piece.centre, piece.radius)) {
                        glDrawArrays(GL_TRIANGLES, piece.first, piece.count);
                        ++stats.drawCalls;
                    }
                }
            }
        }
        if (hullFoam != nullptr && hullFoam->id() != 0) {
            s.ringPoints.clear();
            struct Ring {
                glm::vec4 a, b;
            };
            std::vector<Ring> rings;
            for (const HullOnWater& h : hulls) {
                const float a = glm::radians(h.yaw);
                const float halfBeam = std::max(h.halfBeam, 0.5f);
                const float halfLength = std::max(h.halfLength, 0.5f);
                rings.push_back({glm::vec4(h.position.x, h.position.z, h.speed, halfLength * 1.6f + 4.0f),
                                 glm::vec4(halfBeam, halfLength, std::cos(a), std::sin(a))});
                AddHullRing(h, halfBeam, halfLength, &s.ringPoints);
            }
            s.hullRings.Upload(s.ringPoints, GL_STREAM_DRAW);
            bindFoam(*hullFoam, surfaces.front(), s.flatShore.id());
            glBindVertexArray(s.hullRings.vao.id());
            const GLsizei perRing =
                s.hullRings.count / static_cast<GLsizei>(std::max<std::size_t>(rings.size(), 1));
            for (std::size_t i = 0; i < rings.size(); ++i) {
                glUniform4fv(hullFoam->U("uHullA"), 1, glm::value_ptr(rings[i].a));
                glUniform4fv(hullFoam->U("uHullB"), 1, glm::value_ptr(rings[i].b));
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i) * perRing, perRing);
                ++stats.drawCalls;
            }
        }
        if (seaLight != nullptr && seaLight->id() != 0) {
            // Each light added on the square of the first surface it reaches (its pixels only).
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            s.lightSquares.clear();
            for (const LightSource& l : lights) {
                const glm::vec2 c(l.position.x, l.position.z);
                const float r = std::max(l.range, 0.0f);
                s.lightSquares.insert(s.lightSquares.end(),
                                      {c + glm::vec2(-r, -r), c + glm::vec2(r, -r), c + glm::vec2(r, r),
                                       c + glm::vec2(-r, -r), c + glm::vec2(r, r), c + glm::vec2(-r, r)});
            }
            s.lightQuads.Upload(s.lightSquares, GL_STREAM_DRAW);
            for (std::size_t i = 0; i < surfaces.size(); ++i) {
                bindFoam(
                    *seaLight, surfaces[i],
                    s.shoreTextures[i].version != 0 ? s.shoreTextures[i].texture.id() : s.flatShore.id());
                bindLighting(*seaLight);
                glBindVertexArray(s.lightQuads.vao.id());
                for (std::size_t k = 0; k < lights.size(); ++k) {
                    const LightSource& l = lights[k];
                    const bool beam = l.direction != glm::vec3(0.0f);
                    glUniform4f(seaLight->U("uLightPos[0]"), l.position.x, l.position.y, l.position.z,
                                l.range);
                    glUniform4f(seaLight->U("uLightDir[0]"), l.direction.x, l.direction.y, l.direction.z,
                                beam ? 1.0f : 0.0f);
                    seaLight->Vec3("uLightColor[0]", l.color * (beam ? 2.6f : 1.3f));
                    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(k * 6), 6);
                    ++stats.drawCalls;
                }
            }
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        s.gather.LetGoOfMaps();  // every map is in its texture now
    }

    // The sea goes first and is handed to the rasteriser at once: a software renderer shades it (the
    // costliest pixels of the frame) on its threads while this thread issues the many triangles of the
    // batches. The sea is opaque, so the picture is the same as with the batches first.
    glFlush();
    // Opaque batches, nearest first so that hidden pixels are not shaded.
    std::sort(visible.begin(), visible.end(), [&](const Visible& a, const Visible& b) {
        const glm::vec3 ca(a.batch->model * glm::vec4(a.batch->bounds.Center(), 1.0f));
        const glm::vec3 cb(b.batch->model * glm::vec4(b.batch->bounds.Center(), 1.0f));
        return glm::length(ca - eye) - a.batch->bounds.Radius() <
               glm::length(cb - eye) - b.batch->bounds.Radius();
    });
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the world's +z ahead and +x right: the view flips the handedness
    bindLighting(lit);
    for (const Visible& v : visible) {
        if (v.gpu->opaque.count == 0) {
            continue;
        }
        lit.Mat4("uModel", v.batch->model);
        v.gpu->opaque.Draw();
        ++stats.drawCalls;
        ++stats.batches;
        stats.triangles += v.gpu->opaque.Triangles();
    }
    glDisable(GL_CULL_FACE);

    // Clouds, then the sky wherever nothing else was drawn, then the sun on it.
    if (quality >= 1) {
        s.SetScene(s.lit, viewProj, eye, time, quality);
        // The cloud field repeats every kCloudTile metres and drifts with the wind.
        const float drift = static_cast<float>(std::fmod(time * 3.0, static_cast<double>(kCloudTile)));
        const glm::vec2 tile(std::floor((eye.x - drift) / kCloudTile + 0.5f),
                             std::floor(eye.z / kCloudTile + 0.5f));
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                const glm::vec3 offset((tile.x + static_cast<float>(dx)) * kCloudTile + drift, 0.0f,
                                       (tile.y + static_cast<float>(dz)) * kCloudTile);
                const glm::vec3 c = offset + s.cloudBounds.Center();
                if (glm::length(glm::vec2(c.x - eye.x, c.z - eye.z)) > kCloudTile * 1.1f ||
                    !frustum.Sphere(c, s.cloudBounds.Radius())) {
                    continue;
                }
                s.lit.Mat4("uModel", glm::translate(glm::mat4(1.0f), offset));
                s.clouds.Draw();
                ++stats.drawCalls;
            }
        }
    }
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The sky's triangle covers the picture, but only the rows above the horizon can show more than the
    // clear colour (the horizon's): the rest are left out, so the rasteriser never looks at the sea's.
    const glm::mat4 invViewProj = glm::inverse(viewProj);
    const int skyFrom = SkyFirstRow(invViewProj, eye, drawH);
    if (skyFrom < drawH) {
        s.SetScene(s.sky, viewProj, eye, time, quality);
        s.sky.Mat4("uInvViewProj", invViewProj);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, skyFrom, drawW, drawH - skyFrom);
        glBindVertexArray(s.emptyVao.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_SCISSOR_TEST);
        ++stats.drawCalls;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    s.SetScene(s.blend, viewProj, eye, time, quality);
    s.blend.Int("uFogOn", 0);
    s.blend.Mat4("uModel", glm::scale(glm::translate(glm::mat4(1.0f), eye), glm::vec3(farClip * 0.9f)));
    s.sun.Draw();
    ++stats.drawCalls;

    // See-through shapes, then the overlay.
    glDepthFunc(GL_LESS);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    bindLighting(lit);
    for (const Visible& v : visible) {
        if (v.gpu->translucent.count == 0) {
            continue;
        }
        lit.Mat4("uModel", v.batch->model);
        v.gpu->translucent.Draw();
        ++stats.drawCalls;
    }
    if (!s.overlayData.empty()) {
        s.overlay.Upload(s.overlayData, GL_STREAM_DRAW);
        s.SetScene(s.blend, viewProj, eye, time, quality);
        s.blend.Mat4("uModel", glm::mat4(1.0f));
        s.overlay.Draw();
        ++stats.drawCalls;
    }

    // Leave the state as the widgets expect it, and the picture in the output.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glUseProgram(0);
    if (offscreen && smooth != nullptr && smooth->id() != 0) {
        // Edges smoothed where the picture's brightness steps, into the output.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outputFbo));
        glViewport(0, 0, width, height);
        glUseProgram(smooth->id());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.target.color.id());
        smooth->Int("uPicture", 0);
        smooth->Vec2("uTexel", glm::vec2(1.0f / static_cast<float>(drawW), 1.0f / static_cast<float>(drawH)));
        glBindVertexArray(s.emptyVao.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0);
        ++stats.drawCalls;
    } else if (offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target.fbo.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(outputFbo));
        glBlitFramebuffer(0, 0, drawW, drawH, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          drawW == width && drawH == height ? GL_NEAREST : GL_LINEAR);
        ++stats.drawCalls;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outputFbo));
    glViewport(0, 0, width, height);
    stats.cpuMs = std::chrono::duration<double, std::milli>(WallClock::now() - started).count();
    s.stats = stats;
}

}  // namespace qs
