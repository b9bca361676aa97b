// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/SceneRenderer.hpp"

#include "drivers/render/MeshDetail.hpp"
#include "drivers/render/ShaderSource.hpp"
#include "drivers/render/SkyLight.hpp"

#include <meshoptimizer.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/core/Components.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw::drivers {

namespace {

// The sky: a grid over the screen, drawn after the opaque meshes at the far plane so that
// only the pixels nothing else covers pay for it. Its colour is worked out per vertex of
// the grid (rows of 15 pixels at 720) and only interpolated per pixel: the gradient is
// smooth enough for that, and the fill rate is what a software rasteriser runs short of.
// The view rays of the screen's corners come from the CPU; the ray of any point between
// them is their bilinear blend, exactly.
const int kSkyCols = 16, kSkyRows = 48;

// The scene's programs by what they compute (see scene.vert).
std::string withShadows(const char* file, bool shadows, int surface) {
    return shaderSource(file, std::string("#define SHADOWS ") + (shadows ? "1" : "0") +
                                  "\n#define SURFACE " + std::to_string(surface) + "\n");
}

// The ground's grain by material: how many times its noise's pattern repeats per metre and how
// strongly it marks the colour. Grass and soil have a coarse, patchy grain; asphalt a fine
// speckle; gravel a coarse speckle; water a gentle ripple. Other materials stay plain.
struct Grain {
    float perMetre = 0.0f, amount = 0.0f;
};
Grain grainOf(const std::string& material) {
    static const std::unordered_map<std::string, Grain> kGrains = {
        {"Grass", {1.0f / 48.0f, 0.42f}},   {"Meadow", {1.0f / 40.0f, 0.4f}},
        {"Road", {1.0f / 10.0f, 0.22f}},    {"Track", {1.0f / 8.0f, 0.5f}},
        {"Yard", {1.0f / 8.0f, 0.34f}},     {"Water", {1.0f / 36.0f, 0.3f}},
        {"Soil", {1.0f / 20.0f, 0.45f}},    {"SownSoil", {1.0f / 20.0f, 0.45f}},
        {"Stubble", {1.0f / 14.0f, 0.45f}}, {"Pit", {1.0f / 10.0f, 0.4f}},
    };
    auto it = kGrains.find(material);
    return it == kGrains.end() ? Grain{} : it->second;
}

// The lowest window row (from the bottom) the horizon crosses; the sky lies above it.
// The horizon is the vanishing line of level ground, a straight line on screen through
// the images of any two level directions in front of the camera.
int horizonRow(const glm::mat4& viewProj, const glm::mat4& view, int height) {
    const glm::mat3 toWorld = glm::transpose(glm::mat3(view));
    glm::vec3 fwd = toWorld * glm::vec3(0, 0, -1);
    glm::vec2 f{fwd.x, fwd.z};
    if (glm::length(f) < 0.05f) return 0;  // looking straight up or down: draw it all
    f = glm::normalize(f);
    glm::vec2 p[2];
    for (int i = 0; i < 2; ++i) {
        const float a = i == 0 ? -0.5f : 0.5f;
        glm::vec2 d{f.x * std::cos(a) - f.y * std::sin(a), f.x * std::sin(a) + f.y * std::cos(a)};
        glm::vec4 c = viewProj * glm::vec4(d.x, 0.0f, d.y, 0.0f);
        if (c.w <= 1e-4f) return 0;
        p[i] = glm::vec2(c) / c.w;
    }
    if (std::fabs(p[1].x - p[0].x) < 1e-4f) return 0;
    const float slope = (p[1].y - p[0].y) / (p[1].x - p[0].x);
    const float y = std::min(p[0].y + slope * (-1.0f - p[0].x), p[0].y + slope * (1.0f - p[0].x));
    // A few rows of margin for the rounding of the rasteriser.
    const float row = (y * 0.5f + 0.5f) * static_cast<float>(height) - 3.0f;
    return std::clamp(static_cast<int>(std::floor(row)), 0, height);
}

int textureMode(const std::string& t) {
    if (t == "stripes") return 1;
    if (t == "checker") return 2;
    return 0;
}

glm::mat4 localMatrix(const SceneObject& o) {
    const Transform& t = o.local();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation);
    return m;
}

struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool sphereVisible(glm::vec3 c, float r) const {
        for (auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

}  // namespace

SceneRenderer::SceneRenderer() {
    for (int sh = 0; sh < 2; ++sh)
        for (int su = 0; su < 3; ++su) {
            std::string vs = withShadows("scene.vert", sh == 1, su),
                        fs = withShadows("scene.frag", sh == 1, su);
            programs_[sh][su] = buildProgram("scene", vs.c_str(), fs.c_str());
        }
    program_ = programs_[0][1];
    std::string blobVs = withShadows("scene.vert", false, 1),
                blobFs = withShadows("blob_shadow.frag", false, 1);
    shadowProgram_ = buildProgram("shadow", blobVs.c_str(), blobFs.c_str());
    depthProgram_ = buildProgram("sun depth", shaderSource("sun_depth.vert").c_str(),
                                 shaderSource("sun_depth.frag").c_str());
    skyProgram_ =
        buildProgram("sky", shaderSource("sky.vert").c_str(), shaderSource("sky.frag").c_str());
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
}

void SceneRenderer::ensureShadowMap() {
    if (shadowFbo_) return;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map is lit: a white border, or on ES (no border colour) the shader's test.
    const GLint wrap = glIsEs() ? GL_CLAMP_TO_EDGE : GL_CLAMP_TO_BORDER;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const float white[4] = {1, 1, 1, 1};
    if (!glIsEs()) glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& m : owned_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ebo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &skyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    for (auto& pair : programs_)
        for (GLuint p : pair) glDeleteProgram(p);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(skyProgram_);
}

SceneRenderer::GpuMesh* SceneRenderer::mesh(const std::string& name) {
    auto it = lookup_.find(name);
    if (it != lookup_.end()) return it->second;
    // Crop tufts have their own, coarser looks by distance.
    MeshData data = buildCropMesh(name);
    const bool crop = !data.vertices.empty();
    if (!crop) data = buildMesh(name);
    if (data.vertices.empty()) {
        // An unknown name draws as a box, so the object is still seen.
        unknown_.insert(name);
        GpuMesh* box = name == "box" ? nullptr : mesh("box");
        lookup_[name] = box;
        return box;
    }
    return upload(data, name, !crop);
}

SceneRenderer::GpuMesh* SceneRenderer::upload(const MeshData& data, const std::string& key,
                                              bool withLevels) {
    GpuMesh* g = uploadOne(data);
    if (withLevels)
        for (const DetailLevel& level : lowerDetails(data)) {
            g->levels.push_back(uploadOne(level.mesh));
            g->errors.push_back(level.error);
        }
    lookup_[key] = g;
    return g;
}

SceneRenderer::GpuMesh* SceneRenderer::uploadOne(const MeshData& data) {
    auto g = std::make_unique<GpuMesh>();
    g->count = static_cast<GLsizei>(data.vertices.size());
    g->center = (data.boundsMin + data.boundsMax) * 0.5f;
    g->radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
    g->bottom = data.boundsMin.y;
    g->footprint = {data.boundsMax.x - data.boundsMin.x, data.boundsMax.z - data.boundsMin.z};
    g->model = data.model;
    g->blob = data.shadowBlob;
    g->flat = data.boundsMax.y - data.boundsMin.y < 1e-4f;
    // Drawn by index, each corner the triangles share (the same in every attribute) kept
    // once: a software rasteriser runs the vertex stage on this thread, once per corner
    // it is given, and keeps the last few it ran. The triangles keep their order.
    const std::size_t n = data.vertices.size();
    std::vector<unsigned> remap(n);
    const std::size_t unique = meshopt_generateVertexRemap(
        remap.data(), nullptr, n, data.vertices.data(), n, sizeof(MeshVertex));
    std::vector<MeshVertex> vertices(unique);
    meshopt_remapVertexBuffer(vertices.data(), data.vertices.data(), n, sizeof(MeshVertex),
                              remap.data());
    glGenVertexArrays(1, &g->vao);
    glGenBuffers(1, &g->vbo);
    glGenBuffers(1, &g->ebo);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unique * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
    if (unique <= 0xffff) {
        std::vector<unsigned short> small(remap.begin(), remap.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(unsigned short)),
                     small.data(), GL_STATIC_DRAW);
        g->indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(unsigned)),
                     remap.data(), GL_STATIC_DRAW);
        g->indexType = GL_UNSIGNED_INT;
    }
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei istride = sizeof(Instance);
    for (int i = 0; i < 7; ++i) {
        GLuint loc = 4 + static_cast<GLuint>(i);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(i * 16)));
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    GpuMesh* p = g.get();
    owned_.push_back(std::move(g));
    return p;
}

glm::mat4 SceneRenderer::motionMatrix(const Animator& a, float t) {
    glm::vec3 axis = glm::length(a.axis) > 1e-6f ? glm::normalize(a.axis) : glm::vec3(0, 1, 0);
    const glm::mat4 I(1.0f);
    // To and fro between 0 and the extent at an average rate, easing at both ends.
    auto pingPong = [&](float extent) {
        float rate = std::fabs(a.speed);
        if (extent == 0.0f || rate <= 0.0f) return 0.0f;
        float half = std::fabs(extent) / rate;  // seconds one way
        return extent * 0.5f * (1.0f - std::cos(3.14159265f * t / half));
    };
    if (a.motion == "spin") return glm::rotate(I, glm::radians(a.speed * t), axis);
    if (a.motion == "swing") return glm::rotate(I, glm::radians(pingPong(a.amount * 90.0f)), axis);
    if (a.motion == "bob" || a.motion == "slide")
        return glm::translate(I, axis * pingPong(a.amount));
    if (a.motion == "fly") {
        // Round a circle of radius 'amount' about the axis, facing along the way.
        glm::vec3 side = std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        glm::vec3 u = glm::normalize(glm::cross(axis, side));
        return glm::rotate(I, glm::radians(a.speed * t), axis) * glm::translate(I, u * a.amount);
    }
    return I;
}

namespace {
// What the walk looks for in a component, told by its class table: one call per component,
// where a chain of dynamic_casts over every component of every object cost the frame's
// main thread more than anything else the walk did. The classes are final, so the table
// names the class exactly.
enum class Drawn { Other, Animator, Scatter, Renderer, Camera, Car };
Drawn drawnKind(const Component& c) {
    static const ClassInfo* const animator = &Animator::classInfo();
    static const ClassInfo* const scatter = &Scatter::classInfo();
    static const ClassInfo* const renderer = &Renderer::classInfo();
    static const ClassInfo* const camera = &Camera::classInfo();
    static const ClassInfo* const car = &CarController::classInfo();
    const ClassInfo* i = &c.info();
    if (i == renderer) return Drawn::Renderer;
    if (i == animator) return Drawn::Animator;
    if (i == scatter) return Drawn::Scatter;
    if (i == camera) return Drawn::Camera;
    if (i == car) return Drawn::Car;
    return Drawn::Other;
}
}  // namespace

void SceneRenderer::walk(const SceneObject& o, const glm::mat4& parent, double gameDt) {
    if (!o.activeSelf()) return;
    glm::mat4 m = parent * localMatrix(o);
    for (auto& c : o.components()) {
        if (drawnKind(*c) != Drawn::Animator) continue;
        const auto* an = static_cast<const Animator*>(c.get());
        if (an->enabled() && !an->motion.empty()) {
            Motion& mo = motion_[an->anchor().id()];
            mo.t += static_cast<float>(gameDt);
            mo.seen = generation_;
            m = m * motionMatrix(*an, an->phase != 0.0f ? an->phase : mo.t);
        }
    }
    glm::mat4 scaled = glm::scale(m, o.local().scale);
    for (auto& c : o.components()) {
        const Component* comp = c.get();
        if (!comp->enabled()) continue;
        switch (drawnKind(*comp)) {
            case Drawn::Scatter:
                scatters_.emplace_back(static_cast<const Scatter*>(comp), scaled);
                break;
            case Drawn::Renderer: {
                const auto* r = static_cast<const Renderer*>(comp);
                if (!r->model.empty()) {
                    walkModel(*r, o, scaled, gameDt);
                } else {
                    glm::mat4 world = scaled;
                    if (GpuMesh* g = mesh(crops_.meshFor(o, *r, world)))
                        items_.push_back({r, world, g});
                }
                fx_.noteRenderer(*r, scaled);
                break;
            }
            case Drawn::Camera:
                cameras_.emplace_back(static_cast<const Camera*>(comp), m);
                break;
            case Drawn::Car:
                fx_.noteVehicle(o, *static_cast<const CarController*>(comp), m);
                break;
            default:
                break;
        }
    }
    for (auto& ch : o.children()) walk(*ch, scaled, gameDt);
}

void SceneRenderer::drawBatch(const GpuMesh& m, const std::vector<Instance>& inst) {
    if (inst.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = inst.size() * sizeof(Instance);
    // One buffer holds the frame's instances, each batch written on after the last: a
    // fresh buffer for every batch would have the driver allocate one each time (and the
    // system map and clear its pages). Only a frame that outgrows it gets a bigger one.
    if (instanceOffset_ + bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(instanceOffset_ + bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
        instanceOffset_ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(instanceOffset_),
                    static_cast<GLsizeiptr>(bytes), inst.data());
    glBindVertexArray(m.vao);
    for (int i = 0; i < 7; ++i)
        glVertexAttribPointer(
            4 + static_cast<GLuint>(i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(instanceOffset_ + static_cast<std::size_t>(i) * 16));
    glDrawElementsInstanced(GL_TRIANGLES, m.count, m.indexType, nullptr,
                            static_cast<GLsizei>(inst.size()));
    instanceOffset_ += bytes;
    ++drawCalls_;
    instances_ += static_cast<int>(inst.size());
    triangles_ += static_cast<long long>(m.count / 3) * static_cast<long long>(inst.size());
}

// One frame is a row of passes over what gather() binned: the sun's depth, the view's
// clear and uniforms, the opaque meshes, the sky where they left the far plane, then,
// blended, the blob shadows, the see-through meshes and the particles. The order is what
// keeps a software rasteriser fast (opaque near to far, then the sky, which is only shaded
// where nothing was drawn) and the see-through ones right (far to near, over everything).
void SceneRenderer::draw(Scene* scene, int width, int height, int quality, double gameDt) {
    GLint boundFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFbo);
    Frame f = gather(scene, width, height, quality, gameDt);
    f.target = static_cast<GLuint>(boundFbo);
    if (f.sunShadows) drawSunDepth(f);
    beginView(f);
    drawOpaque(f);
    drawSky(f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBlobShadows(f);
    drawSeeThrough(f);
    drawParticles(f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
}

SceneRenderer::Frame SceneRenderer::gather(Scene* scene, int width, int height, int quality,
                                           double gameDt) {
    items_.clear();
    cameras_.clear();
    drawCalls_ = instances_ = 0;
    triangles_ = 0;
    instanceOffset_ = 0;
    ++generation_;
    crops_.setView(detailLevel(quality), view_.eye);
    crops_.advance(gameDt);
    if (scene) assetDir_ = std::filesystem::path(scene->file).parent_path().parent_path().string();
    if (scene)
        for (auto& r : scene->roots()) walk(*r, glm::mat4(1.0f), gameDt);
    walkGhost();
    std::erase_if(motion_, [&](const auto& kv) { return kv.second.seen != generation_; });
    fx_.update(gameDt, detailLevel(quality));
    forgetUnseenModels();

    Frame f;
    f.width = width;
    f.height = height;
    f.v = viewOf(width, height);
    view_ = f.v;
    f.viewProj = f.v.proj * f.v.view;
    const int detail = detailLevel(quality);

    // Sky colours; the sun, the ambient light and the fog come from them.
    Material skyDefault;
    const Material* sky = scene && scene->sky ? scene->sky : &skyDefault;
    f.light = skyLight(*sky, detail);
    f.horizon = glm::vec3(sky->horizon);
    f.zenith = glm::vec3(sky->zenith);
    f.fogStart = f.v.farClip * f.light.fogStart;
    f.blobShadows = detail == 1;
    f.sunShadows = detail >= 2;
    if (f.sunShadows) fitSunShadow(f);
    expandScatters(f.v, detail);
    bin(f);
    binGhost(f.v.eye);
    return f;
}

ViewInfo SceneRenderer::viewOf(int width, int height) const {
    // The live camera with the highest depth draws; of equals, the last one found.
    const Camera* cam = nullptr;
    glm::mat4 camWorld(1.0f);
    for (auto& [c, w] : cameras_) {
        if (!c->object() || !c->object()->activeInHierarchy()) continue;
        if (!cam || c->depth >= cam->depth) cam = c, camWorld = w;
    }
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    ViewInfo v;
    if (cam) {
        glm::mat4 rigid = camWorld;
        for (int i = 0; i < 3; ++i) rigid[i] = glm::vec4(glm::normalize(glm::vec3(rigid[i])), 0.0f);
        // Objects look along their +z with +x to the right; OpenGL looks along -z.
        v.view = glm::scale(glm::mat4(1.0f), {1, 1, -1}) * glm::inverse(rigid);
        v.eye = glm::vec3(camWorld[3]);
        v.farClip = std::max(cam->farClip, 1.0f);
        float nearClip = std::clamp(cam->nearClip, 0.01f, v.farClip * 0.5f);
        float fov = std::clamp(cam->fieldOfView, 5.0f, 170.0f);
        v.proj = glm::perspective(glm::radians(fov), aspect, nearClip, v.farClip);
        v.camera = cam;
    } else {
        // No camera: look at the middle of the scene from above and behind.
        v.eye = {0.0f, 18.0f, -30.0f};
        glm::mat4 look = glm::lookAt(v.eye, glm::vec3(0.0f), {0, 1, 0});
        v.view = glm::scale(glm::mat4(1.0f), {-1, 1, 1}) * look;
        v.farClip = 400.0f;
        v.proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, v.farClip);
    }
    return v;
}

// The sun's shadow map covers one cascade fitted round the near part of the view (the far
// part is in the fog and its shadows would be a texel wide). A sphere round that slice of the
// frustum keeps the map's size constant while the camera turns, and its centre moves by whole
// texels, so that the shadows' edges do not crawl.
void SceneRenderer::fitSunShadow(Frame& f) const {
    const ViewInfo& v = f.v;
    const float reach = std::min(v.farClip, kShadowReach);
    const glm::mat4 inv = glm::inverse(f.viewProj);
    glm::vec3 corners[8];
    for (int i = 0; i < 4; ++i) {
        glm::vec2 ndc{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f};
        glm::vec4 n = inv * glm::vec4(ndc, -1.0f, 1.0f);
        glm::vec4 fa = inv * glm::vec4(ndc, 1.0f, 1.0f);
        glm::vec3 fw = glm::vec3(fa) / fa.w;
        corners[i] = glm::vec3(n) / n.w;
        corners[i + 4] = v.eye + (fw - v.eye) * (reach / v.farClip);
    }
    glm::vec3 centre(0.0f);
    for (auto& c : corners) centre += c * 0.125f;
    float radius = 0.0f;
    for (auto& c : corners) radius = std::max(radius, glm::distance(c, centre));
    radius = std::ceil(radius);
    const glm::vec3 up =
        std::fabs(f.light.sunDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), -f.light.sunDir, up);
    glm::vec3 lc = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    f.shadowTexelWorld = 2.0f * radius / static_cast<float>(kShadowSize);
    lc.x = std::floor(lc.x / f.shadowTexelWorld) * f.shadowTexelWorld;
    lc.y = std::floor(lc.y / f.shadowTexelWorld) * f.shadowTexelWorld;
    // Casters up to 120 m towards the sun from the slice still throw their shadow in.
    glm::mat4 lightProj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                     -lc.z - radius - 120.0f, -lc.z + radius);
    f.lightViewProj = lightProj * lightView;
}

// Bins the visible renderers by how they are drawn; see-through ones are drawn last, far to
// near.
void SceneRenderer::bin(const Frame& f) {
    const ViewInfo& v = f.v;
    opaque_.clear();
    transparent_.clear();
    blobs_.clear();
    casters_.clear();
    const Frustum frustum(f.viewProj);
    const Frustum lightFrustum(f.lightViewProj);
    // Pixels on screen of one metre one metre ahead.
    const float pixelsPerUnit = v.proj[1][1] * static_cast<float>(f.height) * 0.5f;
    for (const Item& it : items_) {
        glm::vec3 c = glm::vec3(it.world * glm::vec4(it.mesh->center, 1.0f));
        float s =
            std::max({glm::length(glm::vec3(it.world[0])), glm::length(glm::vec3(it.world[1])),
                      glm::length(glm::vec3(it.world[2]))});
        const float r = it.mesh->radius * s + 0.01f;
        const bool seen = frustum.sphereVisible(c, r);
        const float d = glm::distance(c, v.eye);
        // Seen small, a coarser level of the mesh looks the same for fewer triangles: its
        // error, at the mesh's nearest point, stays within kDetailTolerance on screen.
        const GpuMesh* drawn = it.mesh;
        if (seen && !it.mesh->levels.empty()) {
            const int level =
                pickDetail(it.mesh->errors, s, d - r, pixelsPerUnit, kDetailTolerance);
            if (level >= 0) drawn = it.mesh->levels[static_cast<std::size_t>(level)];
        }
        const Material* mat = it.r->drawnMaterial();
        const glm::vec4 color = mat ? mat->color : glm::vec4(it.r->colorRgb, 1.0f);
        // Flat planes (the ground, fields, roads) throw no shadow worth drawing.
        const bool casts = f.sunShadows && it.r->castShadow && color.a >= 0.999f && !it.mesh->flat;
        if (casts && lightFrustum.sphereVisible(c, r)) casters_.push_back({it.mesh, it.world});
        if (!seen) continue;
        Instance in;
        in.model = it.world;
        in.color = color;
        int mode = mat ? textureMode(mat->texture) : 0;
        glm::vec2 ts = mat ? mat->textureScale : glm::vec2(1.0f);
        bool own =
            it.mesh->model && glm::all(glm::greaterThan(glm::vec3(in.color), glm::vec3(0.999f)));
        in.tex = {static_cast<float>(mode), ts.x, ts.y, own ? 1.0f : 0.0f};
        glm::vec2 off = mat ? mat->textureOffset : glm::vec2(0.0f);
        Grain grain = mat ? grainOf(mat->name) : Grain{};
        in.offset = {off.x, off.y, grain.perMetre, grain.amount};
        // A big mesh of few triangles takes its fog per pixel; one of many (a hill) has
        // corners close enough together to take it per vertex. Told by the full mesh, so
        // that a change of level does not change how its fog is drawn.
        const bool fogPerPixel = r > kPlainRadius && it.mesh->count < kFogCorners;
        const int surface = mode != 0 ? 2 : grain.amount > 0.0f || fogPerPixel ? 1 : 0;
        if (in.color.a < 0.999f)
            transparent_.push_back({d, drawn, in, surface});
        else
            opaque_.push_back({d, drawn, in, surface});
        if (f.blobShadows && it.mesh->blob && it.r->castShadow) {
            glm::vec3 base = glm::vec3(it.world * glm::vec4(0, it.mesh->bottom, 0, 1));
            glm::vec3 ax = glm::vec3(it.world[0]), az = glm::vec3(it.world[2]);
            float yaw = std::atan2(az.x, az.z);
            glm::vec2 size =
                it.mesh->footprint * glm::vec2(glm::length(ax), glm::length(az)) * 1.25f;
            Instance b;
            b.model = glm::scale(
                glm::rotate(glm::translate(glm::mat4(1.0f), base + glm::vec3(0, 0.04f, 0)), yaw,
                            {0, 1, 0}),
                {size.x, 1.0f, size.y});
            b.color = {0, 0, 0, 0.5f};
            b.tex = {3.0f, 1.0f, 1.0f, 0.0f};
            b.offset = {0, 0, 0, 0};
            blobs_.push_back(b);
        }
    }
}

// The sun's depth, from its side, before the view is drawn.
void SceneRenderer::drawSunDepth(const Frame& f) {
    ensureShadowMap();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    // Pushed back a little (more on steep faces) so that lit faces do not shadow
    // themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(3.0f, 8.0f);
    countFragments("sun's shadow map");
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(f.lightViewProj));
    std::sort(casters_.begin(), casters_.end(),
              [](const Caster& a, const Caster& b) { return a.mesh < b.mesh; });
    std::vector<Instance>& run = casterRun_;
    for (std::size_t i = 0; i < casters_.size();) {
        run.clear();
        const GpuMesh* m = casters_[i].mesh;
        for (; i < casters_.size() && casters_[i].mesh == m; ++i) {
            Instance in{};
            in.model = casters_[i].world;
            run.push_back(in);
        }
        drawBatch(*m, run);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (fragments_) fragments_->end();
    glBindFramebuffer(GL_FRAMEBUFFER, f.target);
}

// The view's clear, and what every program of the view is told once a frame.
void SceneRenderer::beginView(Frame& f) {
    const ViewInfo& v = f.v;
    const SkyLight& light = f.light;
    // Below the horizon the sky is its haze colour all through, so the clear gives it and
    // the sky's triangle is cut to the part of the screen above the horizon: each pixel it
    // covers costs a depth test even where the ground hides it.
    const glm::vec3 haze = glm::mix(f.horizon, glm::mix(f.horizon, glm::vec3(1.0f), 0.25f), 0.6f);
    glViewport(0, 0, f.width, f.height);
    glDepthMask(GL_TRUE);
    glClearColor(haze.r, haze.g, haze.b, 1.0f);
    glClear(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);

    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    const glm::mat4 shadowMatrix = bias * f.lightViewProj;
    f.programs = programs_[f.sunShadows ? 1 : 0];
    program_ = f.programs[1];
    for (GLuint p : {shadowProgram_, f.programs[0], f.programs[1], f.programs[2]}) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(f.viewProj));
        glUniformMatrix4fv(glGetUniformLocation(p, "uView"), 1, GL_FALSE, glm::value_ptr(v.view));
        glUniform3fv(glGetUniformLocation(p, "uSunDir"), 1, glm::value_ptr(light.sunDir));
        glUniform3fv(glGetUniformLocation(p, "uSunColor"), 1, glm::value_ptr(light.sunColor));
        glUniform3fv(glGetUniformLocation(p, "uSkyAmbient"), 1, glm::value_ptr(light.skyAmbient));
        glUniform3fv(glGetUniformLocation(p, "uGroundAmbient"), 1,
                     glm::value_ptr(light.groundAmbient));
        glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(light.fogColor));
        glUniform2f(glGetUniformLocation(p, "uFog"), f.fogStart,
                    1.0f / std::max(v.farClip - f.fogStart, 0.001f));
        glUniform1i(glGetUniformLocation(p, "uShadowMap"), 1);
        glUniformMatrix4fv(glGetUniformLocation(p, "uShadowMatrix"), 1, GL_FALSE,
                           glm::value_ptr(shadowMatrix));
        glUniform1f(glGetUniformLocation(p, "uShadowDark"), light.shadowDarkness);
        glUniform1f(glGetUniformLocation(p, "uShadowLift"), 1.5f * f.shadowTexelWorld);
        glUniform1f(glGetUniformLocation(p, "uShadowReach"), std::min(v.farClip, kShadowReach));
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, f.sunShadows ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(f.bound = program_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The mirror in the view (see above) turns the winding round on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

void SceneRenderer::useSurface(Frame& f, int surface) {
    if (f.programs[surface] != f.bound) glUseProgram(f.bound = f.programs[surface]);
}

// Opaque geometry near to far, so that the depth test throws away what lies behind before
// it is shaded (a software rasteriser tests depth before the shader runs). Each mesh is
// drawn as one instanced batch, ordered by its nearest instance; within it the instances
// are near to far as well. The ground's big planes have far centres, so they come after the
// props standing on them.
void SceneRenderer::drawOpaque(Frame& f) {
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Opaque& a, const Opaque& b) { return a.distance < b.distance; });
    for (Batch& b : order_) b.list.clear();
    std::size_t batches = 0;
    batchOf_.clear();
    for (const Opaque& o : opaque_) {
        const std::uintptr_t key =
            reinterpret_cast<std::uintptr_t>(o.mesh) | static_cast<std::uintptr_t>(o.surface);
        auto [it, fresh] = batchOf_.try_emplace(key, batches);
        if (fresh) {
            if (batches == order_.size()) order_.emplace_back();
            order_[batches].mesh = o.mesh;
            order_[batches].surface = o.surface;
            order_[batches].list.clear();
            ++batches;
        }
        order_[it->second].list.push_back(o.instance);
    }
    countFragments("opaque");
    for (std::size_t i = 0; i < batches; ++i) {
        useSurface(f, order_[i].surface);
        drawBatch(*order_[i].mesh, order_[i].list);
        // A software rasteriser starts on what it was handed so far while this thread
        // prepares the rest; held back, its threads would wait for the buffer swap.
        if (i % kBatchesPerFlush == kBatchesPerFlush - 1) glFlush();
    }
    glFlush();
}

// The sky where nothing opaque was drawn, above the horizon only.
void SceneRenderer::drawSky(Frame& f) {
    const glm::mat4 inv = glm::inverse(f.viewProj);
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    glm::vec3 rays[4];
    for (int i = 0; i < 4; ++i) {
        glm::vec4 n = inv * glm::vec4(corners[i], -1.0f, 1.0f);
        glm::vec4 fa = inv * glm::vec4(corners[i], 1.0f, 1.0f);
        rays[i] = glm::vec3(fa) / fa.w - glm::vec3(n) / n.w;
    }
    const int skyFrom = horizonRow(f.viewProj, f.v.view, f.height);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    countFragments("sky");
    glUseProgram(skyProgram_);
    glUniform3fv(glGetUniformLocation(skyProgram_, "uRay"), 4, glm::value_ptr(rays[0]));
    glUniform3fv(glGetUniformLocation(skyProgram_, "uHorizon"), 1, glm::value_ptr(f.horizon));
    glUniform3fv(glGetUniformLocation(skyProgram_, "uZenith"), 1, glm::value_ptr(f.zenith));
    glUniform2i(glGetUniformLocation(skyProgram_, "uGrid"), kSkyCols, kSkyRows);
    glBindVertexArray(skyVao_);
    if (skyFrom < f.height) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, skyFrom, f.width, f.height - skyFrom);
        // Rows of the grid wholly below the horizon are left out.
        const int firstRow = std::clamp(skyFrom * kSkyRows / std::max(f.height, 1), 0, kSkyRows);
        glDrawArrays(GL_TRIANGLES, firstRow * kSkyCols * 6, (kSkyRows - firstRow) * kSkyCols * 6);
        glDisable(GL_SCISSOR_TEST);
        ++drawCalls_;
    }
    glDepthFunc(GL_LESS);
    glUseProgram(f.bound = program_);
}

void SceneRenderer::drawBlobShadows(Frame& f) {
    if (blobs_.empty()) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    countFragments("blob shadows");
    glUseProgram(shadowProgram_);
    if (GpuMesh* plane = mesh("plane")) drawBatch(*plane, blobs_);
    glUseProgram(f.bound = program_);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// One at a time, far to near, so that each blends over what lies behind it.
void SceneRenderer::drawSeeThrough(Frame& f) {
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Opaque& a, const Opaque& b) { return a.distance > b.distance; });
    std::vector<Instance> one(1);
    countFragments("see-through");
    for (const Opaque& t : transparent_) {
        one[0] = t.instance;
        useSurface(f, t.surface);
        drawBatch(*t.mesh, one);
    }
}

void SceneRenderer::drawParticles(const Frame& f) {
    countFragments("particles");
    drawCalls_ += fx_.draw(f.viewProj, f.v.view, f.v.eye, f.light, f.fogStart, f.v.farClip);
    if (fragments_) fragments_->end();
}

}  // namespace fw::drivers
