#pragma once
// OpenGL for the desktop face's .cpp files: the core 3.3 entry points, declared by the system's headers
// and dispatched by the vendor-neutral GL library (in a browser, emscripten's WebGL2 behind the same
// names). Never included by game code.
//
// The face runs on OpenGL 3.3 core or on OpenGL ES 3.0 (WebGL2 in a browser; a desktop can ask for it
// too): the same calls, save where ES lacks something, and the same shaders under another version line.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace qs {

// Checks that the current context gives OpenGL 3.3 or later, or OpenGL ES 3.0 or later, and remembers
// which (GlIsEs). False with *error naming what it gives.
bool LoadGl(std::string* error);
// Whether the context LoadGl accepted last is OpenGL ES (false before any).
bool GlIsEs();
// The first line of every shader the face compiles, chosen by LoadGl: "#version 330 core" or
// "#version 300 es" (the shaders state their precisions themselves), with its line end.
const char* GlslVersionLine();

// While one lives, the leak checker of the test build ignores what is allocated: the software GL driver
// compiles a shader variant the first time a kind of draw is made and keeps it for the life of the
// process. Held around the calls that submit draws to the driver, never around the game's own work.
class DriverAllocationsIgnored {
public:
    DriverAllocationsIgnored();
    ~DriverAllocationsIgnored();
    DriverAllocationsIgnored(const DriverAllocationsIgnored&) = delete;
    DriverAllocationsIgnored& operator=(const DriverAllocationsIgnored&) = delete;
};

}  // namespace qs
