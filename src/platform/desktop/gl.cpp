/*
 * Checks the current OpenGL context's version and, in address sanitizer builds, turns leak
 * tracking off while a guard object lives.
 */
#include "platform/desktop/gl.h"

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qs {

bool LoadGl(std::string* error) {
    // A context older than 3.0 rejects these queries and leaves the zeros, which the test below
    // refuses.
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < 3)) {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        *error = std::string("this system's OpenGL is ") + (version != nullptr ? version : "unknown");
        return false;
    }
    return true;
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
