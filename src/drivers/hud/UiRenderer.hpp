// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Batched 2-D drawing for the interface: rounded rectangles, outlines, circles, rings and
// arcs, triangles, lines, radial fills, text in DejaVu Sans (a signed-distance atlas made
// with stb_truetype, sharp at any size) and a set of drawn icons. Pixel coordinates, y
// grows downwards.
#include <glm/glm.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "drivers/render/Gl.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw::drivers {

// The interface's typeface where Debian's fonts-dejavu-core puts it: the font when the
// system's font configuration cannot say (see FontFile.hpp).
inline constexpr const char* kInterfaceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Font {
  public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad from the pen, at the base size
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
        bool drawn = false;  // false for spaces
    };
    // Reads the font file; throws std::runtime_error naming it.
    explicit Font(const std::string& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    const Glyph& glyph(std::uint32_t cp) const;
    float kern(std::uint32_t a, std::uint32_t b) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineHeight() const { return ascent_ - descent_ + gap_; }
    static constexpr float kBasePx = 40.0f;
    // The atlas's size, and the glyphs' padding in pixels at the base size, over which their
    // distance field falls from the edge (0.5) to 0: this much a pixel.
    static constexpr int kAtlasSize = 1024, kPad = 5;
    static constexpr float kFieldPerPixel = 128.0f / 255.0f / kPad;
    // The atlas as a texture, made on first use: a font measured but never drawn (a layout
    // check) needs no graphics context.
    GLuint texture() const;

  private:
    std::vector<unsigned char> data_;
    struct Impl;
    Impl* impl_ = nullptr;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    // Kerning looked up once per pair: the font's own tables are slow to search, and the
    // interface measures its texts every frame.
    mutable std::unordered_map<std::uint64_t, float> kerning_;
    float ascent_ = 0, descent_ = 0, gap_ = 0;
    mutable std::vector<unsigned char> atlas_;  // until it is a texture
    mutable GLuint tex_ = 0;
};

float textWidth(const Font& font, const std::string& s, float px);

// A text set in a rectangle: broken into lines at newlines and, where a line is too wide,
// at spaces, at `size` pixels, shrunk from the size asked for until the block fits (not
// below 7 px). `fits` says whether it fits at that size without a word wider than the box.
struct TextFit {
    std::vector<std::string> lines;
    float size = 0.0f;
    bool fits = false;
};
TextFit fitText(const Font& font, const std::string& s, float w, float h, float px);

// Decodes UTF-8; a broken sequence gives U+FFFD for each bad byte.
std::vector<std::uint32_t> decodeUtf8(const std::string& s);

// A quad's bounds on screen and its kind of shape (which program draws it).
struct UiQuadBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int mode = 0;
};
// Groups quads given in drawing order into runs of one mode, each drawn in one call, so that
// the picture stays the same: a quad joins an earlier run of its mode only when it overlaps
// no quad of the runs after that one (those would otherwise end up beneath it). Returns the
// runs in drawing order, each the indices of its quads in order.
std::vector<std::vector<std::size_t>> batchRuns(const std::vector<UiQuadBox>& quads);

class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void begin(int width, int height);
    void end();

    void rect(const UiRect& r, glm::vec4 color, float radius = 0.0f);
    void outline(const UiRect& r, glm::vec4 color, float radius, float thickness);
    // Filled with a white rim of the given thickness and opacity, in one pass.
    void rimmed(const UiRect& r, glm::vec4 color, float radius, float thickness, float rimAlpha);
    // A raised face with its darker edge 'depth' pixels below it, and optionally a light
    // band over its top, in one pass.
    void raised(const UiRect& face, glm::vec4 color, float radius, float depth, bool band);
    void circle(glm::vec2 c, float radius, glm::vec4 color);
    void ring(glm::vec2 c, float radius, float thickness, glm::vec4 color, float fraction = 1.0f,
              float startTurns = 0.0f);
    // A rectangle (or, with radius >= half its size, a circle) filled clockwise from the
    // top by the fraction.
    void pie(const UiRect& r, float fraction, glm::vec4 color, float radius);
    // An isosceles triangle in a box of the given half size, pointing along the angle
    // (radians, 0 = right, clockwise on screen).
    void triangle(glm::vec2 c, glm::vec2 half, float angle, glm::vec4 color);
    void line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color);

    // Text in the rectangle: wrapped at spaces, shrunk until it fits, centred vertically.
    // With an outline, a dark edge that many pixels wide (and as far again to the lower
    // right) lies under each glyph, read from the glyphs' distance field.
    void text(const std::string& s, const UiRect& r, float px, glm::vec4 color,
              const std::string& align = "center", float outlinePx = 0.0f);
    float textWidth(const std::string& s, float px) const;
    // A drawn symbol, fitted into the rectangle. Returns false for an unknown name.
    bool icon(const std::string& name, const UiRect& r, glm::vec4 color);
    static const std::vector<std::string>& iconNames();
    const std::set<std::string>& unknownIcons() const { return unknownIcons_; }

    // Everything drawn from now on is this much see-through (1 opaque): the on-screen
    // driving controls at the player's opacity.
    void setOpacity(float o) { opacity_ = o; }

    // Draw calls of the last frame, and where its fragments are counted (null: not).
    int lastDrawCalls() const { return lastDrawCalls_; }
    void setFragmentCounter(FragmentCounter* c) { fragments_ = c; }

  private:
    int drawCalls_ = 0, lastDrawCalls_ = 0;
    FragmentCounter* fragments_ = nullptr;
    struct V {
        float x, y, lx, ly, hx, hy, r, g, b, a, mode, radius, p1, p2, u, v;
    };
    float opacity_ = 1.0f;
    void quad(glm::vec2 c, glm::vec2 half, float angle, glm::vec4 color, float mode, float radius,
              float p1, float p2, glm::vec4 uv = {0, 0, 0, 0});
    // A round shape as a polygon round its centre that covers only the band from r0 to r1
    // (r0 = 0: the whole disc), shaded as a quad of the given half size would be.
    void disc(glm::vec2 c, float r0, float r1, glm::vec2 half, glm::vec4 color, float mode,
              float radius, float p1, float p2);
    void flush();
    std::vector<V> verts_, ordered_;
    // Where each piece (a quad, a disc's segments, a line of text) begins in verts_: a
    // piece is placed among the runs as a whole, by its bounds.
    std::vector<std::size_t> pieces_;
    bool gluing_ = false, glued_ = false;
    void startPiece() {
        if (gluing_ && glued_) return;
        pieces_.push_back(verts_.size());
        glued_ = gluing_;
    }
    void glue(bool on) { gluing_ = on, glued_ = false; }
    std::vector<UiQuadBox> boxes_;
    static constexpr int kModes = 9;
    GLuint programs_[kModes] = {};
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;  // bytes of the vertex buffer
    int width_ = 0, height_ = 0;
    Font font_;
    std::set<std::string> unknownIcons_;
};

}  // namespace fw::drivers
