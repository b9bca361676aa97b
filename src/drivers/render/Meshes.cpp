// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/Meshes.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace fw::drivers {

namespace {

// Generates the plain meshes from code. buildMesh looks the name up in the table, runs that
// entry's function on a Builder and then measures the bounds of what came out. The Builder's
// shapes all end in tri, which applies the current frame, settles the winding and appends three
// unshared vertices with one flat normal. Frame and colour are state of the Builder, so a change
// to either touches only the parts added after it.
constexpr float kPi = 3.14159265f;

// Appends to a mesh it only refers to, so that mesh must outlive it. It starts with an unmoved
// frame and white.
class Builder {
  public:
    explicit Builder(MeshData& m) : m_(m) {}

    // Parts are placed in a frame that can be moved and turned (degrees about y, x, z).
    void with(glm::vec3 at, glm::vec3 eulerDeg, const std::function<void()>& parts) {
        // The old frame comes back after parts(), so calls nest and an inner frame is relative to
        // the outer one. A point is turned about z, then x, then y, and moved last.
        glm::mat4 saved = frame_;
        frame_ = glm::translate(frame_, at);
        frame_ = glm::rotate(frame_, glm::radians(eulerDeg.y), {0, 1, 0});
        frame_ = glm::rotate(frame_, glm::radians(eulerDeg.x), {1, 0, 0});
        frame_ = glm::rotate(frame_, glm::radians(eulerDeg.z), {0, 0, 1});
        parts();
        frame_ = saved;
    }
    void tinted(glm::vec3 c) { color_ = glm::vec4(c, 1.0f); }

    // A box by its centre and size.
    void box(glm::vec3 c, glm::vec3 size) {
        glm::vec3 h = size * 0.5f;
        auto P = [&](float x, float y, float z) {
            return c + glm::vec3(x * h.x, y * h.y, z * h.z);
        };
        // P takes the corner's signs; the four corners must go round the face, because quad splits
        // it along the first-to-third diagonal.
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
        // a is the angle round the axis, r the distance from it and t the place along it, measured
        // from the centre.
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
            float u0 = static_cast<float>(i) / segs, u1 = static_cast<float>(i + 1) / segs;
            glm::vec3 b0 = place(a0, r0, -h), b1 = place(a1, r0, -h);
            glm::vec3 t0 = place(a0, r1, h), t1 = place(a1, r1, h);
            // Taken at mid-segment with the centre removed, this is the plain radial direction; it
            // decides which way the side faces, while the stored normal comes from the triangle
            // itself.
            glm::vec3 out = place((a0 + a1) * 0.5f, 1.0f, 0.0f) - c;
            if (r1 > 0.0f) {
                tri(b0, b1, t1, out, {u0, 0}, {u1, 0}, {u1, 1});
                tri(b0, t1, t0, out, {u0, 0}, {u1, 1}, {u0, 1});
            } else {
                // At a top radius of 0 both top points meet in the apex, so one triangle is
                // enough. The slope tips the direction along the axis by r0 / len: radius 0.5 and
                // length 1 give 0.5.
                tri(b0, b1, t0, out + ax * (r0 / len), {u0, 0}, {u1, 0}, {u0, 1});
            }
            glm::vec3 cb = c - ax * h, ct = c + ax * h;
            auto capUv = [&](float a) {
                return glm::vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
            };
            // The ends are fans round their centres; a cone has no top end to close.
            tri(cb, b1, b0, -ax, {0.5f, 0.5f}, capUv(a1), capUv(a0));
            if (r1 > 0.0f) tri(ct, t0, t1, ax, {0.5f, 0.5f}, capUv(a0), capUv(a1));
        }
    }
    void sphere(glm::vec3 c, glm::vec3 radii, int rings = 7, int segs = 12) {
        // Directions on the unit sphere: ring 0 is the +y pole and the last ring the -y pole. The
        // radii are applied afterwards, so unequal ones give an ellipsoid.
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
                // At each pole two corners of the patch coincide, so one of its two triangles
                // would have no area and is left out. 9 rings of 16 segments make 16 * (9 * 2 - 2)
                // = 256 triangles.
                if (r > 0) tri(c + a * radii, c + b * radii, c + e * radii, out, ua, ub, ue);
                if (r < rings - 1)
                    tri(c + a * radii, c + e * radii, c + d * radii, out, ua, ue, ud);
            }
    }
    // A flat plane in x-z, facing up.
    void plane(glm::vec3 c, glm::vec2 size) {
        glm::vec3 h{size.x * 0.5f, 0, size.y * 0.5f};
        quad(c + glm::vec3(-h.x, 0, -h.z), c + glm::vec3(h.x, 0, -h.z), c + glm::vec3(h.x, 0, h.z),
             c + glm::vec3(-h.x, 0, h.z), {0, 1, 0});
    }
    // Corners in order round the edge; the texture runs from (0, 0) at a to (1, 1) at c.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 out) {
        tri(a, b, c, out, {0, 0}, {1, 0}, {1, 1});
        tri(a, c, d, out, {0, 0}, {1, 1}, {0, 1});
    }
    // One triangle, wound so that it faces 'out' (in the part's frame).
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 out, glm::vec2 ua, glm::vec2 ub,
             glm::vec2 uc) {
        glm::vec3 A = glm::vec3(frame_ * glm::vec4(a, 1)), B = glm::vec3(frame_ * glm::vec4(b, 1)),
                  C = glm::vec3(frame_ * glm::vec4(c, 1));
        // The 3x3 part turns the direction without moving it. Its length does not matter, as only
        // the sign of the dot product is used.
        glm::vec3 O = glm::mat3(frame_) * out;
        glm::vec3 n = glm::cross(B - A, C - A);
        float len = glm::length(n);
        // The length is twice the triangle's area; a sliver this thin has no usable normal and
        // adds no vertices.
        if (len < 1e-9f) return;
        n /= len;
        // Swapping two corners reverses the winding, and their texture coordinates go with them.
        // The corners of plane() come out facing -y, for example, and are turned here to face +y.
        if (glm::dot(n, O) < 0.0f) {
            std::swap(B, C);
            std::swap(ub, uc);
            n = -n;
        }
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

// Nine stalks in a slightly skewed 3 by 3 grid. The height follows j alone, since (i * 3 + j) % 3
// is j: 0.8, 0.88 and 0.96. The wider box on top starts 0.01 below the stalk's end, so no gap
// shows.
void wheat(Builder& b) {
    b.tinted({0.9f, 0.74f, 0.3f});
    const float xs[3] = {-0.3f, 0.02f, 0.3f};
    const float zs[3] = {-0.28f, 0.04f, 0.3f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float x = xs[i] + 0.05f * (j - 1), z = zs[j] + 0.04f * (i - 1);
            float h = 0.8f + 0.08f * static_cast<float>((i * 3 + j) % 3);
            b.box({x, h * 0.5f, z}, {0.05f, h, 0.05f});
            b.box({x, h + 0.08f, z}, {0.1f, 0.18f, 0.1f});
        }
}

void crop(Builder& b) {
    b.tinted({0.35f, 0.62f, 0.2f});
    for (int i = 0; i < 4; ++i) {
        // Four leaves at 20, 110, 200 and 290 degrees; the inner frame shifts each one outwards
        // and tilts its outer end up.
        float a = 90.0f * static_cast<float>(i) + 20.0f;
        b.with({0, 0, 0}, {0, a, 0}, [&] {
            b.with({0, 0.22f, 0.14f}, {-35.0f, 0, 0}, [&] {
                b.box({0, 0, 0}, {0.16f, 0.04f, 0.42f});
            });
        });
    }
    b.box({0, 0.2f, 0}, {0.06f, 0.4f, 0.06f});
}

// One row of the table: fn fills the vertices, and the two flags are copied to the finished mesh.
struct Entry {
    const char* name;
    ModelFn fn;
    bool model;
    bool blob;
};

const std::vector<Entry>& entries() {
    // Built once, on first use. meshNames() reports this order, so new primitives belong before
    // the crop tufts.
    static const std::vector<Entry> e = {
        {"box",
         [](Builder& b) {
             // One unit a side about the origin, from -0.5 to 0.5, so an object's scale is the
             // box's size.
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
        {"wheat", wheat, true, false},
        {"crop", crop, true, false},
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
        if (name != e.name) continue;
        Builder b(m);
        e.fn(b);
        m.model = e.model;
        m.shadowBlob = e.blob;
        break;
    }
    // An unknown name leaves no vertices, and front() must not be called then; the bounds stay
    // zero.
    if (!m.vertices.empty()) {
        // Starting from a real vertex keeps the origin out of the bounds of a mesh that does not
        // reach it.
        m.boundsMin = m.boundsMax = m.vertices.front().pos;
        for (auto& v : m.vertices) {
            m.boundsMin = glm::min(m.boundsMin, v.pos);
            m.boundsMax = glm::max(m.boundsMax, v.pos);
        }
    }
    return m;
}

}  // namespace fw::drivers
