#pragma once
// GL objects owned: each holds one name (a buffer, texture, program, ...), moves but never copies, and
// deletes its name when it goes or is given another. The context that made a name must be current when
// its owner lets go of it (the desktop face makes its own current before its parts go).

#include <utility>

#include "platform/desktop/gl.h"

namespace qs {

template <typename Kind>
class GlObject {
public:
    GlObject() = default;
    ~GlObject() { Reset(); }
    GlObject(GlObject&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            Reset();
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    // A new name of this kind.
    template <typename... Args>
    static GlObject Make(Args... args) {
        GlObject made;
        made.m_id = Kind::Create(args...);
        return made;
    }

    GLuint id() const { return m_id; }
    explicit operator bool() const { return m_id != 0; }
    // Deletes the name now (nothing when there is none).
    void Reset() {
        if (m_id != 0) {
            Kind::Destroy(m_id);
            m_id = 0;
        }
    }

private:
    GLuint m_id = 0;
};

namespace gl_kind {

struct Buffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenBuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteBuffers(1, &id); }
};
struct Texture {
    static GLuint Create() {
        GLuint id = 0;
        glGenTextures(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteTextures(1, &id); }
};
struct VertexArray {
    static GLuint Create() {
        GLuint id = 0;
        glGenVertexArrays(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteVertexArrays(1, &id); }
};
struct Framebuffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteFramebuffers(1, &id); }
};
struct Renderbuffer {
    static GLuint Create() {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        return id;
    }
    static void Destroy(GLuint id) { glDeleteRenderbuffers(1, &id); }
};
struct Program {
    static GLuint Create() { return glCreateProgram(); }
    static void Destroy(GLuint id) { glDeleteProgram(id); }
};
struct Shader {
    static GLuint Create(GLenum stage) { return glCreateShader(stage); }
    static void Destroy(GLuint id) { glDeleteShader(id); }
};

}  // namespace gl_kind

using GlBuffer = GlObject<gl_kind::Buffer>;
using GlTexture = GlObject<gl_kind::Texture>;
using GlVertexArray = GlObject<gl_kind::VertexArray>;
using GlFramebuffer = GlObject<gl_kind::Framebuffer>;
using GlRenderbuffer = GlObject<gl_kind::Renderbuffer>;
using GlProgram = GlObject<gl_kind::Program>;
using GlShader = GlObject<gl_kind::Shader>;  // GlShader::Make(GL_VERTEX_SHADER)

}  // namespace qs
