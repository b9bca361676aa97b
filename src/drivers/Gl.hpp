#pragma once
// OpenGL 3.3 core through libepoxy, and the few helpers the renderers share.
#include <epoxy/gl.h>

#include <string>

namespace fw::drivers {

// Compiles and links a program; throws std::runtime_error with the driver's log.
GLuint buildProgram(const char* name, const char* vertexSrc, const char* fragmentSrc);

}  // namespace fw::drivers
