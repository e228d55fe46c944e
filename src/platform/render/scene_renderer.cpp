#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/camera.h"
#include "platform/desktop/gl.h"
#include "platform/engine.h"
#include "platform/log.h"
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
constexpr float kFogDensity = 0.00048f;  // per metre: about half faded at 2 km

struct QualitySettings {
    float renderScale;
    int samples;
    float patchCell;  // metres between water vertices near the camera
    float patchHalf;  // metres from the camera to the patch's edge
    float waveAmp;
    float detailDistance;  // small parts are drawn within this many metres
    int shadowSize;        // 0: no shadows
    int mapSize;           // texels a side of the shallows maps
};

QualitySettings SettingsFor(int quality) {
    switch (std::clamp(quality, 0, 2)) {
        case 0:
            return {0.6f, 0, 5.0f, 300.0f, 0.8f, 200.0f, 0, 256};
        case 2:
            return {1.0f, 4, 2.0f, 420.0f, 1.0f, 900.0f, 2048, 768};
        default:
            return {1.0f, 0, 2.5f, 360.0f, 1.0f, 450.0f, 0, 512};
    }
}

// ---------------------------------------------------------------- GL objects

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;

    GLint U(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) {
            return it->second;
        }
        const GLint at = glGetUniformLocation(id, name);
        locations.emplace(name, at);
        return at;
    }
    void Mat4(const char* name, const glm::mat4& m) {
        glUniformMatrix4fv(U(name), 1, GL_FALSE, glm::value_ptr(m));
    }
    void Vec3(const char* name, const glm::vec3& v) { glUniform3fv(U(name), 1, glm::value_ptr(v)); }
    void Vec2(const char* name, const glm::vec2& v) { glUniform2fv(U(name), 1, glm::value_ptr(v)); }
    void Float(const char* name, float v) { glUniform1f(U(name), v); }
    void Int(const char* name, int v) { glUniform1i(U(name), v); }
};

bool CompileStage(GLenum stage, const std::string& text, GLuint* out, std::string* error) {
    const GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return false;
    }
    *out = s;
    return true;
}

bool Link(Program* p, const char* vertex, const char* fragment, const char* name, std::string* error) {
    GLuint vs = 0;
    GLuint fs = 0;
    std::string why;
    if (!CompileStage(GL_VERTEX_SHADER, shaders::Compose(vertex, false), &vs, &why) ||
        !CompileStage(GL_FRAGMENT_SHADER, shaders::Compose(fragment, true), &fs, &why)) {
        if (vs != 0) {
            glDeleteShader(vs);
        }
        *error = std::string(name) + " " + why;
        return false;
    }
    p->id = glCreateProgram();
    glAttachShader(p->id, vs);
    glAttachShader(p->id, fs);
    glLinkProgram(p->id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {0};
        glGetProgramInfoLog(p->id, sizeof(log) - 1, nullptr, log);
        *error = std::string(name) + " program: " + log;
        return false;
    }
    return true;
}

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
    GLsizeiptr capacity = 0;  // bytes in the buffer

    void Upload(const MeshData& mesh, GLenum usage) {
        if (vao == 0) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            const auto stride = static_cast<GLsizei>(sizeof(Vertex));
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, color)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, glow)));
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto bytes = static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex));
        if (bytes > capacity || usage == GL_STATIC_DRAW) {
            glBufferData(GL_ARRAY_BUFFER, bytes, mesh.vertices.data(), usage);
            capacity = bytes;
        } else if (bytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, mesh.vertices.data());
        }
        count = static_cast<GLsizei>(mesh.vertices.size());
    }
    void Release() {
        if (vbo != 0) {
            glDeleteBuffers(1, &vbo);
        }
        if (vao != 0) {
            glDeleteVertexArrays(1, &vao);
        }
        vao = vbo = 0;
        count = 0;
        capacity = 0;
    }
};

struct GpuBatch {
    GpuMesh opaque;
    GpuMesh translucent;
    uint64_t version = 0;
};

// An indexed grid of 2D points for the water.
struct Grid {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indices = 0;
    float cell = 0.0f, half = 0.0f;

    // `n` cells a side over [-half, half].
    void Make(int n, float halfSize) {
        Release();
        std::vector<float> points;
        points.reserve(static_cast<std::size_t>((n + 1) * (n + 1) * 2));
        for (int z = 0; z <= n; ++z) {
            for (int x = 0; x <= n; ++x) {
                points.push_back(-halfSize + 2.0f * halfSize * static_cast<float>(x) / static_cast<float>(n));
                points.push_back(-halfSize + 2.0f * halfSize * static_cast<float>(z) / static_cast<float>(n));
            }
        }
        std::vector<GLuint> idx;
        idx.reserve(static_cast<std::size_t>(n * n * 6));
        for (int z = 0; z < n; ++z) {
            for (int x = 0; x < n; ++x) {
                const GLuint a = static_cast<GLuint>(z * (n + 1) + x);
                const GLuint b = a + 1;
                const GLuint c = a + static_cast<GLuint>(n + 1);
                const GLuint d = c + 1;
                // Alternate the diagonal so that the facets do not all lean one way.
                if (((x + z) & 1) == 0) {
                    idx.insert(idx.end(), {a, c, b, b, c, d});
                } else {
                    idx.insert(idx.end(), {a, c, d, a, d, b});
                }
            }
        }
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)), points.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
                     idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        indices = static_cast<GLsizei>(idx.size());
        cell = 2.0f * halfSize / static_cast<float>(n);
        half = halfSize;
    }
    void Release() {
        if (ibo != 0) {
            glDeleteBuffers(1, &ibo);
        }
        if (vbo != 0) {
            glDeleteBuffers(1, &vbo);
        }
        if (vao != 0) {
            glDeleteVertexArrays(1, &vao);
        }
        vao = vbo = ibo = 0;
        indices = 0;
    }
};

// The offscreen colour and depth the frame is drawn into at quality 0 and 2.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = -1;

    void Ensure(int w, int h, int s) {
        if (fbo != 0 && w == width && h == height && s == samples) {
            return;
        }
        Release();
        width = w;
        height = h;
        samples = s;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    void Release() {
        if (fbo != 0) {
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &color);
            glDeleteRenderbuffers(1, &depth);
        }
        fbo = color = depth = 0;
        width = height = 0;
        samples = -1;
    }
};

struct ShadowMap {
    GLuint fbo = 0, texture = 0;
    int size = 0;

    void Ensure(int s) {
        if (texture != 0 && s == size) {
            return;
        }
        Release();
        size = s;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (s > 1) {
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            glDrawBuffers(0, nullptr);
            glReadBuffer(GL_NONE);
        }
    }
    void Release() {
        if (fbo != 0) {
            glDeleteFramebuffers(1, &fbo);
        }
        if (texture != 0) {
            glDeleteTextures(1, &texture);
        }
        fbo = texture = 0;
        size = 0;
    }
};

struct ShoreTexture {
    GLuint texture = 0;
    uint64_t version = 0;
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
    bool Sphere(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), c) + p.w < -r) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

struct SceneRenderer::Impl {
    Stats stats;
    Program lit, water, sky, depth;
    GLuint emptyVao = 0;
    std::unordered_map<uint64_t, GpuBatch> batches;
    GpuMesh overlay;
    MeshData overlayData;
    Grid patch, outer;
    std::vector<ShoreTexture> shoreTextures;
    GLuint flatShore = 0;  // a map of open water, for surfaces without one yet
    Target target;
    ShadowMap shadow;
    SceneGather gather;
    std::vector<std::string> reportedShapes;

    void SetScene(Program& p, const glm::mat4& viewProj, const glm::vec3& eye, double time, int quality) {
        glUseProgram(p.id);
        p.Mat4("uViewProj", viewProj);
        p.Vec3("uEye", eye);
        const float el = glm::radians(kSunElevation);
        const float az = glm::radians(kSunHeading);
        p.Vec3("uSunDir", glm::vec3(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)));
        p.Vec3("uSunColor", kSunColor);
        p.Vec3("uSkyAmbient", kSkyAmbient);
        p.Vec3("uGroundAmbient", kGroundAmbient);
        p.Vec3("uZenith", kZenith);
        p.Vec3("uHorizon", kHorizon);
        p.Float("uFogDensity", kFogDensity);
        p.Float("uTime", static_cast<float>(std::fmod(time, 3600.0)));
        p.Int("uQuality", quality);
    }
};

SceneRenderer::SceneRenderer() : m_impl(std::make_unique<Impl>()) {}

SceneRenderer::~SceneRenderer() {
    Impl& s = *m_impl;
    if (s.lit.id == 0) {
        return;  // never started: no GL objects to let go
    }
    for (auto& [id, b] : s.batches) {
        b.opaque.Release();
        b.translucent.Release();
    }
    s.overlay.Release();
    s.patch.Release();
    s.outer.Release();
    for (ShoreTexture& t : s.shoreTextures) {
        glDeleteTextures(1, &t.texture);
    }
    glDeleteTextures(1, &s.flatShore);
    s.target.Release();
    s.shadow.Release();
    glDeleteVertexArrays(1, &s.emptyVao);
    for (Program* p : {&s.lit, &s.water, &s.sky, &s.depth}) {
        glDeleteProgram(p->id);
    }
}

bool SceneRenderer::Init(const std::filesystem::path& /*assetsDir*/, std::string* error) {
    Impl& s = *m_impl;
    if (!Link(&s.lit, shaders::kLitVertex, shaders::kLitFragment, "lit", error) ||
        !Link(&s.water, shaders::kWaterVertex, shaders::kWaterFragment, "water", error) ||
        !Link(&s.sky, shaders::kSkyVertex, shaders::kSkyFragment, "sky", error) ||
        !Link(&s.depth, shaders::kDepthVertex, shaders::kDepthFragment, "depth", error)) {
        return false;
    }
    glGenVertexArrays(1, &s.emptyVao);
    const uint8_t open[4] = {0, 0, 0, 255};
    glGenTextures(1, &s.flatShore);
    glBindTexture(GL_TEXTURE_2D, s.flatShore);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, open);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    s.shadow.Ensure(1);  // a map that is always lit, bound while shadows are off
    return true;
}

const SceneRenderer::Stats& SceneRenderer::LastStats() const {
    return m_impl->stats;
}

void SceneRenderer::Draw(Engine& engine, int width, int height) {
    using WallClock = std::chrono::steady_clock;
    const auto started = WallClock::now();
    Impl& s = *m_impl;
    Stats stats;
    const int quality = std::clamp(engine.app().QualityLevel(), 0, 2);
    const QualitySettings q = SettingsFor(quality);
    stats.quality = quality;
    width = std::max(width, 1);
    height = std::max(height, 1);

    GLint outputFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outputFbo);

    s.gather.Update(engine, q.mapSize);
    for (const std::string& name : s.gather.counters().unknownShapes) {
        if (std::find(s.reportedShapes.begin(), s.reportedShapes.end(), name) == s.reportedShapes.end()) {
            s.reportedShapes.push_back(name);
            engine.log().Write("MeshRenderer: no shape called \"" + name + "\"; drawn as a box");
        }
    }

    Camera* camera = Camera::Main();
    if (camera == nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outputFbo));
        glViewport(0, 0, width, height);
        glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        s.stats = stats;
        return;
    }

    // The camera: its object's pose, looking along its +z with +x to the right; GL looks down -z.
    const GameObject& eyeObject = camera->gameObject();
    const glm::vec3 eye = eyeObject.Position();
    const glm::quat turn = eyeObject.Rotation();
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(turn);
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    const glm::mat4 view = flip * glm::inverse(pose);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearClip = std::max(0.01f, camera->nearClip);
    const float farClip = std::max(nearClip + 1.0f, camera->farClip);
    const float fov = glm::radians(std::clamp(camera->fieldOfView, 5.0f, 150.0f));
    const glm::mat4 proj = glm::perspective(fov, aspect, nearClip, farClip);
    const glm::mat4 viewProj = proj * view;
    const Frustum frustum(viewProj);
    const double time = engine.clock().realTime;
    const glm::vec3 forward = turn * glm::vec3(0.0f, 0.0f, 1.0f);

    // Upload what changed; forget batches that have gone.
    std::unordered_map<uint64_t, bool> present;
    for (const RenderBatch* b : s.gather.Batches()) {
        present[b->id] = true;
        GpuBatch& g = s.batches[b->id];
        if (g.version != b->version) {
            g.opaque.Upload(b->opaque, GL_STATIC_DRAW);
            g.translucent.Upload(b->translucent, GL_STATIC_DRAW);
            g.version = b->version;
            ++stats.uploads;
        }
    }
    for (auto it = s.batches.begin(); it != s.batches.end();) {
        if (present.count(it->first) == 0) {
            it->second.opaque.Release();
            it->second.translucent.Release();
            it = s.batches.erase(it);
        } else {
            ++it;
        }
    }

    // Which batches are in view.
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
        if (!frustum.Sphere(c, r)) {
            continue;
        }
        if (b->detail && glm::length(c - eye) - r > q.detailDistance) {
            continue;
        }
        visible.push_back({b, &s.batches[b->id]});
    }

    // Where the frame is drawn: straight into the output, or offscreen (smaller, or multisampled).
    const bool offscreen = q.renderScale < 1.0f || q.samples > 0;
    int drawW = width;
    int drawH = height;
    if (offscreen) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        drawW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * q.renderScale)));
        drawH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * q.renderScale)));
        s.target.Ensure(drawW, drawH, std::min(q.samples, static_cast<int>(maxSamples)));
    }

    // The sun's shadow map around what the camera looks at.
    glm::mat4 shadowMatrix(1.0f);
    const float el = glm::radians(kSunElevation);
    const float az = glm::radians(kSunHeading);
    const glm::vec3 sunDir(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
    const bool shadows = q.shadowSize > 0;
    if (shadows) {
        s.shadow.Ensure(q.shadowSize);
        const float reach = 170.0f;
        glm::vec3 flatForward(forward.x, 0.0f, forward.z);
        flatForward = glm::length(flatForward) > 1e-3f ? glm::normalize(flatForward) : glm::vec3(0, 0, 1);
        glm::vec3 focus = eye + flatForward * reach * 0.6f;
        focus.y = 0.0f;
        const glm::mat4 lightView = glm::lookAt(focus + sunDir * 600.0f, focus, glm::vec3(0, 1, 0));
        // Steps of whole texels, so that the shadows' edges do not crawl as the camera moves.
        const float texel = 2.0f * reach / static_cast<float>(q.shadowSize);
        glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
        const glm::vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
        const glm::mat4 lightProj =
            glm::translate(glm::mat4(1.0f), glm::vec3(-snap.x / reach, -snap.y / reach, 0.0f)) *
            glm::ortho(-reach, reach, -reach, reach, 200.0f, 1100.0f);
        const glm::mat4 lightViewProj = lightProj * lightView;
        const glm::mat4 bias =
            glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
        shadowMatrix = bias * lightViewProj;
        glBindFramebuffer(GL_FRAMEBUFFER, s.shadow.fbo);
        glViewport(0, 0, q.shadowSize, q.shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(s.depth.id);
        s.depth.Mat4("uViewProj", lightViewProj);
        const Frustum lightFrustum(lightViewProj);
        for (const RenderBatch* b : s.gather.Batches()) {
            GpuBatch& g = s.batches[b->id];
            if (!b->bounds.valid || g.opaque.count == 0) {
                continue;
            }
            const glm::vec3 c(b->model * glm::vec4(b->bounds.Center(), 1.0f));
            if (!lightFrustum.Sphere(c, b->bounds.Radius()) ||
                (b->detail && glm::length(c - focus) > reach * 1.5f)) {
                continue;
            }
            s.depth.Mat4("uModel", b->model);
            glBindVertexArray(g.opaque.vao);
            glDrawArrays(GL_TRIANGLES, 0, g.opaque.count);
            ++stats.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? s.target.fbo : static_cast<GLuint>(outputFbo));
    glViewport(0, 0, drawW, drawH);
    glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    if (q.samples > 0) {
        glEnable(GL_MULTISAMPLE);
    }

    // The lights nearest the camera, and the hulls nearest it.
    std::vector<LightSource> lights = s.gather.Lights();
    std::sort(lights.begin(), lights.end(), [&](const LightSource& a, const LightSource& b) {
        return glm::length(a.position - eye) < glm::length(b.position - eye);
    });
    lights.resize(std::min<std::size_t>(lights.size(), 8));
    std::vector<HullOnWater> hulls = s.gather.Hulls();
    std::sort(hulls.begin(), hulls.end(), [&](const HullOnWater& a, const HullOnWater& b) {
        return glm::length(a.position - eye) < glm::length(b.position - eye);
    });
    hulls.resize(std::min<std::size_t>(hulls.size(), 4));

    auto bindLighting = [&](Program& p) {
        s.SetScene(p, viewProj, eye, time, quality);
        p.Int("uShadowOn", shadows ? 1 : 0);
        p.Mat4("uShadowMatrix", shadowMatrix);
        p.Vec2("uShadowTexel", glm::vec2(1.0f / static_cast<float>(std::max(q.shadowSize, 1))));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.shadow.texture);
        p.Int("uShadowMap", 1);
        glActiveTexture(GL_TEXTURE0);
        p.Int("uLightCount", static_cast<int>(lights.size()));
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const std::string at = "[" + std::to_string(i) + "]";
            const LightSource& l = lights[i];
            const float strength = l.direction == glm::vec3(0.0f) ? 1.3f : 2.6f;
            glUniform4f(p.U(("uLightPos" + at).c_str()), l.position.x, l.position.y, l.position.z, l.range);
            glUniform4f(p.U(("uLightDir" + at).c_str()), l.direction.x, l.direction.y, l.direction.z, 0.0f);
            p.Vec3(("uLightColor" + at).c_str(), l.color * strength);
        }
    };

    // Opaque batches.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the world's +z ahead, +x right: the view flips the handedness
    bindLighting(s.lit);
    for (const Visible& v : visible) {
        if (v.gpu->opaque.count == 0) {
            continue;
        }
        s.lit.Mat4("uModel", v.batch->model);
        glBindVertexArray(v.gpu->opaque.vao);
        glDrawArrays(GL_TRIANGLES, 0, v.gpu->opaque.count);
        ++stats.drawCalls;
        ++stats.batches;
    }

    // The water.
    const int patchCells = std::max(8, static_cast<int>(std::lround(2.0f * q.patchHalf / q.patchCell)));
    if (s.patch.vao == 0 || std::fabs(s.patch.cell - q.patchCell) > 0.01f ||
        std::fabs(s.patch.half - q.patchHalf) > 0.01f) {
        s.patch.Make(patchCells, q.patchHalf);
        s.patch.cell = q.patchCell;
    }
    if (s.outer.vao == 0) {
        s.outer.Make(48, 1.0f);
    }
    const auto& surfaces = s.gather.Water();
    if (s.shoreTextures.size() < surfaces.size()) {
        s.shoreTextures.resize(surfaces.size());
    }
    if (!surfaces.empty()) {
        glDisable(GL_CULL_FACE);
        bindLighting(s.water);
        s.water.Int("uShoreMap", 0);
        s.water.Int("uHullCount", static_cast<int>(hulls.size()));
        for (std::size_t i = 0; i < hulls.size(); ++i) {
            const std::string at = "[" + std::to_string(i) + "]";
            const HullOnWater& h = hulls[i];
            glUniform4f(s.water.U(("uHullA" + at).c_str()), h.position.x, h.position.z, glm::radians(h.yaw),
                        h.speed);
            glUniform4f(s.water.U(("uHullB" + at).c_str()), std::max(h.halfBeam, 0.5f),
                        std::max(h.halfLength, 0.5f), 0.0f, 0.0f);
        }
        // The wave patch follows the camera in whole cells, so that its vertices stay put on the sea.
        const glm::vec3 focus = eye + glm::vec3(forward.x, 0.0f, forward.z) * (q.patchHalf * 0.45f);
        const glm::vec2 patchCenter(std::round(focus.x / q.patchCell) * q.patchCell,
                                    std::round(focus.z / q.patchCell) * q.patchCell);
        s.water.Vec2("uPatchCenter", patchCenter);
        s.water.Float("uPatchHalf", q.patchHalf);
        s.water.Float("uWaveAmp", q.waveAmp);
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            const WaterSurface& w = surfaces[i];
            ShoreTexture& t = s.shoreTextures[i];
            if (t.texture == 0) {
                glGenTextures(1, &t.texture);
                glBindTexture(GL_TEXTURE_2D, t.texture);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, t.texture);
            if (t.version != w.version && w.mapSize > 0 && !w.map.empty()) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w.mapSize, w.mapSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             w.map.data());
                t.version = w.version;
            }
            if (t.version == 0) {
                glBindTexture(GL_TEXTURE_2D, s.flatShore);
            }
            const float a = glm::radians(w.yaw);
            s.water.Vec3("uWaterCenter", w.center);
            s.water.Vec2("uWaterHalf", glm::max(w.halfSize, glm::vec2(0.5f)));
            s.water.Vec2("uWaterAx", glm::vec2(std::cos(a), -std::sin(a)));
            s.water.Vec2("uWaterAz", glm::vec2(std::sin(a), std::cos(a)));
            s.water.Int("uWaterMode", 0);
            glBindVertexArray(s.patch.vao);
            glDrawElements(GL_TRIANGLES, s.patch.indices, GL_UNSIGNED_INT, nullptr);
            s.water.Int("uWaterMode", 1);
            glBindVertexArray(s.outer.vao);
            glDrawElements(GL_TRIANGLES, s.outer.indices, GL_UNSIGNED_INT, nullptr);
            stats.drawCalls += 2;
        }
    }

    // The sky, wherever nothing else was drawn.
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    s.SetScene(s.sky, viewProj, eye, time, quality);
    s.sky.Mat4("uInvViewProj", glm::inverse(viewProj));
    glBindVertexArray(s.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    // See-through shapes and the overlay.
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    bindLighting(s.lit);
    for (const Visible& v : visible) {
        if (v.gpu->translucent.count == 0) {
            continue;
        }
        s.lit.Mat4("uModel", v.batch->model);
        glBindVertexArray(v.gpu->translucent.vao);
        glDrawArrays(GL_TRIANGLES, 0, v.gpu->translucent.count);
        ++stats.drawCalls;
    }
    s.overlayData.vertices.clear();
    s.gather.BuildOverlay(engine, eye, time, &s.overlayData);
    if (!s.overlayData.empty()) {
        s.overlay.Upload(s.overlayData, GL_STREAM_DRAW);
        s.lit.Mat4("uModel", glm::mat4(1.0f));
        glBindVertexArray(s.overlay.vao);
        glDrawArrays(GL_TRIANGLES, 0, s.overlay.count);
        ++stats.drawCalls;
    }

    // Leave the state as the widgets expect it.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glUseProgram(0);
    if (offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(outputFbo));
        // A multisampled target is always the output's size (a resolve cannot scale).
        glBlitFramebuffer(0, 0, drawW, drawH, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          drawW == width && drawH == height ? GL_NEAREST : GL_LINEAR);
        ++stats.drawCalls;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outputFbo));
    glViewport(0, 0, width, height);

    stats.objects = s.gather.counters().renderers;
    stats.cpuMs = std::chrono::duration<double, std::milli>(WallClock::now() - started).count();
    s.stats = stats;
}

}  // namespace qs
