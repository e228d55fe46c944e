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
