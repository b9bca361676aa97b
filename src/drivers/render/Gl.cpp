// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/Gl.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fw::drivers {

namespace {
// Wraps the GL calls whose outcome must be checked or remembered. Shader programs are built here,
// and a failed compile or link becomes an exception that carries the driver's log. One flag holds
// the kind of context; it starts false, which reads as desktop, so noteGlContext has to run with a
// context current before glIsEs is asked or a FragmentCounter is armed. A count goes arm, begin
// for the parts in turn, then collect, which closes the last part, reads the queries and disarms.
bool contextIsEs = false;

GLuint compile(const char* name, GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the closing null and is 0 when there is no log; at least
        // one zeroed char keeps data() a valid empty string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name +
                                 " does not compile: " + log.data());
    }
    return s;
}
}  // namespace

void noteGlContext() {
    const GLubyte* v = glGetString(GL_VERSION);
    // An ES context's version string starts with "OpenGL ES"; a null string leaves the flag false.
    contextIsEs = v && std::string_view(reinterpret_cast<const char*>(v)).find("OpenGL ES") !=
                           std::string_view::npos;
}

std::string glRendererName() {
#ifdef __EMSCRIPTEN__
    // The script returns the address of a heap copy of the name, or 0 where there is none, so the
    // copy must be freed here.
    char* unmasked = reinterpret_cast<char*>(static_cast<std::intptr_t>(EM_ASM_INT({
        const info = GLctx.getExtension("WEBGL_debug_renderer_info");
        const name = info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : "";
        return name ? stringToNewUTF8(String(name)) : 0;
    })));
    if (unmasked) {
        std::string name = unmasked;
        std::free(unmasked);
        return name;
    }
#endif
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}

bool glIsEs() {
    return contextIsEs;
}

GLuint buildProgram(const char* name, const char* vertexSrc, const char* fragmentSrc) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSrc);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSrc);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // While attached, the shaders are only marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        glDeleteProgram(p);
        throw std::runtime_error(std::string("shader ") + name + " does not link: " + log.data());
    }
    return p;
}

FragmentCounter::~FragmentCounter() {
    if (!queries_.empty()) glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

void FragmentCounter::begin(const char* part) {
    if (!armed_) return;
    // Only one samples-passed query can be active at a time, so the part before is closed first.
    end();
    auto at = std::find(parts_.begin(), parts_.end(), part);
    if (at == parts_.end()) at = parts_.insert(parts_.end(), part);
    GLuint q = 0;
    glGenQueries(1, &q);
    // A repeated name still gets a query of its own, which keeps queries_ and partOf_ in step.
    queries_.push_back(q);
    partOf_.push_back(static_cast<std::size_t>(at - parts_.begin()));
    glBeginQuery(GL_SAMPLES_PASSED, q);
    open_ = true;
}

void FragmentCounter::end() {
    if (!open_) return;
    glEndQuery(GL_SAMPLES_PASSED);
    open_ = false;
}

std::vector<std::pair<std::string, unsigned long long>> FragmentCounter::collect() {
    end();
    std::vector<std::pair<std::string, unsigned long long>> out;
    for (auto& p : parts_) out.emplace_back(p, 0ull);
    for (std::size_t i = 0; i < queries_.size(); ++i) {
        GLuint n = 0;
        glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT, &n);
        // Begun as A, B, A, partOf_ holds 0, 1, 0, so the first and third counts both add to
        // out[0].
        out[partOf_[i]].second += n;
    }
    if (!queries_.empty()) glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
    queries_.clear();
    partOf_.clear();
    parts_.clear();
    armed_ = false;
    return out;
}

}  // namespace fw::drivers
