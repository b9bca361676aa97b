#pragma once
// OpenGL 3.3 core through libepoxy, and the few helpers the renderers share.
#include <epoxy/gl.h>

#include <string>
#include <utility>
#include <vector>

namespace fw::drivers {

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

    void arm() { armed_ = true; }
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
