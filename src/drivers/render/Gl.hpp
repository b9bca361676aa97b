// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OpenGL 3.3 core through libepoxy, or OpenGL ES 3.0 in a browser (WebGL2, the browser's
// own entry points), and the few helpers the renderers share.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// Desktop names that ES lacks; the renderer passes them only on a desktop context.
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_TEXTURE_BORDER_COLOR 0x1004
#define GL_SAMPLES_PASSED 0x8914
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <utility>
#include <vector>

namespace fw::drivers {

// Whether the current context is OpenGL ES (WebGL2) rather than desktop OpenGL 3.3 core:
// read once from the context when the window makes it; the forms that differ (the shaders'
// version line, border clamping, fragment counts) are chosen from it at run time.
void noteGlContext();
bool glIsEs();
// The renderer's own name ("llvmpipe ...", "... SwiftShader ..."); a browser's WebGL names
// itself only generically, so there it is the one its debug extension gives, where offered.
std::string glRendererName();

// Compiles and links a program; throws std::runtime_error with the driver's log.
GLuint buildProgram(const char* name, const char* vertexSrc, const char* fragmentSrc);

// Counts the fragments that pass the depth test in named parts of one frame (occlusion
// queries), for --frame-stats: how much a software rasteriser shades, which repeats exactly
// where the time a frame takes does not. Unarmed it issues no call.
class FragmentCounter {
  public:
    FragmentCounter() = default;
    ~FragmentCounter();
    FragmentCounter(const FragmentCounter&) = delete;
    FragmentCounter& operator=(const FragmentCounter&) = delete;

    // ES counts no fragments (a query tells only whether any passed): never armed there.
    void arm() { armed_ = !glIsEs(); }
    bool armed() const { return armed_; }
    // The parts follow one another; a part named twice adds up.
    void begin(const char* part);
    void end();
    // The armed frame's counts in the order first begun (waits for the driver), and disarms.
    std::vector<std::pair<std::string, unsigned long long>> collect();

  private:
    bool armed_ = false, open_ = false;
    std::vector<GLuint> queries_;
    std::vector<std::size_t> partOf_;  // per query
    std::vector<std::string> parts_;
};

}  // namespace fw::drivers
