/*
 * Builds named meshes as plain triangle lists. buildMesh finds the name in entries() and runs the
 * function stored there on a Builder, whose shape calls all end in tri(), which appends three
 * vertices to the mesh. The Builder carries a current frame and a current colour that apply to the
 * shapes added after them, so the order of calls inside a model function matters. When the
 * function returns, buildMesh measures the bounds from the finished vertices. In the models y is
 * up, and the vehicles face +z.
 */
#include "drivers/Meshes.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace fw::drivers {

namespace {

constexpr float kPi = 3.14159265f;

// Colours of the models' fixed parts.
const glm::vec3 kTyre{0.13f, 0.13f, 0.14f};
const glm::vec3 kGlass{0.32f, 0.42f, 0.52f};
const glm::vec3 kSteel{0.42f, 0.43f, 0.46f};
const glm::vec3 kWhite{0.93f, 0.92f, 0.88f};
const glm::vec3 kWood{0.5f, 0.34f, 0.18f};

// Keeps a reference to the mesh, not a copy, so the MeshData must outlive it. Until a colour is
// set, parts are white with alpha 1; the primitives rely on this, as they set no colour
// themselves.
class Builder {
  public:
    explicit Builder(MeshData& m) : m_(m) {}

    // Parts are placed in a frame that can be moved and turned (degrees about y, x, z).
    void with(glm::vec3 at, glm::vec3 eulerDeg, const std::function<void()>& parts) {
        // The matrix product works from right to left: a point is turned about z, then x, then y,
        // then moved, and last put through the enclosing frame. Restoring the saved copy lets
        // calls nest. Only the frame comes back; a colour set inside 'parts' stays in force.
        glm::mat4 saved = frame_;
        frame_ = glm::translate(frame_, at);
        frame_ = glm::rotate(frame_, glm::radians(eulerDeg.y), {0, 1, 0});
        frame_ = glm::rotate(frame_, glm::radians(eulerDeg.x), {1, 0, 0});
        frame_ = glm::rotate(frame_, glm::radians(eulerDeg.z), {0, 0, 1});
        parts();
        frame_ = saved;
    }
    void tinted(glm::vec3 c) { color_ = glm::vec4(c, 1.0f); }
    void fixed(glm::vec3 c) { color_ = glm::vec4(c, 0.0f); }

    // A box by its centre and size.
    void box(glm::vec3 c, glm::vec3 size) {
        glm::vec3 h = size * 0.5f;
        // x, y and z are corner signs, -1 or 1. With c.y = 0.85 and a height of 0.5, the corners
        // lie at 0.6 and 1.1.
        auto P = [&](float x, float y, float z) {
            return c + glm::vec3(x * h.x, y * h.y, z * h.z);
        };
        quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), {0, 0, 1});
        quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), {0, 0, -1});
        quad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), {1, 0, 0});
        quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), {-1, 0, 0});
        quad(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1), {0, 1, 0});
        quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), {0, -1, 0});
    }
    // A cylinder (or a cone, with a smaller top radius) standing on its axis: 'axis' 0 = x,
    // 1 = y, 2 = z; c is the centre.
    void cylinder(glm::vec3 c, float r0, float r1, float len, int axis, int segs = 14) {
        // a is the angle round the axis, r the distance from it and t the position along it.
        // Radius r0 belongs to the -len/2 end and r1 to the +len/2 end, so a cone points along the
        // positive axis.
        auto place = [&](float a, float r, float t) {
            float u = std::cos(a) * r, v = std::sin(a) * r;
            glm::vec3 p;
            if (axis == 0)
                p = {t, u, v};
            else if (axis == 1)
                p = {u, t, v};
            else
                p = {u, v, t};
            return c + p;
        };
        glm::vec3 ax = axis == 0   ? glm::vec3(1, 0, 0)
                       : axis == 1 ? glm::vec3(0, 1, 0)
                                   : glm::vec3(0, 0, 1);
        float h = len * 0.5f;
        for (int i = 0; i < segs; ++i) {
            float a0 = 2 * kPi * i / segs, a1 = 2 * kPi * (i + 1) / segs;
            // The cast comes before the division, because i / segs in whole numbers would be 0.
            // The last segment ends at u = 1 instead of returning to 0, so a texture does not run
            // backwards across the seam.
            float u0 = static_cast<float>(i) / segs, u1 = static_cast<float>(i + 1) / segs;
            glm::vec3 b0 = place(a0, r0, -h), b1 = place(a1, r0, -h);
            glm::vec3 t0 = place(a0, r1, h), t1 = place(a1, r1, h);
            // The radial direction at the middle of the segment. tri() uses it only to choose the
            // facing side and takes the real normal from the corners, so a taper needs no
            // correction here.
            glm::vec3 out = place((a0 + a1) * 0.5f, 1.0f, 0.0f) - c;
            if (r1 > 0.0f) {
                tri(b0, b1, t1, out, {u0, 0}, {u1, 0}, {u1, 1});
                tri(b0, t1, t0, out, {u0, 0}, {u1, 1}, {u0, 1});
            } else {
                // With r1 = 0 both top corners meet in one point, so one triangle fills the
                // segment and the top cap is left out. The outward direction leans along the axis
                // by r0 / len: radius 1.4 and length 2 give 0.7.
                tri(b0, b1, t0, out + ax * (r0 / len), {u0, 0}, {u1, 0}, {u0, 1});
            }
            glm::vec3 cb = c - ax * h, ct = c + ax * h;
            auto capUv = [&](float a) {
                return glm::vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
            };
            tri(cb, b1, b0, -ax, {0.5f, 0.5f}, capUv(a1), capUv(a0));
            if (r1 > 0.0f) tri(ct, t0, t1, ax, {0.5f, 0.5f}, capUv(a0), capUv(a1));
        }
    }
    void sphere(glm::vec3 c, glm::vec3 radii, int rings = 7, int segs = 12) {
        // A point of the unit sphere, from the top pole at ring 0 to the bottom pole at ring
        // 'rings'. Multiplying by radii afterwards can stretch it into an ellipsoid.
        auto P = [&](int ri, int si) {
            float th = kPi * ri / rings, ph = 2 * kPi * si / segs;
            return glm::vec3(std::sin(th) * std::cos(ph), std::cos(th),
                             std::sin(th) * std::sin(ph));
        };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segs; ++s) {
                glm::vec3 a = P(r, s), b = P(r, s + 1), d = P(r + 1, s), e = P(r + 1, s + 1);
                glm::vec2 ua{static_cast<float>(s) / segs, 1.0f - static_cast<float>(r) / rings};
                glm::vec2 ub{static_cast<float>(s + 1) / segs, ua.y};
                glm::vec2 ud{ua.x, 1.0f - static_cast<float>(r + 1) / rings}, ue{ub.x, ud.y};
                glm::vec3 out = glm::normalize(a + b + d + e);
                // At the top pole a and b coincide, and at the bottom pole d and e do, so those
                // two rings get one triangle per segment. The defaults of 7 rings and 12 segments
                // make 12 * (1 + 5 * 2 + 1) = 144 triangles.
                if (r > 0) tri(c + a * radii, c + b * radii, c + e * radii, out, ua, ub, ue);
                if (r < rings - 1)
                    tri(c + a * radii, c + e * radii, c + d * radii, out, ua, ue, ud);
            }
    }
    // A gable roof: a triangular prism along z, base width w at height y0, ridge at y1.
    void gable(glm::vec3 c, float w, float rise, float len) {
        // c is the middle of the base, so the ridge lies at c.y + rise.
        float h = len * 0.5f, x = w * 0.5f;
        glm::vec3 l0 = c + glm::vec3(-x, 0, -h), r0 = c + glm::vec3(x, 0, -h),
                  t0 = c + glm::vec3(0, rise, -h);
        glm::vec3 l1 = c + glm::vec3(-x, 0, h), r1 = c + glm::vec3(x, 0, h),
                  t1 = c + glm::vec3(0, rise, h);
        // The slope runs along (x, rise), and (-rise, x) is at right angles to it. A width of 8.6
        // and a rise of 2.6 give (-2.6, 4.3); its length is irrelevant, since only its side
        // counts.
        quad(l0, l1, t1, t0, glm::vec3(-rise, x, 0));
        quad(r1, r0, t0, t1, glm::vec3(rise, x, 0));
        tri(l1, r1, t1, {0, 0, 1}, {0, 0}, {1, 0}, {0.5f, 1});
        tri(r0, l0, t0, {0, 0, -1}, {0, 0}, {1, 0}, {0.5f, 1});
        quad(l0, r0, r1, l1, {0, -1, 0});
    }
    // A flat plane in x-z, facing up.
    void plane(glm::vec3 c, glm::vec2 size) {
        glm::vec3 h{size.x * 0.5f, 0, size.y * 0.5f};
        quad(c + glm::vec3(-h.x, 0, -h.z), c + glm::vec3(h.x, 0, -h.z), c + glm::vec3(h.x, 0, h.z),
             c + glm::vec3(-h.x, 0, h.z), {0, 1, 0});
    }
    // The axle runs along x. The rim is 0.02 wider than the tyre, so its end faces stand 0.01
    // proud on each side instead of sharing a plane with the tyre's. The rim colour stays set, so
    // a part added after a wheel needs its own colour call.
    void wheel(glm::vec3 c, float r, float width, glm::vec3 rim) {
        fixed(kTyre);
        cylinder(c, r, r, width, 0, 16);
        fixed(rim);
        cylinder(c, r * 0.55f, r * 0.55f, width + 0.02f, 0, 10);
    }

    // The corners must go round the edge in order, in either direction, because the split runs
    // from a to c. The texture spans the quad once, whatever its size.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 out) {
        tri(a, b, c, out, {0, 0}, {1, 0}, {1, 1});
        tri(a, c, d, out, {0, 0}, {1, 1}, {0, 1});
    }
    // One triangle, wound so that it faces 'out' (in the part's frame).
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 out, glm::vec2 ua, glm::vec2 ub,
             glm::vec2 uc) {
        // Positions take the whole frame, while 'out' is a direction and takes only the 3x3 part,
        // without the move. Frames consist of moves and turns alone, so directions need no inverse
        // transpose.
        glm::vec3 A = glm::vec3(frame_ * glm::vec4(a, 1)), B = glm::vec3(frame_ * glm::vec4(b, 1)),
                  C = glm::vec3(frame_ * glm::vec4(c, 1));
        glm::vec3 O = glm::mat3(frame_) * out;
        glm::vec3 n = glm::cross(B - A, C - A);
        float len = glm::length(n);
        // The length of n is twice the triangle's area. A collapsed triangle has no usable normal
        // and would lead to a division by zero, so it is dropped.
        if (len < 1e-9f) return;
        n /= len;
        // Swapping two corners reverses the winding; their texture coordinates must move with them
        // and the normal must flip. Callers can thus pass a rough outward direction, and the
        // triangle ends up counter-clockwise seen from that side.
        if (glm::dot(n, O) < 0.0f) {
            std::swap(B, C);
            std::swap(ub, uc);
            n = -n;
        }
        // Corners are stored anew for each triangle with that face's normal. Sharing them between
        // faces would leave one normal for several directions and lose the flat shading.
        for (auto [p, uv] : {std::pair{A, ua}, std::pair{B, ub}, std::pair{C, uc}}) {
            m_.vertices.push_back({p, n, uv, color_});
        }
    }

  private:
    MeshData& m_;
    glm::mat4 frame_{1.0f};
    glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
};

using ModelFn = void (*)(Builder&);

void tractor(Builder& b) {
    b.tinted({0.78f, 0.14f, 0.1f});
    b.box({0, 0.85f, 0.2f}, {1.0f, 0.5f, 3.0f});
    b.box({0, 1.25f, 0.95f}, {0.9f, 0.6f, 1.6f});
    b.box({0, 1.2f, -0.7f}, {1.4f, 0.5f, 1.4f});
    b.box({0, 2.4f, -0.7f}, {1.55f, 0.12f, 1.55f});
    // The mudguards begin at 1.55, just clear of the rear wheels, whose tops are at 1.5.
    for (float s : {-1.0f, 1.0f}) b.box({s * 0.95f, 1.6f, -0.8f}, {0.55f, 0.1f, 1.35f});
    b.fixed(kGlass);
    b.box({0, 1.9f, -0.7f}, {1.3f, 0.9f, 1.3f});
    b.fixed(kSteel);
    b.box({0, 1.1f, 1.78f}, {0.8f, 0.4f, 0.06f});  // grille
    b.fixed(kTyre);
    // The pipe starts at 1.45, below the 1.55 top of the box it stands on, so no gap shows at its
    // foot.
    b.cylinder({0.3f, 1.9f, 1.35f}, 0.06f, 0.06f, 0.9f, 1, 6);
    for (float s : {-1.0f, 1.0f}) {
        // A wheel touches y = 0 when its centre is as high as its radius, here 0.75 and below
        // 0.45. Change both numbers together.
        b.wheel({s * 0.95f, 0.75f, -0.8f}, 0.75f, 0.5f, {0.9f, 0.75f, 0.15f});
        b.wheel({s * 0.75f, 0.45f, 1.25f}, 0.45f, 0.35f, {0.9f, 0.75f, 0.15f});
    }
}

void harvester(Builder& b) {
    b.tinted({0.22f, 0.6f, 0.2f});
    b.box({0, 1.6f, -0.5f}, {2.2f, 1.8f, 3.6f});
    b.box({0, 2.9f, -1.2f}, {2.0f, 0.8f, 1.8f});
    b.box({0, 3.55f, 1.0f}, {1.8f, 0.1f, 1.6f});
    b.fixed(kGlass);
    b.box({0, 2.9f, 1.0f}, {1.6f, 1.2f, 1.4f});
    b.fixed({0.92f, 0.76f, 0.15f});
    b.box({0, 0.7f, 2.9f}, {3.6f, 0.5f, 1.2f});
    b.fixed({0.75f, 0.6f, 0.12f});
    // Lies along x and is 0.2 shorter than the 3.6 wide box beneath it.
    b.cylinder({0, 1.25f, 3.1f}, 0.45f, 0.45f, 3.4f, 0, 10);
    b.fixed(kSteel);
    b.cylinder({1.2f, 3.1f, -1.5f}, 0.15f, 0.15f, 2.2f, 0, 8);
    for (float s : {-1.0f, 1.0f}) {
        b.wheel({s * 1.25f, 0.8f, 1.0f}, 0.8f, 0.55f, {0.85f, 0.85f, 0.8f});
        b.wheel({s * 1.1f, 0.5f, -1.9f}, 0.5f, 0.4f, {0.85f, 0.85f, 0.8f});
    }
}

void car(Builder& b) {
    b.tinted({0.2f, 0.4f, 0.85f});
    b.box({0, 0.6f, 0}, {1.8f, 0.6f, 4.2f});
    b.box({0, 1.45f, -0.2f}, {1.62f, 0.06f, 2.0f});
    b.fixed(kGlass);
    b.box({0, 1.15f, -0.2f}, {1.6f, 0.55f, 2.2f});
    b.fixed({1.0f, 0.95f, 0.7f});
    // The lamps are centred on the body's front face at z = 2.1, so half of their 0.04 depth
    // shows.
    for (float s : {-1.0f, 1.0f}) b.box({s * 0.6f, 0.7f, 2.1f}, {0.35f, 0.15f, 0.04f});
    for (float s : {-1.0f, 1.0f})
        for (float z : {-1.3f, 1.3f}) b.wheel({s * 0.85f, 0.35f, z}, 0.35f, 0.3f, kSteel);
}

void truck(Builder& b) {
    b.tinted({0.85f, 0.55f, 0.1f});
    b.box({0, 1.55f, 2.6f}, {2.4f, 2.1f, 1.8f});
    b.fixed(kGlass);
    // Reaches z = 3.51 while the cab ends at 3.5. Faces at the same depth would flicker against
    // each other.
    b.box({0, 2.0f, 3.45f}, {2.2f, 0.8f, 0.12f});
    b.fixed(kWhite);
    b.box({0, 1.95f, -1.0f}, {2.4f, 2.5f, 5.0f});
    b.fixed(kSteel);
    b.box({0, 0.55f, 0.2f}, {1.2f, 0.3f, 6.8f});
    for (float s : {-1.0f, 1.0f})
        for (float z : {2.6f, -1.6f, -2.7f}) b.wheel({s * 1.05f, 0.5f, z}, 0.5f, 0.35f, kSteel);
}

void trolley(Builder& b) {
    b.tinted({0.7f, 0.5f, 0.25f});
    b.box({0, 0.9f, 0}, {2.0f, 0.15f, 3.0f});
    // One sign serves both directions: a side wall at x = s * 0.97 and an end wall at z = s *
    // 1.47. Half the 0.06 thickness brings them flush with the edges of the 2.0 by 3.0 bed.
    for (float s : {-1.0f, 1.0f}) {
        b.box({s * 0.97f, 1.25f, 0}, {0.06f, 0.55f, 3.0f});
        b.box({0, 1.25f, s * 1.47f}, {2.0f, 0.55f, 0.06f});
    }
    b.fixed(kSteel);
    b.box({0, 0.7f, 1.95f}, {0.12f, 0.1f, 1.0f});
    for (float s : {-1.0f, 1.0f}) b.wheel({s * 1.05f, 0.45f, -0.3f}, 0.45f, 0.3f, kSteel);
}

void plough(Builder& b) {
    b.tinted({0.85f, 0.35f, 0.1f});
    b.box({0, 0.65f, 0}, {1.9f, 0.15f, 0.3f});
    b.box({0, 0.65f, 0.6f}, {0.15f, 0.12f, 1.2f});
    b.fixed(kSteel);
    for (float x : {-0.65f, 0.0f, 0.65f}) {
        b.box({x, 0.35f, -0.1f}, {0.08f, 0.55f, 0.2f});
        // The blade is modelled at the origin of its own frame, so it turns about its own centre
        // and not the plough's.
        b.with({x, 0.1f, -0.25f}, {0, -25.0f, 0}, [&] { b.box({0, 0, 0}, {0.35f, 0.05f, 0.45f}); });
    }
}

void tree(Builder& b) {
    b.fixed(kWood);
    b.cylinder({0, 1.0f, 0}, 0.2f, 0.15f, 2.0f, 1, 8);
    b.tinted({0.27f, 0.56f, 0.22f});
    // This ball reaches down to 2.8 - 1.35 = 1.45 and so hides the trunk's top at 2.0.
    b.sphere({0, 2.8f, 0}, glm::vec3(1.35f));
    b.sphere({0.6f, 3.5f, 0.2f}, glm::vec3(0.9f));
    b.sphere({-0.5f, 3.3f, -0.4f}, glm::vec3(0.85f));
}

void pine(Builder& b) {
    b.fixed(kWood);
    b.cylinder({0, 0.6f, 0}, 0.17f, 0.15f, 1.2f, 1, 8);
    b.tinted({0.14f, 0.42f, 0.22f});
    // The three cones span 0.8 to 2.8, 2.0 to 3.8 and 3.2 to 4.6; each starts below the tip of the
    // one under it, which leaves no gap.
    b.cylinder({0, 1.8f, 0}, 1.4f, 0.0f, 2.0f, 1, 10);
    b.cylinder({0, 2.9f, 0}, 1.1f, 0.0f, 1.8f, 1, 10);
    b.cylinder({0, 3.9f, 0}, 0.75f, 0.0f, 1.4f, 1, 10);
}

void bush(Builder& b) {
    b.tinted({0.3f, 0.55f, 0.22f});
    // The balls dip slightly below y = 0, this one to -0.1, so the bush does not seem to hover.
    b.sphere({0, 0.45f, 0}, {0.7f, 0.55f, 0.7f}, 5, 9);
    b.sphere({0.45f, 0.35f, 0.2f}, {0.45f, 0.4f, 0.45f}, 5, 9);
    b.sphere({-0.4f, 0.3f, -0.15f}, {0.4f, 0.35f, 0.4f}, 5, 9);
}

void rock(Builder& b) {
    b.tinted({0.52f, 0.5f, 0.48f});
    b.sphere({0, 0.35f, 0}, {0.8f, 0.5f, 0.65f}, 4, 7);
    b.sphere({0.35f, 0.3f, 0.25f}, {0.45f, 0.35f, 0.4f}, 4, 6);
}

void barn(Builder& b) {
    b.tinted({0.66f, 0.16f, 0.11f});
    b.box({0, 2.25f, 0}, {8.0f, 4.5f, 10.0f});
    b.fixed({0.3f, 0.3f, 0.33f});
    // The roof is 0.6 wider and longer than the walls, which gives eaves of 0.3 all round.
    b.gable({0, 4.5f, 0}, 8.6f, 2.6f, 10.6f);
    b.fixed(kWhite);
    // The front wall is at z = 5, and the layers on it end at 5.045 for the frame, 5.075 for the
    // door and 5.11 for the braces. Keep these steps, or the faces will fight for the same depth.
    b.box({0, 1.75f, 5.02f}, {3.4f, 3.5f, 0.05f});
    b.box({0, 5.4f, 5.02f}, {1.4f, 1.0f, 0.05f});
    b.fixed({0.5f, 0.11f, 0.08f});
    b.box({0, 1.7f, 5.05f}, {3.0f, 3.2f, 0.05f});
    b.fixed(kWhite);
    // Turned by 43 degrees, a brace covers about 3.27 across and 3.06 up, so it stays within the
    // 3.4 by 3.5 frame.
    b.with({0, 1.7f, 5.09f}, {0, 0, 43.0f}, [&] { b.box({0, 0, 0}, {4.3f, 0.18f, 0.04f}); });
    b.with({0, 1.7f, 5.09f}, {0, 0, -43.0f}, [&] { b.box({0, 0, 0}, {4.3f, 0.18f, 0.04f}); });
}

void house(Builder& b) {
    b.tinted({0.92f, 0.86f, 0.7f});
    b.box({0, 1.5f, 0}, {6.0f, 3.0f, 7.0f});
    b.fixed({0.6f, 0.2f, 0.15f});
    b.gable({0, 3.0f, 0}, 6.6f, 2.2f, 7.6f);
    b.fixed({0.45f, 0.28f, 0.15f});
    b.box({0, 1.0f, 3.52f}, {1.0f, 2.0f, 0.05f});
    b.fixed(kGlass);
    for (float x : {-1.9f, 1.9f}) b.box({x, 1.7f, 3.52f}, {1.1f, 0.9f, 0.05f});
}

void silo(Builder& b) {
    b.tinted({0.72f, 0.74f, 0.78f});
    b.cylinder({0, 4.0f, 0}, 1.6f, 1.6f, 8.0f, 1, 16);
    // The lower half is hidden inside the cylinder. Six rings put a row of corners on the equator,
    // and 16 segments match the wall, so the dome meets it edge to edge.
    b.sphere({0, 8.0f, 0}, glm::vec3(1.6f), 6, 16);
}

void fence(Builder& b) {
    b.tinted({0.62f, 0.46f, 0.3f});
    for (float x : {-1.0f, 1.0f}) b.box({x, 0.55f, 0}, {0.12f, 1.1f, 0.12f});
    // The rails end at the post centres, so sections set 2 apart join without a gap.
    for (float y : {0.5f, 0.9f}) b.box({0, y, 0}, {2.0f, 0.1f, 0.06f});
}

void gate(Builder& b) {
    b.tinted({0.9f, 0.9f, 0.88f});
    for (float x : {-2.0f, 2.0f}) b.box({x, 0.7f, 0}, {0.16f, 1.4f, 0.16f});
    for (float y : {0.35f, 0.8f, 1.25f}) b.box({0, y, 0}, {4.0f, 0.1f, 0.08f});
    // The brace rises 4 * sin(12.5) = 0.87 over its length, about the 0.9 between the bottom and
    // top rails.
    b.with({0, 0.8f, 0}, {0, 0, 12.5f}, [&] { b.box({0, 0, 0}, {4.0f, 0.1f, 0.08f}); });
}

void coin(Builder& b) {
    b.tinted({1.0f, 0.8f, 0.1f});
    b.cylinder({0, 0, 0}, 0.5f, 0.5f, 0.12f, 2, 18);
    b.fixed({1.0f, 0.92f, 0.45f});
    // The inner disc is 0.04 thicker than the coin, so it stands 0.02 proud on both faces.
    b.cylinder({0, 0, 0}, 0.34f, 0.34f, 0.16f, 2, 18);
}

void person(Builder& b) {
    b.fixed({0.22f, 0.27f, 0.45f});
    for (float x : {-0.12f, 0.12f}) b.box({x, 0.45f, 0}, {0.18f, 0.9f, 0.22f});
    // Torso and arms alone take the renderer's colour; legs and head keep theirs.
    b.tinted({0.8f, 0.32f, 0.22f});
    b.box({0, 1.2f, 0}, {0.5f, 0.6f, 0.28f});
    for (float x : {-0.32f, 0.32f}) b.box({x, 1.15f, 0}, {0.12f, 0.6f, 0.14f});
    b.fixed({0.95f, 0.8f, 0.65f});
    b.sphere({0, 1.68f, 0}, glm::vec3(0.17f), 5, 8);
}

void hay(Builder& b) {
    b.tinted({0.9f, 0.78f, 0.38f});
    b.cylinder({0, 0.7f, 0}, 0.7f, 0.7f, 1.2f, 0, 14);
}

void wheat(Builder& b) {
    b.tinted({0.9f, 0.74f, 0.3f});
    const float xs[3] = {-0.3f, 0.02f, 0.3f};
    const float zs[3] = {-0.28f, 0.04f, 0.3f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Small shifts by the other index skew the grid, so the nine stalks do not line up in
            // straight rows. Heights follow j: 0.80, 0.88 and 0.96.
            float x = xs[i] + 0.05f * (j - 1), z = zs[j] + 0.04f * (i - 1);
            float h = 0.8f + 0.08f * static_cast<float>((i * 3 + j) % 3);
            b.box({x, h * 0.5f, z}, {0.05f, h, 0.05f});
            b.box({x, h + 0.08f, z}, {0.1f, 0.18f, 0.1f});
        }
}

void crop(Builder& b) {
    b.tinted({0.35f, 0.62f, 0.2f});
    for (int i = 0; i < 4; ++i) {
        float a = 90.0f * static_cast<float>(i) + 20.0f;
        // The outer frame turns a whole leaf about the stem, to 20, 110, 200 and 290 degrees. The
        // inner one moves it outwards and tilts it by -35 about x, which lifts the outer end.
        b.with({0, 0, 0}, {0, a, 0}, [&] {
            b.with({0, 0.22f, 0.14f}, {-35.0f, 0, 0}, [&] {
                b.box({0, 0, 0}, {0.16f, 0.04f, 0.42f});
            });
        });
    }
    b.box({0, 0.2f, 0}, {0.06f, 0.4f, 0.06f});
}

void arrow(Builder& b) {
    b.tinted({1.0f, 0.85f, 0.1f});
    b.box({0, 0.05f, -0.3f}, {0.4f, 0.1f, 1.2f});
    // The head is two flat triangles level with the shaft's top and bottom, without side walls.
    // The opposite 'out' directions make one face up and the other down.
    b.tri({-0.6f, 0.1f, 0.3f}, {0.6f, 0.1f, 0.3f}, {0, 0.1f, 1.0f}, {0, 1, 0}, {0, 0}, {1, 0},
          {0.5f, 1});
    b.tri({-0.6f, 0.0f, 0.3f}, {0.6f, 0.0f, 0.3f}, {0, 0.0f, 1.0f}, {0, -1, 0}, {0, 0}, {1, 0},
          {0.5f, 1});
}

void wheelModel(Builder& b) {
    // Centred on its axle instead of standing on the ground, so it can be turned about its origin.
    b.wheel({0, 0, 0}, 0.5f, 0.3f, kSteel);
}

// One row of the mesh table; model and blob are copied into MeshData::model and
// MeshData::shadowBlob.
struct Entry {
    const char* name;
    ModelFn fn;
    bool model;
    bool blob;
};

// Built on the first call and kept for the whole run. The row order is the order of meshNames(),
// so primitives must stay first. Lambdas here cannot capture anything, since they convert to plain
// function pointers.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> e = {
        {"box",
         [](Builder& b) {
             b.box({0, 0, 0}, {1, 1, 1});
         },
         false, false},
        {"cube",
         [](Builder& b) {
             b.box({0, 0, 0}, {1, 1, 1});
         },
         false, false},
        {"cylinder",
         [](Builder& b) {
             b.cylinder({0, 0, 0}, 0.5f, 0.5f, 1.0f, 1, 18);
         },
         false, false},
        {"cone",
         [](Builder& b) {
             b.cylinder({0, 0, 0}, 0.5f, 0.0f, 1.0f, 1, 18);
         },
         false, false},
        {"sphere",
         [](Builder& b) {
             b.sphere({0, 0, 0}, glm::vec3(0.5f), 9, 16);
         },
         false, false},
        {"plane",
         [](Builder& b) {
             b.plane({0, 0, 0}, {1, 1});
         },
         false, false},
        {"quad",
         [](Builder& b) {
             b.plane({0, 0, 0}, {1, 1});
         },
         false, false},
        {"tractor", tractor, true, true},
        {"harvester", harvester, true, true},
        {"car", car, true, true},
        {"truck", truck, true, true},
        {"trolley", trolley, true, true},
        {"plough", plough, true, true},
        {"tree", tree, true, true},
        {"pine", pine, true, true},
        {"bush", bush, true, false},
        {"rock", rock, true, false},
        {"barn", barn, true, true},
        {"house", house, true, true},
        {"silo", silo, true, true},
        {"fence", fence, true, false},
        {"gate", gate, true, false},
        {"coin", coin, true, false},
        {"person", person, true, true},
        {"hay", hay, true, true},
        {"wheat", wheat, true, false},
        {"crop", crop, true, false},
        {"arrow", arrow, true, false},
        {"wheel", wheelModel, true, false},
    };
    return e;
}

}  // namespace

const std::vector<std::string>& meshNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& e : entries()) n.push_back(e.name);
        return n;
    }();
    return names;
}

MeshData buildMesh(const std::string& name) {
    MeshData m;
    m.name = name;
    for (auto& e : entries()) {
        // Compares text, not pointers, and is case-sensitive. The first matching row wins.
        if (name != e.name) continue;
        Builder b(m);
        e.fn(b);
        m.model = e.model;
        m.shadowBlob = e.blob;
        break;
    }
    // An unknown name leaves the list empty, where front() would be undefined; its bounds stay
    // zero. Starting from the first vertex keeps the origin out of the box: the plough's lowest
    // point is 0.075, not 0.
    if (!m.vertices.empty()) {
        m.boundsMin = m.boundsMax = m.vertices.front().pos;
        for (auto& v : m.vertices) {
            m.boundsMin = glm::min(m.boundsMin, v.pos);
            m.boundsMax = glm::max(m.boundsMax, v.pos);
        }
    }
    return m;
}

}  // namespace fw::drivers
