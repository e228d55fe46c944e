/*
 * Accepts or refuses the current OpenGL context and remembers its flavour in one process-wide
 * flag, which later picks the shader version line. LoadGl must run with a context current, before
 * GlslVersionLine is asked.
 */
#include "platform/desktop/gl.h"

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qs {

namespace {
bool g_es = false;
}  // namespace

bool LoadGl(std::string* error) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string text = version != nullptr ? version : "unknown";
    // An ES context says so at the start of its version ("OpenGL ES 3.0 (WebGL 2.0 ...)").
    const bool es = text.rfind("OpenGL ES", 0) == 0;
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // ES 3.0 passes on its major number alone, while desktop 3.2 is refused; a query that fails
    // leaves 0.0, refused too.
    if (major < 3 || (!es && major == 3 && minor < 3)) {
        *error = "this system's OpenGL is " + text;
        return false;
    }
    g_es = es;
    return true;
}

bool GlIsEs() {
    return g_es;
}

const char* GlslVersionLine() {
    return g_es ? "#version 300 es\n" : "#version 330 core\n";
}

DriverAllocationsIgnored::DriverAllocationsIgnored() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

DriverAllocationsIgnored::~DriverAllocationsIgnored() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

}  // namespace qs
