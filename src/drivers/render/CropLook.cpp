// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/CropLook.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"

namespace fw::drivers {

namespace {

constexpr int kLooks = 6;
constexpr std::array<const char*, kLooks> kLookNames = {"none",    "wheat",   "leafy",
                                                        "stubble", "furrows", "sown"};

// A small fixed hash for placing blades: the same field every run, and nothing of the
// game's own random numbers.
float jitter(int i, int salt) {
    unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

class Geometry {
  public:
    explicit Geometry(MeshData& d) : d_(d) {}
    // a = 1: takes the renderer's colour (and material); a = 0: keeps its own.
    void color(glm::vec3 c, bool tinted) { color_ = glm::vec4(c, tinted ? 1.0f : 0.0f); }
    void uv(glm::vec2 u) { uv_ = u; }
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 out) {
        tri(a, b, c, out, color_, color_, color_);
    }
    // One triangle, wound (as the renderer's other meshes) so that it faces `out`.
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 out, glm::vec4 ca, glm::vec4 cb,
             glm::vec4 cc) {
        glm::vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-12f) return;
        n /= len;
        if (glm::dot(n, out) < 0.0f) {
            std::swap(b, c);
            std::swap(cb, cc);
            n = -n;
        }
        // Thin blades take light more as the ground round them does than as their own
        // faces would: lit edge-on by a low sun they would read as dark specks.
        if (lift_ > 0.0f) n = glm::normalize(n + glm::vec3(0, lift_, 0));
        put(a, n, ca);
        put(b, n, cb);
        put(c, n, cc);
    }
    // A quad a-b-c-d in order round its face.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 out) {
        tri(a, b, c, out);
        tri(a, c, d, out);
    }
    // A flat quad over the whole unit footprint at height y, textured as the plane.
    void ground(float y) {
        glm::vec3 p[4] = {{-0.5f, y, -0.5f}, {-0.5f, y, 0.5f}, {0.5f, y, 0.5f}, {0.5f, y, -0.5f}};
        glm::vec2 t[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Wound to face up, as tri() would.
        const bool flip = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), glm::vec3(0, 1, 0)) < 0.0f;
        const int order[6] = {0, 1, 2, 0, 2, 3}, flipped[6] = {0, 2, 1, 0, 3, 2};
        for (int i : flip ? flipped : order) {
            uv_ = t[i];
            put(p[i], {0, 1, 0}, color_);
        }
        uv_ = {0.75f, 0.75f};
    }
    // A three-sided spike from a triangle of radius r round `base` to `tip`: seen from
    // every side without drawing back faces, at three triangles.
    void spike(glm::vec3 base, float r, glm::vec3 tip, glm::vec4 foot, glm::vec4 top, float turn) {
        Lift lifted(*this);
        glm::vec3 c[3];
        for (int k = 0; k < 3; ++k) {
            float a = turn + 2.0943951f * static_cast<float>(k);
            c[k] = base + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
        }
        for (int k = 0; k < 3; ++k) {
            glm::vec3 out = (c[k] + c[(k + 1) % 3]) * 0.5f - base;
            tri(c[k], tip, c[(k + 1) % 3], out, foot, top, foot);
        }
    }
    // A slim three-sided spindle between two points (a wheat ear).
    void spindle(glm::vec3 lo, glm::vec3 hi, float r, glm::vec4 col, float turn) {
        Lift lifted(*this);
        glm::vec3 mid = glm::mix(lo, hi, 0.45f), c[3];
        for (int k = 0; k < 3; ++k) {
            float a = turn + 2.0943951f * static_cast<float>(k);
            c[k] = mid + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
        }
        for (int k = 0; k < 3; ++k) {
            glm::vec3 out = (c[k] + c[(k + 1) % 3]) * 0.5f - mid;
            tri(c[k], hi, c[(k + 1) % 3], out + (hi - mid) * 0.2f, col, col, col);
            tri(c[(k + 1) % 3], lo, c[k], out + (lo - mid) * 0.2f, col, col, col);
        }
    }
    // A box-like block of the given half extents standing on y = 0: top and four sides.
    void block(glm::vec2 half, float h) {
        float x = half.x, z = half.y;
        quad({-x, h, -z}, {-x, h, z}, {x, h, z}, {x, h, -z}, {0, 1, 0});
        sides(half, h);
    }
    void sides(glm::vec2 half, float h) {
        float x = half.x, z = half.y;
        glm::vec3 b[4] = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
        glm::vec3 t[4] = {{-x, h, -z}, {-x, h, z}, {x, h, z}, {x, h, -z}};
        for (int k = 0; k < 4; ++k) {
            int n = (k + 1) % 4;
            glm::vec3 out = (b[k] + b[n]) * 0.5f;
            quad(b[k], b[n], t[n], t[k], out);
        }
    }

  private:
    struct Lift {
        explicit Lift(Geometry& g) : g_(g) { g_.lift_ = 1.6f; }
        ~Lift() { g_.lift_ = 0.0f; }
        Geometry& g_;
    };
    void put(glm::vec3 p, glm::vec3 n, glm::vec4 c) {
        d_.vertices.push_back({p, n, uv_, c});
        if (d_.vertices.size() == 1) d_.boundsMin = d_.boundsMax = p;
        d_.boundsMin = glm::min(d_.boundsMin, p);
        d_.boundsMax = glm::max(d_.boundsMax, p);
    }
    MeshData& d_;
    glm::vec4 color_{1.0f};
    glm::vec2 uv_{0.75f, 0.75f};  // mid-band of the procedural textures: plain
    float lift_ = 0.0f;
};

// Standing wheat over a 0.84 x 0.84 footprint (the crop model's, which the patches scale
// to their tile): a golden canopy that hides the ground, and stalks with ears above it.
// At detail 0 the canopy alone.
void wheat(Geometry& g, int detail) {
    const glm::vec3 canopy{0.78f, 0.62f, 0.26f}, stalk{0.86f, 0.72f, 0.34f}, ear{0.95f, 0.8f, 0.4f};
    const float half = 0.42f, body = 0.72f;
    if (detail == 0) {
        // Far off: the canopy's sides and a flat top in the mean colour of the ears.
        g.color(ear * 0.86f, true);
        g.quad({-half, body - 0.03f, -half}, {-half, body - 0.03f, half},
               {half, body - 0.03f, half}, {half, body - 0.03f, -half}, {0, 1, 0});
        g.color(canopy, true);
        g.sides({half, half}, body - 0.03f);
        return;
    }
    g.color(canopy, true);
    // The canopy's top rises and falls a little between its edges (which meet the next
    // patch's at one height), and its colour with it: a field of ears seen from above.
    const int cells = 4;
    auto at = [&](int i, int j) {
        const bool edge = i == 0 || j == 0 || i == cells || j == cells;
        const int id = i * 7 + j;
        const float h = edge ? body - 0.06f : body - 0.05f + 0.1f * jitter(id, 20);
        return glm::vec3(-half + 2.0f * half * static_cast<float>(i) / cells, h,
                         -half + 2.0f * half * static_cast<float>(j) / cells);
    };
    auto shade = [&](glm::vec3 p) {
        const float k = 0.86f + 0.16f * (p.y - body + 0.05f) / 0.1f;
        return glm::vec4(glm::min(ear * k, glm::vec3(1.0f)), 1.0f);
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            glm::vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            g.tri(a, b, c, {0, 1, 0}, shade(a), shade(b), shade(c));
            g.tri(a, c, d, {0, 1, 0}, shade(a), shade(c), shade(d));
        }
    g.sides({half, half}, body - 0.06f);
    const int n = detail == 1 ? 18 : 44;
    for (int i = 0; i < n; ++i) {
        glm::vec3 base{(jitter(i, 1) * 2.0f - 1.0f) * half * 0.94f, body * 0.7f,
                       (jitter(i, 2) * 2.0f - 1.0f) * half * 0.94f};
        float h = 0.92f + 0.14f * jitter(i, 3);
        glm::vec3 lean{(jitter(i, 4) - 0.5f) * 0.06f, 0.0f, (jitter(i, 5) - 0.5f) * 0.06f};
        glm::vec3 tip = glm::vec3(base.x, h, base.z) + lean;
        float turn = jitter(i, 6) * 6.28f;
        g.spike(base, 0.014f, tip, glm::vec4(stalk * 0.8f, 0.0f), glm::vec4(ear, 0.0f), turn);
        g.spindle(tip - glm::vec3(0, 0.13f, 0) - lean * 0.2f, tip + glm::vec3(0, 0.03f, 0), 0.026f,
                  glm::vec4(ear, 0.0f), turn);
    }
}

// Tall grass or a young crop: a leafy ground cover in the renderer's colour and tufts of
// blades bending out from their roots.
void leafy(Geometry& g, int detail) {
    const float half = 0.47f;
    g.color({0.35f, 0.62f, 0.2f}, true);
    if (detail == 0) {
        g.block({half, half}, 0.22f);
        return;
    }
    g.ground(0.012f);
    const int nx = detail == 1 ? 4 : 6, nz = detail == 1 ? 2 : 3, blades = detail == 1 ? 4 : 5;
    int id = 0;
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz, ++id) {
            glm::vec3 root{-half + (static_cast<float>(ix) + 0.3f + 0.4f * jitter(id, 7)) *
                                       (2.0f * half / static_cast<float>(nx)),
                           0.0f,
                           -half + (static_cast<float>(iz) + 0.3f + 0.4f * jitter(id, 8)) *
                                       (2.0f * half / static_cast<float>(nz))};
            for (int b = 0; b < blades; ++b) {
                float a = jitter(id * 8 + b, 9) * 6.28f;
                float h = 0.28f + 0.16f * jitter(id * 8 + b, 10);
                float out = 0.05f + 0.05f * jitter(id * 8 + b, 11);
                glm::vec3 tip = root + glm::vec3(std::cos(a) * out, h, std::sin(a) * out * 2.0f);
                // bending out, but not over the next patch's tufts
                tip.x = std::clamp(tip.x, -0.49f, 0.49f);
                tip.z = std::clamp(tip.z, -0.49f, 0.49f);
                glm::vec4 c{1.0f, 1.0f, 1.0f, 1.0f};
                g.spike(root, 0.02f, tip, c, c, a);
            }
        }
}

// Cut stubble: the straw ground with rows of short stalks along the lane (z).
void stubble(Geometry& g, int detail) {
    g.color({0.8f, 0.71f, 0.42f}, true);
    g.ground(0.0f);
    const int rows = detail <= 1 ? 4 : 7, per = detail <= 1 ? 5 : 9;
    const glm::vec4 straw{0.9f, 0.82f, 0.55f, 0.0f}, foot{0.62f, 0.52f, 0.3f, 0.0f};
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < per; ++k) {
            int id = r * 16 + k;
            float x = -0.5f + (static_cast<float>(r) + 0.5f) / static_cast<float>(rows) +
                      (jitter(id, 12) - 0.5f) * 0.04f;
            float z = -0.5f + (static_cast<float>(k) + 0.2f + 0.6f * jitter(id, 13)) /
                                  static_cast<float>(per);
            float h = 0.09f + 0.06f * jitter(id, 14);
            g.spike({x, 0.0f, z}, 0.012f, {x, h, z + 0.01f}, foot, straw, jitter(id, 15) * 6.28f);
        }
}

// Ploughed furrows: ridges across the tile, each running along the lane (z), lit on one
// flank and shaded on the other by the sun.
void furrows(Geometry& g, int detail) {
    g.color({0.42f, 0.3f, 0.19f}, true);
    const int n = detail <= 1 ? 6 : 9;
    const float w = 1.0f / static_cast<float>(n), h = 0.11f;
    for (int i = 0; i < n; ++i) {
        float x0 = -0.5f + w * static_cast<float>(i), x1 = x0 + w, xm = x0 + w * 0.45f;
        g.quad({x0, 0, -0.5f}, {x0, 0, 0.5f}, {xm, h, 0.5f}, {xm, h, -0.5f}, {-h, xm - x0, 0});
        g.quad({xm, h, -0.5f}, {xm, h, 0.5f}, {x1, 0, 0.5f}, {x1, 0, -0.5f}, {h, x1 - xm, 0});
    }
}

// Sown soil: the harrowed ground with low drill rows along the lane and, in full detail,
// the first seedlings on them.
void sown(Geometry& g, int detail) {
    g.color({0.33f, 0.24f, 0.15f}, true);
    g.ground(0.0f);
    const int n = 6;
    const float w = 1.0f / static_cast<float>(n), h = 0.05f;
    for (int i = 0; i < n; ++i) {
        float xm = -0.5f + w * (static_cast<float>(i) + 0.5f), x0 = xm - w * 0.22f,
              x1 = xm + w * 0.22f;
        g.quad({x0, 0.002f, -0.5f}, {x0, 0.002f, 0.5f}, {xm, h, 0.5f}, {xm, h, -0.5f},
               {-h, xm - x0, 0});
        g.quad({xm, h, -0.5f}, {xm, h, 0.5f}, {x1, 0.002f, 0.5f}, {x1, 0.002f, -0.5f},
               {h, x1 - xm, 0});
        if (detail < 2) continue;
        const glm::vec4 leaf{0.36f, 0.62f, 0.22f, 0.0f};
        for (int k = 0; k < 7; ++k) {
            int id = i * 8 + k;
            float z = -0.5f + (static_cast<float>(k) + 0.3f + 0.4f * jitter(id, 16)) / 7.0f;
            g.spike({xm, h, z}, 0.01f, {xm + 0.01f, h + 0.07f, z}, leaf, leaf,
                    jitter(id, 17) * 6.28f);
        }
    }
}

}  // namespace

CropLook cropLookOf(std::string_view parentTag, std::string_view mesh, std::string_view material) {
    if (mesh == "wheat") return CropLook::Wheat;
    if (mesh == "crop") return CropLook::Leafy;
    if (parentTag != "Harvest" && parentTag != "Harvest_Wheat") return CropLook::None;
    if (mesh != "plane") return CropLook::None;
    if (material == "Stubble") return CropLook::Stubble;
    if (material == "Soil") return CropLook::Furrows;
    if (material == "SownSoil") return CropLook::SownRows;
    return CropLook::None;
}

std::string cropMeshName(CropLook look, int detail) {
    return std::string("crop-look/") + kLookNames[static_cast<std::size_t>(look)] + "/" +
           std::to_string(std::clamp(detail, 0, 2));
}

MeshData buildCropMesh(const std::string& name) {
    MeshData d;
    for (int l = 1; l < kLooks; ++l)
        for (int detail = 0; detail <= 2; ++detail) {
            const CropLook look = static_cast<CropLook>(l);
            if (name != cropMeshName(look, detail)) continue;
            d.name = name;
            d.model = look == CropLook::Wheat;  // shows its own colours under a white renderer
            Geometry g(d);
            switch (look) {
                case CropLook::Wheat:
                    wheat(g, detail);
                    break;
                case CropLook::Leafy:
                    leafy(g, detail);
                    break;
                case CropLook::Stubble:
                    stubble(g, detail);
                    break;
                case CropLook::Furrows:
                    furrows(g, detail);
                    break;
                case CropLook::SownRows:
                    sown(g, detail);
                    break;
                case CropLook::None:
                    break;
            }
            return d;
        }
    return d;
}

int cropDetailAt(int detail, float distance) {
    // Full blades near the driver, fewer further off, and past that a plain canopy: a
    // field holds hundreds of patches, and a software rasteriser pays for every vertex.
    constexpr float kFull = 24.0f, kFew = 50.0f;
    detail = std::clamp(detail, 0, 2);
    if (detail == 2) return distance < kFull ? 2 : (distance < kFew ? 1 : 0);
    if (detail == 1) return distance < kFull ? 1 : 0;
    return 0;
}

glm::mat4 cropSway(const glm::mat4& world, float t) {
    const glm::vec3 foot = glm::vec3(world[3]);
    const glm::vec2 wind = glm::normalize(glm::vec2(0.8f, 0.6f));
    // A slow gust rolling along the wind and a quicker flutter across it.
    const float along = glm::dot(glm::vec2(foot.x, foot.z), wind);
    const float gust = 0.045f + 0.035f * std::sin(1.6f * t - 0.3f * along);
    const float flutter = 0.012f * std::sin(3.3f * t + 0.9f * foot.x - 0.7f * foot.z);
    const glm::vec2 lean = wind * gust + glm::vec2(-wind.y, wind.x) * flutter;
    glm::mat4 shear(1.0f);
    shear[1] = glm::vec4(lean.x, 1.0f, lean.y, 0.0f);
    return glm::translate(glm::mat4(1.0f), foot) * shear * glm::translate(glm::mat4(1.0f), -foot) *
           world;
}

const std::string& CropLooks::meshFor(const SceneObject& o, const Renderer& r, glm::mat4& world) {
    const SceneObject* parent = o.parent();
    const Material* mat = r.drawnMaterial();
    const CropLook look =
        cropLookOf(parent ? std::string_view(parent->tag) : std::string_view(), r.mesh,
                   mat ? std::string_view(mat->name) : std::string_view());
    if (look == CropLook::None) return r.mesh;
    const int detail = cropDetailAt(detail_, glm::distance(glm::vec3(world[3]), eye_));
    // The ground's looks are plain planes at detail 0; the plants always need their own.
    if (detail == 0 && !cropSways(look)) return r.mesh;
    static const auto kNames = [] {
        std::array<std::array<std::string, 3>, kLooks> names;
        for (int l = 0; l < kLooks; ++l)
            for (int d = 0; d < 3; ++d) names[l][d] = cropMeshName(static_cast<CropLook>(l), d);
        return names;
    }();
    if (cropSways(look) && detail > 0) world = cropSway(world, time_);
    return kNames[static_cast<std::size_t>(look)][static_cast<std::size_t>(detail)];
}

}  // namespace fw::drivers
