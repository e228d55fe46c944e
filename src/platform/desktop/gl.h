#pragma once
// OpenGL for the desktop face's .cpp files: the core 3.3 entry points, declared by the system's headers
// and dispatched by the vendor-neutral GL library. Never included by game code.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace qs {

// Checks that the current context gives OpenGL 3.3 or later. False with *error naming what it gives.
bool LoadGl(std::string* error);

}  // namespace qs
