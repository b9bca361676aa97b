// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/hud/UiRenderer.hpp"

#include "drivers/hud/FontFile.hpp"
#include "drivers/render/ShaderSource.hpp"

#include "platform/core/FileRead.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fw::drivers {

namespace {

// Turns shapes, text and icons into triangles and draws them in few calls. Shapes end in quad() or
// disc(), which append vertices to one list between begin() and end(); a vertex carries its
// colour, its mode and its shape's parameters. flush() boxes each piece of that list, has
// batchRuns() group pieces of one mode where no overlap forbids it, and draws a run with that
// mode's program. Text is fitted by fitText() with the font's metrics and drawn as quads from a
// distance-field atlas, which is uploaded at the first flush that has vertices.
constexpr float kPi = 3.14159265f;

// Only these code points get a place in the atlas. U+FFFD has to stay among them: decodeUtf8()
// puts it in for broken bytes, and Font::glyph() falls back to it for characters not listed here.
std::vector<std::uint32_t> glyphSet() {
    std::vector<std::uint32_t> cps;
    for (std::uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (std::uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (std::uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u,
                            0x20ACu, 0x2190u, 0x2192u, 0x2605u, 0x266Au, 0x2713u, 0x2717u, 0xFFFDu})
        cps.push_back(c);
    return cps;
}

}  // namespace

// Groups quads by mode without changing the picture: a quad may move back past others only if it
// overlaps none of them. With a face A (mode 0), its text B (mode 2) and a second face C (mode 0)
// apart from B, C joins A and the result is {A, C}, {B}; if C overlapped B, it would open a third
// run. Returns indices into `quads`, runs in drawing order.
std::vector<std::vector<std::size_t>> batchRuns(const std::vector<UiQuadBox>& quads) {
    // Quads of one mode drawn by one call. The bounds enclose all members, so they may also cover
    // gaps where no member lies.
    struct Run {
        int mode;
        UiQuadBox bounds;
        std::vector<std::size_t> members;
    };
    auto overlap = [](const UiQuadBox& a, const UiQuadBox& b) {
        // Quads that only touch share no pixel: a pixel centre on a common edge belongs to
        // one side only.
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    std::vector<Run> runs;
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const UiQuadBox& b = quads[q];
        // Back through the runs to the earliest of this mode that nothing in between covers.
        std::size_t target = runs.size();
        // The search goes on past a run of the right mode, as an earlier one may also be
        // reachable, and ends at the first run with a member under this quad. The mode is compared
        // before the overlap because joining a run one overlaps is allowed: members are drawn in
        // the order they were added.
        for (std::size_t j = runs.size(); j-- > 0;) {
            const Run& run = runs[j];
            if (run.mode == b.mode) target = j;
            // The bounds rule out most runs cheaply; the members are then asked one by one, since
            // a hit on the bounds alone may be a hit on a gap.
            if (overlap(run.bounds, b) &&
                std::any_of(run.members.begin(), run.members.end(),
                            [&](std::size_t m) { return overlap(quads[m], b); }))
                break;
        }
        if (target == runs.size()) {
            // After this push `target`, the old size, is the index of the new run, so the line
            // that adds the member serves both branches.
            runs.push_back({b.mode, b, {}});
        } else {
            UiQuadBox& u = runs[target].bounds;
            u.x0 = std::min(u.x0, b.x0);
            u.y0 = std::min(u.y0, b.y0);
            u.x1 = std::max(u.x1, b.x1);
            u.y1 = std::max(u.y1, b.y1);
        }
        runs[target].members.push_back(q);
    }
    std::vector<std::vector<std::size_t>> out;
    out.reserve(runs.size());
    for (Run& run : runs) out.push_back(std::move(run.members));
    return out;
}

// The font reader keeps a pointer into the bytes it was given rather than a copy, so the Font's
// data_ must stay unchanged and in place as long as this is used; kern() still reads it long after
// the constructor.
struct Font::Impl {
    stbtt_fontinfo info;
    float scale = 1.0f;
};

// Decodes to code points and never fails: a byte that starts no valid sequence becomes U+FFFD and
// decoding resumes at the next byte. The bytes E2 82 AC give n = 2 and cp = 2, then 0x82, then
// 0x20AC, the euro sign.
std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes that the lead byte announces; cp starts with the lead
        // byte's payload bits and takes six more from each of them.
        int n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c >> 5) == 6) {
            n = 1, cp = c & 0x1Fu;
        } else if ((c >> 4) == 14) {
            n = 2, cp = c & 0x0Fu;
        } else if ((c >> 3) == 30) {
            n = 3, cp = c & 0x07u;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte has to lie inside the string, or a sequence cut off at the
        // end would be read past it.
        bool ok = i + static_cast<std::size_t>(n) < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Only the lead byte is dropped, so a plain character that follows a broken sequence is
        // still decoded.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

// Reads the file, takes the metrics at kBasePx and renders the glyph set into an atlas in memory.
// It makes no GL call, so text can be measured without a context; texture() does the upload.
// Throws std::runtime_error if the file cannot be read or used.
Font::Font(const std::string& file) {
    try {
        const std::string bytes = readWholeFile(file, FileKind::Font);
        data_.assign(bytes.begin(), bytes.end());
    } catch (const FileReadError& e) {
        throw std::runtime_error("cannot read the font " + file + ": " + e.reason);
    }
    // The font reader looks at the table directory before it checks anything.
    if (data_.size() < 12) throw std::runtime_error("the font " + file + " is too short to be one");
    impl_ = new Impl;
    // Index 0 takes the first face if the file is a collection of several.
    if (!stbtt_InitFont(&impl_->info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)))
        throw std::runtime_error("the font " + file + " cannot be used");
    // Font units to pixels at kBasePx. Metrics, advances and kerning are all kept at that size,
    // and users multiply by px / kBasePx.
    impl_->scale = stbtt_ScaleForPixelHeight(&impl_->info, kBasePx);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    ascent_ = asc * impl_->scale;
    descent_ = desc * impl_->scale;
    gap_ = gap * impl_->scale;

    // Signed-distance glyphs packed in rows into one atlas.
    const int W = kAtlasSize, H = kAtlasSize, pad = kPad;
    std::vector<unsigned char> atlas(static_cast<std::size_t>(W * H), 0);
    // Packing starts one texel in and leaves one between glyphs, so that linear filtering at a
    // glyph's border does not pick up its neighbour.
    int x = 1, y = 1, rowH = 0;
    for (std::uint32_t cp : glyphSet()) {
        Glyph g;
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
        g.advance = adv * impl_->scale;
        int w = 0, h = 0, xo = 0, yo = 0;
        // The field is 128 on the outline, higher inside and lower outside, and changes by
        // kFieldPerPixel of the full range per pixel. The returned box includes the padding on
        // every side.
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&impl_->info, impl_->scale, static_cast<int>(cp), pad, 128,
                                  kFieldPerPixel * 255.0f, &w, &h, &xo, &yo);
        // A blank such as the space has no field. It skips the packing but is still stored below,
        // because its advance moves the pen.
        if (sdf && w > 0 && h > 0) {
            // Start a new row below the tallest glyph of this one when the glyph would cross the
            // right edge.
            if (x + w + 1 > W) x = 1, y += rowH + 1, rowH = 0;
            // A glyph that finds no room below keeps `drawn` false: it takes up its advance in a
            // line but puts nothing on the screen.
            if (y + h + 1 <= H) {
                for (int r = 0; r < h; ++r)
                    std::copy(sdf + r * w, sdf + r * w + w, atlas.begin() + (y + r) * W + x);
                // The box is relative to the pen on the baseline with y growing downwards, so the
                // part above the baseline has negative y.
                g.x0 = static_cast<float>(xo);
                g.y0 = static_cast<float>(yo);
                g.x1 = static_cast<float>(xo + w);
                g.y1 = static_cast<float>(yo + h);
                g.u0 = static_cast<float>(x) / W;
                g.v0 = static_cast<float>(y) / H;
                g.u1 = static_cast<float>(x + w) / W;
                g.v1 = static_cast<float>(y + h) / H;
                g.drawn = true;
                x += w + 1;
                rowH = std::max(rowH, h);
            }
        }
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
        glyphs_[cp] = g;
    }
    atlas_ = std::move(atlas);
}

// Uploads the atlas on the first call, which therefore needs a current GL context, and returns the
// same texture afterwards.
GLuint Font::texture() const {
    if (tex_ || atlas_.empty()) return tex_;
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    // The rows are single bytes without padding, while GL by default expects each row to start on
    // a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL has its own copy by now, so the pixels in memory are given back; from here on tex_ alone
    // answers the call.
    atlas_.clear();
    atlas_.shrink_to_fit();
    return tex_;
}

// Once the texture has been made, the context it belongs to must still be current here.
Font::~Font() {
    if (tex_) glDeleteTextures(1, &tex_);
    delete impl_;
}

const Font::Glyph& Font::glyph(std::uint32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    return glyphs_.at(0xFFFD);
}

// Pair adjustment in pixels at kBasePx, remembered per ordered pair because the same pairs are
// measured again each frame. The first character fills the upper 32 bits of the key, so "AV" and
// "VA" are separate entries.
float Font::kern(std::uint32_t a, std::uint32_t b) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | b;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    float k = static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a),
                                                               static_cast<int>(b))) *
              impl_->scale;
    kerning_.emplace(key, k);
    return k;
}

// Builds one program per mode from the same two sources, with MODE defined as the mode's number,
// so a mode is an index into programs_. Needs a current GL context.
UiRenderer::UiRenderer() : font_(interfaceFontFile()) {
    for (int m = 0; m < kModes; ++m) {
        programs_[m] = buildProgram(
            "interface", shaderSource("interface.vert").c_str(),
            shaderSource("interface.frag", "#define MODE " + std::to_string(m) + "\n").c_str());
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(V);
    // Position, offset from the centre, half size, colour, the four shape parameters (mode,
    // radius, p1, p2) and texture coordinates. Sizes and order must follow the fields of V as
    // quad() and disc() fill them; the colour, for one, starts after 2 + 2 + 2 floats, at byte 24.
    const int sizes[6] = {2, 2, 2, 4, 4, 2};
    std::uintptr_t off = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(off));
        off += static_cast<std::uintptr_t>(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    for (GLuint p : programs_) glDeleteProgram(p);
}

// Starts a frame: drops what was not drawn, ends any gluing left on and restarts the count of draw
// calls. The size is in pixels and serves the viewport as well as the shaders' uScreen.
void UiRenderer::begin(int width, int height) {
    width_ = width;
    height_ = height;
    verts_.clear();
    pieces_.clear();
    glue(false);
    drawCalls_ = 0;
}

// Draws what is pending and publishes the frame's draw calls, which stay readable while the next
// frame is being counted.
void UiRenderer::end() {
    flush();
    lastDrawCalls_ = drawCalls_;
}

// Draws the collected vertices and empties the lists, so it may run more than once in a frame;
// what a later flush draws lies over what an earlier one drew. Blending is turned off again at the
// end, but depth test and face culling stay off for whoever draws next.
void UiRenderer::flush() {
    if (verts_.empty()) {
        pieces_.clear();
        return;
    }
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a half-transparent quad
    // over alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_.texture());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Written into the buffer of the frames before; a new one only when it grows, as a new
    // buffer a frame would have the driver allocate (and the system map) it every time.
    const std::size_t bytes = verts_.size() * sizeof(V);
    if (bytes > capacity_) {
        // At least doubled, so that an interface growing a little each frame does not need a new
        // buffer each time: from 100 KB, a need of 110 KB makes it 200 KB, and one of 300 KB makes
        // it 300 KB.
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    // Quads of one kind drawn together where that leaves the picture as it was: the modes
    // alternate (a button's face, its text, an icon), and a draw call a run costs more on a
    // software rasteriser than the few quads in it.
    const std::size_t pieces = pieces_.size();
    // An end mark, so that piece q always spans pieces_[q] to pieces_[q + 1], the last one too.
    // The count is taken before it is added.
    pieces_.push_back(verts_.size());
    boxes_.resize(pieces);
    for (std::size_t q = 0; q < pieces; ++q) {
        UiQuadBox& b = boxes_[q];
        const V& first = verts_[pieces_[q]];
        // The box is taken from the vertices, so it also holds for turned quads, polygons and
        // glued lines of text.
        b.x0 = b.x1 = first.x;
        b.y0 = b.y1 = first.y;
        for (std::size_t i = pieces_[q] + 1; i < pieces_[q + 1]; ++i) {
            b.x0 = std::min(b.x0, verts_[i].x);
            b.x1 = std::max(b.x1, verts_[i].x);
            b.y0 = std::min(b.y0, verts_[i].y);
            b.y1 = std::max(b.y1, verts_[i].y);
        }
        // The mode travels as a float and is rounded back; the clamp keeps it a valid index into
        // programs_. Only the first vertex is asked, so all of a piece must share one mode.
        b.mode = std::clamp(static_cast<int>(first.mode + 0.5f), 0, kModes - 1);
    }
    const std::vector<std::vector<std::size_t>> runs = batchRuns(boxes_);
    // The vertices are copied in run order, so that each run is one unbroken span that a single
    // call can draw. Each piece is in exactly one run, hence the byte count computed above still
    // holds.
    ordered_.clear();
    ordered_.reserve(verts_.size());
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // first vertex, count
    spans.reserve(runs.size());
    for (const auto& run : runs) {
        const std::size_t first = ordered_.size();
        for (std::size_t q : run)
            ordered_.insert(ordered_.end(),
                            verts_.begin() + static_cast<std::ptrdiff_t>(pieces_[q]),
                            verts_.begin() + static_cast<std::ptrdiff_t>(pieces_[q + 1]));
        spans.emplace_back(first, ordered_.size() - first);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ordered_.data());
    // The fragment counter is optional; when one is set, it brackets all the draws of this flush.
    if (fragments_) fragments_->begin("interface");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        GLuint p = programs_[boxes_[runs[i].front()].mode];
        glUseProgram(p);
        glUniform2f(glGetUniformLocation(p, "uScreen"), static_cast<float>(width_),
                    static_cast<float>(height_));
        glUniform1i(glGetUniformLocation(p, "uAtlas"), 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(spans[i].first),
                     static_cast<GLsizei>(spans[i].second));
        ++drawCalls_;
    }
    if (fragments_) fragments_->end();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    verts_.clear();
    pieces_.clear();
}

// Appends a shape as two triangles, turned by `angle` about its centre c; y grows downwards, so a
// positive angle turns clockwise on the screen. What radius, p1 and p2 mean depends on the mode.
void UiRenderer::quad(glm::vec2 c, glm::vec2 half, float angle, glm::vec4 color, float mode,
                      float radius, float p1, float p2, glm::vec4 uv) {
    color.a *= opacity_;
    // Leaving before startPiece() matters: a piece without vertices would give flush() no first
    // vertex to take its box and mode from.
    if (color.a <= 0.0f || half.x <= 0.0f || half.y <= 0.0f) return;
    // One pixel of margin for the soft edge.
    startPiece();
    // Mode 2 takes the glyph's box as it is, since that already includes the padding of its
    // distance field.
    glm::vec2 e = half + glm::vec2(mode == 2 ? 0.0f : 1.0f);
    float cs = std::cos(angle), sn = std::sin(angle);
    auto put = [&](float sx, float sy) {
        // The offset is passed on unturned, so the shape is shaded in its own axes, and `half` is
        // passed without the margin, so it keeps its true size.
        glm::vec2 l{sx * e.x, sy * e.y};
        glm::vec2 p = c + glm::vec2(l.x * cs - l.y * sn, l.x * sn + l.y * cs);
        float u = uv.x + (sx * 0.5f + 0.5f) * (uv.z - uv.x);
        float v = uv.y + (sy * 0.5f + 0.5f) * (uv.w - uv.y);
        verts_.push_back({p.x, p.y, l.x, l.y, half.x, half.y, color.r, color.g, color.b, color.a,
                          mode, radius, p1, p2, u, v});
    };
    put(-1, -1);
    put(1, -1);
    put(1, 1);
    put(-1, -1);
    put(1, 1);
    put(-1, 1);
}

void UiRenderer::rect(const UiRect& r, glm::vec4 color, float radius) {
    glm::vec2 h{r.w * 0.5f, r.h * 0.5f};
    // The rounding cannot exceed half the shorter side: a 100 x 20 box asked for radius 16 gets 10
    // and ends in half circles.
    quad({r.x + h.x, r.y + h.y}, h, 0.0f, color, 0.0f, std::min({radius, h.x, h.y}), 0, 0);
}

void UiRenderer::outline(const UiRect& r, glm::vec4 color, float radius, float thickness) {
    glm::vec2 h{r.w * 0.5f, r.h * 0.5f};
    quad({r.x + h.x, r.y + h.y}, h, 0.0f, color, 1.0f, std::min({radius, h.x, h.y}), thickness, 0);
}

void UiRenderer::rimmed(const UiRect& r, glm::vec4 color, float radius, float thickness,
                        float rimAlpha) {
    glm::vec2 h{r.w * 0.5f, r.h * 0.5f};
    quad({r.x + h.x, r.y + h.y}, h, 0.0f, color, 6.0f, std::min({radius, h.x, h.y}), thickness,
         rimAlpha);
}

void UiRenderer::raised(const UiRect& face, glm::vec4 color, float radius, float depth, bool band) {
    // The quad covers the face and its edge below.
    glm::vec2 h{face.w * 0.5f, (face.h + depth) * 0.5f};
    // The rounding is limited by the face alone, not by the taller quad: a 200 x 60 face with
    // depth 8 makes a quad 68 high, but its radius stops at 30, not 34.
    quad({face.x + h.x, face.y + h.y}, h, 0.0f, color, 7.0f,
         std::min({radius, face.w * 0.5f, face.h * 0.5f}), depth, band ? 1.0f : 0.0f);
}

// Big circles and rings are drawn as polygons that hug them: a ring's square would shade
// every pixel of the disc inside it, which the fill rate of a software rasteriser feels.
void UiRenderer::circle(glm::vec2 c, float radius, glm::vec4 color) {
    // In both branches the circle is a mode 0 box whose half size equals its corner radius; only
    // the geometry around it differs.
    if (radius > 16.0f)
        disc(c, 0.0f, radius + 1.0f, glm::vec2(radius), color, 0.0f, radius, 0, 0);
    else
        quad(c, glm::vec2(radius), 0.0f, color, 0.0f, radius, 0, 0);
}

void UiRenderer::ring(glm::vec2 c, float radius, float thickness, glm::vec4 color, float fraction,
                      float startTurns) {
    // The radius is the ring's outer edge and the thickness goes inwards. With radius 80 and
    // thickness 5 the band runs from 73.5 to 81.5 and covers about 3,900 pixels, against the 162 x
    // 162 = 26,244 of the square.
    if (radius > 16.0f)
        disc(c, radius - thickness - 1.5f, radius + 1.5f, glm::vec2(radius), color, 5.0f, thickness,
             fraction, startTurns);
    else
        quad(c, glm::vec2(radius), 0.0f, color, 5.0f, thickness, fraction, startTurns);
}

// Appends a band of 32 segments between r0 and r1. Its vertices carry the same kind of offsets and
// parameters as those of quad(), so the shape is shaded alike and only the pixels visited change.
void UiRenderer::disc(glm::vec2 c, float r0, float r1, glm::vec2 half, glm::vec4 color, float mode,
                      float radius, float p1, float p2) {
    color.a *= opacity_;
    if (color.a <= 0.0f || r1 <= 0.0f) return;
    constexpr int kSides = 32;
    // The outer edge's corners lie outside the circle so that its sides still clear it; the
    // inner edge's chords lie inside theirs.
    const float out = r1 / std::cos(kPi / kSides);
    // A ring about as thick as its radius asks for a negative inner edge (radius 18, thickness 18
    // gives -1.5); it becomes a full disc instead.
    r0 = std::max(r0, 0.0f);
    startPiece();
    auto put = [&](float rad, float ang) {
        glm::vec2 l{rad * std::cos(ang), rad * std::sin(ang)};
        glm::vec2 p = c + l;
        verts_.push_back({p.x, p.y, l.x, l.y, half.x, half.y, color.r, color.g, color.b, color.a,
                          mode, radius, p1, p2, 0.0f, 0.0f});
    };
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
        // Two triangles a segment (the inner one flat when r0 is 0), so that the batch
        // stays in whole quads of six vertices.
        put(r0, a0);
        put(out, a0);
        put(out, a1);
        put(r0, a0);
        put(out, a1);
        put(r0, a1);
    }
}

// Nothing is drawn for a fraction of zero or less; the fraction is otherwise passed on as it is.
void UiRenderer::pie(const UiRect& r, float fraction, glm::vec4 color, float radius) {
    if (fraction <= 0.0f) return;
    glm::vec2 h{r.w * 0.5f, r.h * 0.5f};
    quad({r.x + h.x, r.y + h.y}, h, 0.0f, color, 3.0f, std::min({radius, h.x, h.y}), fraction,
         0.0f);
}

// At angle 0 the tip points right, half.x is half the length along that direction and half.y half
// the base.
void UiRenderer::triangle(glm::vec2 c, glm::vec2 half, float angle, glm::vec4 color) {
    quad(c, half, angle, color, 4.0f, 0, 0, 0);
}

// A stroke with round ends that reach half the thickness beyond a and b: 10 long and 4 thick makes
// a box of 14 x 4 with radius 2. Equal ends have no direction and draw nothing, not even a dot.
void UiRenderer::line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color) {
    glm::vec2 d = b - a;
    float len = glm::length(d);
    if (len <= 0.0f) return;
    float half = thickness * 0.5f;
    quad((a + b) * 0.5f, {len * 0.5f + half, half}, std::atan2(d.y, d.x), color, 0.0f, half, 0, 0);
}

float UiRenderer::textWidth(const std::string& s, float px) const {
    // The namespace is needed: inside the class the plain name finds this member, not the free
    // function.
    return drivers::textWidth(font_, s, px);
}

// Width of the widest line at size px, in unrounded pixels. It adds kerning and advances just as
// text() does, so a line measured here takes that width when drawn.
float textWidth(const Font& font, const std::string& s, float px) {
    float k = px / Font::kBasePx;
    float w = 0.0f, best = 0.0f;
    std::uint32_t prev = 0;
    for (std::uint32_t cp : decodeUtf8(s)) {
        if (cp == '\n') {
            best = std::max(best, w);
            w = 0.0f;
            // Zero stands for no character before, so no kerning is applied across a line break.
            prev = 0;
            continue;
        }
        if (prev) w += font.kern(prev, cp) * k;
        w += font.glyph(cp).advance * k;
        prev = cp;
    }
    return std::max(best, w);
}

// Breaks the text at spaces to the width w and shrinks it until the height h is enough too. If
// even the smallest size will not do, `fits` is false and the lines are still returned, so the
// caller has something to draw.
TextFit fitText(const Font& font, const std::string& s, float w, float h, float px) {
    TextFit fit;
    std::vector<std::string>& lines = fit.lines;
    float size = std::max(px, 1.0f);
    // Each attempt breaks the lines anew, as a smaller size may need fewer of them. From 26 the
    // sizes go 26, 22.9, 20.1 and so on down to 7; a text that starts at 7 or less is laid out
    // once and not enlarged.
    for (int attempt = 0; attempt < 12; ++attempt) {
        lines.clear();
        std::size_t start = 0;
        bool wordTooWide = false;
        // Reaching s.size() is allowed, so a trailing line break counts: "a\n" gives "a" and an
        // empty line, and an empty string gives one empty line.
        while (start <= s.size()) {
            std::size_t nl = s.find('\n', start);
            std::string para =
                s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            std::string cur;
            std::size_t p = 0;
            while (p <= para.size()) {
                std::size_t sp = para.find(' ', p);
                std::string word =
                    para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
                std::string trial = cur.empty() ? word : cur + " " + word;
                // Without the test for an empty `cur`, a first word that is too wide would push an
                // empty line ahead of itself.
                if (!cur.empty() && textWidth(font, trial, size) > w) {
                    lines.push_back(cur);
                    cur = word;
                } else {
                    cur = trial;
                }
                // A word is never split. One too wide stands on its own line and makes this size
                // fail, whatever the height.
                if (textWidth(font, word, size) > w) wordTooWide = true;
                if (sp == std::string::npos) break;
                p = sp + 1;
            }
            lines.push_back(cur);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        float lh = font.lineHeight() * size / Font::kBasePx;
        // The block may exceed the height by 8 per cent before the text is made smaller: a box 36
        // high takes up to 38.88.
        bool fits = !wordTooWide && lh * static_cast<float>(lines.size()) <= h * 1.08f;
        fit.fits = fits;
        if (fits || size <= 7.0f) break;
        size = std::max(7.0f, size * 0.88f);
    }
    fit.size = size;
    return fit;
}

// Draws the text centred vertically in r, broken and shrunk to fit by fitText(); px is thus the
// largest size, not a promised one. Any `align` other than "left" and "right" centres the lines.
void UiRenderer::text(const std::string& s, const UiRect& r, float px, glm::vec4 color,
                      const std::string& align, float outlinePx) {
    if (s.empty() || r.w <= 0.0f || r.h <= 0.0f || color.a <= 0.0f) return;
    const TextFit fit = fitText(font_, s, r.w, r.h, px);
    const std::vector<std::string>& lines = fit.lines;
    const float size = fit.size;
    const float k = size / Font::kBasePx;
    const float lh = font_.lineHeight() * k;
    const float block = lh * static_cast<float>(lines.size());
    // An outlined glyph is one quad, its fill over its edge. The distance field reaches its
    // padding beyond the glyph; the edge stays inside it.
    const bool outlined = outlinePx > 0.0f;
    const float edgeBase = std::min(outlinePx / k, 4.0f);  // in pixels of the atlas
    // The baseline of the first line lies one ascent below the top of the block.
    float baseline = r.y + (r.h - block) * 0.5f + font_.ascent() * k;
    for (const std::string& ln : lines) {
        float w = textWidth(ln, size);
        float x = align == "left" ? r.x : align == "right" ? r.x + r.w - w : r.x + (r.w - w) * 0.5f;
        // Lines start on whole pixels, and the baseline is rounded where it is used; `baseline`
        // itself stays exact, so rounding does not add up over several lines.
        x = std::round(x);
        std::uint32_t prev = 0;
        glue(true);  // a line's glyphs are placed together
        for (std::uint32_t cp : decodeUtf8(ln)) {
            if (prev) x += font_.kern(prev, cp) * k;
            const Font::Glyph& g = font_.glyph(cp);
            if (g.drawn) {
                // The glyph's box is relative to the pen, so its middle, scaled, gives the quad's
                // centre.
                glm::vec2 c{x + (g.x0 + g.x1) * 0.5f * k,
                            std::round(baseline) + (g.y0 + g.y1) * 0.5f * k};
                glm::vec2 h{(g.x1 - g.x0) * 0.5f * k, (g.y1 - g.y0) * 0.5f * k};
                // Mode 8 gets the edge's width twice, as a distance in texture coordinates and as
                // a step of the distance field; mode 2 needs neither.
                if (outlined)
                    quad(c, h, 0.0f, color, 8.0f, edgeBase / static_cast<float>(Font::kAtlasSize),
                         0.75f * edgeBase * Font::kFieldPerPixel, 0.62f, {g.u0, g.v0, g.u1, g.v1});
                else
                    quad(c, h, 0.0f, color, 2.0f, 0, 0, 0, {g.u0, g.v0, g.u1, g.v1});
            }
            x += g.advance * k;
            prev = cp;
        }
        // Gluing ends with the line, so that the next line, or the next shape, is a piece of its
        // own with a box no larger than it needs.
        glue(false);
        baseline += lh;
    }
}

// The names icon() can draw. Each has its branch there, so a new icon needs an entry in both
// places.
const std::vector<std::string>& UiRenderer::iconNames() {
    static const std::vector<std::string> n = {
        "lock",  "unlock",  "coin",  "arrow-left", "arrow-right", "arrow-up", "arrow-down",
        "play",  "pause",   "home",  "restart",    "next",        "close",    "check",
        "star",  "music",   "sound", "mute",       "settings",    "steering", "pedal",
        "brake", "tractor", "wheat", "cart",       "info"};
    return n;
}

// Composes the icon from the primitives above, later parts painted over earlier ones, so the order
// within a branch matters. Returns false only for a name it does not know; a box without area
// counts as drawn.
bool UiRenderer::icon(const std::string& name, const UiRect& box, glm::vec4 col) {
    // Fit a square into the rectangle.
    float s = std::min(box.w, box.h);
    if (s <= 0.0f) return true;
    glm::vec2 c{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
    auto P = [&](float x, float y) { return c + glm::vec2(x, y) * s; };  // -0.5..0.5 of the square
    // A rounded box given by two opposite corners, in the same fractions of the square as P; the
    // rounding is a fraction too.
    auto R = [&](float x0, float y0, float x1, float y1, float rad, glm::vec4 cc) {
        rect({c.x + x0 * s, c.y + y0 * s, (x1 - x0) * s, (y1 - y0) * s}, cc, rad * s);
    };
    // Two shades of the one colour given, for details on top of it: a channel of 0.5 becomes 0.175
    // here and 0.7 in the light one. Both keep its alpha.
    const glm::vec4 dark{col.r * 0.35f, col.g * 0.35f, col.b * 0.35f, col.a};
    const glm::vec4 light{std::min(1.0f, col.r * 0.6f + 0.4f), std::min(1.0f, col.g * 0.6f + 0.4f),
                          std::min(1.0f, col.b * 0.6f + 0.4f), col.a};
    // At 9 per cent of the side, strokes of icons under about 17 pixels would get thinner than 1.5
    // pixels; they stop there.
    const float t = std::max(1.5f, s * 0.09f);  // stroke
    if (name == "lock" || name == "unlock") {
        bool open = name == "unlock";
        // The shackle is half a ring on two legs. The middle of its stroke is 0.22 - 0.045 = 0.175
        // from the centre, so legs at 0.18 carry it on. Open, all of it moves right by 0.14, and
        // the right leg at 0.32 misses the body, which ends at 0.3.
        ring(P(open ? 0.14f : 0.0f, -0.12f), s * 0.22f, s * 0.09f, col, 0.5f, 0.75f);
        line(P(open ? -0.04f : -0.18f, -0.12f), P(open ? -0.04f : -0.18f, 0.0f), s * 0.09f, col);
        line(P(0.18f + (open ? 0.14f : 0.0f), -0.12f), P(0.18f + (open ? 0.14f : 0.0f), -0.02f),
             s * 0.09f, col);
        R(-0.3f, -0.02f, 0.3f, 0.42f, 0.06f, col);
        circle(P(0, 0.16f), s * 0.065f, dark);
        R(-0.025f, 0.16f, 0.025f, 0.3f, 0.02f, dark);
    } else if (name == "coin") {
        circle(c, s * 0.46f, col);
        ring(c, s * 0.37f, s * 0.05f, dark);
        circle(c, s * 0.3f, light);
        R(-0.06f, -0.18f, 0.06f, 0.18f, 0.04f, col);
    } else if (name == "arrow-left" || name == "arrow-right" || name == "arrow-up" ||
               name == "arrow-down") {
        // With y growing downwards, a quarter turn forward points down and a quarter turn back
        // points up.
        float a = name == "arrow-right"  ? 0.0f
                  : name == "arrow-down" ? kPi / 2
                  : name == "arrow-left" ? kPi
                                         : -kPi / 2;
        glm::vec2 d{std::cos(a), std::sin(a)};
        triangle(c + d * (s * 0.14f), {s * 0.22f, s * 0.36f}, a, col);
        line(c - d * (s * 0.36f), c + d * (s * 0.05f), s * 0.2f, col);
    } else if (name == "play") {
        triangle(c + glm::vec2(s * 0.05f, 0), {s * 0.36f, s * 0.4f}, 0.0f, col);
    } else if (name == "pause") {
        R(-0.3f, -0.38f, -0.08f, 0.38f, 0.05f, col);
        R(0.08f, -0.38f, 0.3f, 0.38f, 0.05f, col);
    } else if (name == "home") {
        triangle(P(0, -0.2f), {s * 0.2f, s * 0.46f}, -kPi / 2, col);
        R(-0.3f, -0.08f, 0.3f, 0.4f, 0.03f, col);
        R(-0.08f, 0.12f, 0.08f, 0.4f, 0.02f, dark);
    } else if (name == "restart") {
        // The ring covers eight tenths of a turn; the arrowhead sits at the gap this leaves at the
        // top.
        ring(c, s * 0.38f, t * 1.3f, col, 0.8f, 0.1f);
        triangle(P(-0.08f, -0.31f), {s * 0.14f, s * 0.17f}, 0.0f, col);
    } else if (name == "next") {
        triangle(P(-0.14f, 0), {s * 0.2f, s * 0.36f}, 0.0f, col);
        triangle(P(0.14f, 0), {s * 0.2f, s * 0.36f}, 0.0f, col);
        R(0.34f, -0.36f, 0.42f, 0.36f, 0.02f, col);
    } else if (name == "close") {
        line(P(-0.3f, -0.3f), P(0.3f, 0.3f), t * 1.4f, col);
        line(P(-0.3f, 0.3f), P(0.3f, -0.3f), t * 1.4f, col);
    } else if (name == "check") {
        line(P(-0.34f, 0.02f), P(-0.1f, 0.28f), t * 1.5f, col);
        line(P(-0.1f, 0.28f), P(0.36f, -0.28f), t * 1.5f, col);
    } else if (name == "star") {
        for (int i = 0; i < 5; ++i) {
            // Five points 72 degrees apart, the first straight up. They reach from 0.07 to 0.47 of
            // the side, and the disc drawn after them fills the gaps between their bases.
            float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
            glm::vec2 d{std::cos(a), std::sin(a)};
            triangle(c + d * (s * 0.27f), {s * 0.2f, s * 0.15f}, a, col);
        }
        circle(c, s * 0.19f, col);
    } else if (name == "music") {
        circle(P(-0.14f, 0.26f), s * 0.14f, col);
        circle(P(0.26f, 0.16f), s * 0.14f, col);
        line(P(-0.02f, 0.26f), P(-0.02f, -0.34f), t, col);
        line(P(0.38f, 0.16f), P(0.38f, -0.42f), t, col);
        line(P(-0.02f, -0.3f), P(0.38f, -0.4f), t * 1.6f, col);
    } else if (name == "sound" || name == "mute") {
        // The speaker is common to both names; only what stands to its right tells them apart.
        R(-0.4f, -0.12f, -0.2f, 0.12f, 0.02f, col);
        triangle(P(-0.12f, 0), {s * 0.18f, s * 0.34f}, kPi, col);
        if (name == "sound") {
            ring(P(0.02f, 0), s * 0.2f, t, col, 0.3f, 0.1f);
            ring(P(0.02f, 0), s * 0.36f, t, col, 0.3f, 0.1f);
        } else {
            line(P(0.1f, -0.14f), P(0.38f, 0.14f), t, col);
            line(P(0.1f, 0.14f), P(0.38f, -0.14f), t, col);
        }
    } else if (name == "settings") {
        // Eight teeth 45 degrees apart. They start at 0.26, inside the ring's outer edge at 0.3,
        // so that no gap shows between them and the ring.
        for (int i = 0; i < 8; ++i) {
            float a = static_cast<float>(i) * kPi / 4;
            glm::vec2 d{std::cos(a), std::sin(a)};
            line(c + d * (s * 0.26f), c + d * (s * 0.42f), s * 0.14f, col);
        }
        ring(c, s * 0.3f, s * 0.14f, col);
    } else if (name == "steering") {
        ring(c, s * 0.46f, s * 0.1f, col);
        circle(c, s * 0.11f, col);
        line(P(-0.4f, 0.0f), P(0.4f, 0.0f), s * 0.08f, col);
        line(c, P(0, 0.4f), s * 0.08f, col);
    } else if (name == "pedal") {
        R(-0.28f, -0.44f, 0.28f, 0.44f, 0.08f, col);
        for (float y : {-0.24f, -0.08f, 0.08f, 0.24f})
            R(-0.18f, y - 0.03f, 0.18f, y + 0.03f, 0.02f, dark);
    } else if (name == "brake") {
        R(-0.4f, -0.3f, 0.4f, 0.3f, 0.08f, col);
        for (float x : {-0.2f, 0.0f, 0.2f}) R(x - 0.04f, -0.18f, x + 0.04f, 0.18f, 0.02f, dark);
    } else if (name == "tractor") {
        R(-0.36f, -0.06f, 0.34f, 0.14f, 0.03f, col);
        R(-0.3f, -0.38f, 0.0f, -0.02f, 0.03f, col);
        R(-0.25f, -0.32f, -0.05f, -0.1f, 0.02f, light);
        R(0.06f, -0.14f, 0.3f, 0.0f, 0.02f, col);
        circle(P(-0.18f, 0.2f), s * 0.2f, dark);
        circle(P(-0.18f, 0.2f), s * 0.09f, light);
        circle(P(0.26f, 0.28f), s * 0.12f, dark);
        circle(P(0.26f, 0.28f), s * 0.05f, light);
    } else if (name == "wheat") {
        line(P(0.02f, 0.46f), P(-0.04f, -0.3f), t * 0.8f, col);
        for (int i = 0; i < 4; ++i) {
            // Four pairs of grains going up the stalk, at 0.12, -0.01, -0.14 and -0.27.
            float y = 0.12f - 0.13f * static_cast<float>(i);
            line(P(-0.02f, y), P(-0.17f, y - 0.1f), s * 0.1f, col);
            line(P(-0.02f, y), P(0.13f, y - 0.1f), s * 0.1f, col);
        }
        circle(P(-0.05f, -0.4f), s * 0.06f, col);
    } else if (name == "cart") {
        R(-0.34f, -0.2f, 0.3f, 0.14f, 0.04f, col);
        line(P(-0.46f, -0.32f), P(-0.34f, -0.2f), t, col);
        circle(P(-0.2f, 0.3f), s * 0.08f, col);
        circle(P(0.18f, 0.3f), s * 0.08f, col);
    } else if (name == "info") {
        ring(c, s * 0.45f, t, col);
        circle(P(0, -0.2f), s * 0.06f, col);
        R(-0.05f, -0.06f, 0.05f, 0.26f, 0.02f, col);
    } else {
        // Nothing is drawn for an unknown name; it is kept, so that missing icons can be listed
        // later.
        unknownIcons_.insert(name);
        return false;
    }
    return true;
}

}  // namespace fw::drivers
