/*
 * Draws a scene with OpenGL. draw() walks the object tree, which advances the animators' clocks
 * and gathers world matrices for renderers and cameras; it then picks a camera, culls by bounding
 * sphere and sorts the rest into opaque batches by mesh, see-through items and blob shadows.
 * Opaque batches are drawn first, then the sky, shadows and see-through items, an order that
 * matters because the later groups test depth without writing it. Meshes are built by name on
 * first use and kept until the destructor, and their vertex arrays share one instance buffer that
 * drawBatch() refills.
 */
#include "drivers/SceneRenderer.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Components.hpp"
#include "platform/core/Scene.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw::drivers {

namespace {

// Faces are flat, so a face's light is the same all over it and is worked out per vertex;
// the fragments only add the procedural texture and the fog (by view depth), which keeps
// a software rasteriser fast.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iTex;
layout(location = 10) in vec4 iOffset;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec3 vLit;
out vec2 vUv;
out float vDepth;
flat out float vAlpha;
flat out float vMode;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    mat3 m = mat3(iModel);
    // The cofactor matrix turns normals correctly under uneven scale.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = normalize(cof * aNormal * sign(determinant(m)));
    bool tinted = aColor.a > 0.5;
    vec3 base = tinted ? (iTex.w > 0.5 ? aColor.rgb : iColor.rgb) : aColor.rgb;
    float diff = max(dot(n, uSunDir), 0.0);
    vec3 amb = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vLit = base * (amb * 0.62 + uSunColor * diff * 0.72);
    vAlpha = tinted ? iColor.a : 1.0;
    vMode = tinted ? iTex.x : 0.0;
    vUv = aUv * iTex.yz + iOffset.xy;
    vDepth = -(uView * w).z;
    gl_Position = uViewProj * w;
}
)";

// k is 1 where the surface keeps its full light and 0 where it is darkened to 0.72. In stripes
// mode a u of 0.25 is dark and 0.75 is bright; in checker mode cell (0,0) is dark and (1,0)
// bright. The fog factor is smoothed so that it starts and ends without a visible edge.
const char* kFragment = R"(#version 330 core
in vec3 vLit;
in vec2 vUv;
in float vDepth;
flat in float vAlpha;
flat in float vMode;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
out vec4 oColor;
void main() {
    float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    // Textures without branches: a software rasteriser would run every branch anyway.
    float stripes = step(0.5, fract(vUv.x));
    float checker = mod(floor(vUv.x) + floor(vUv.y), 2.0);
    float k = vMode < 0.5 ? 1.0 : (vMode < 1.5 ? stripes : checker);
    vec3 c = vLit * mix(0.72, 1.0, k);
    oColor = vec4(mix(c, uFogColor, f * f * (3.0 - 2.0 * f)), vAlpha);
}
)";

// Blob shadows: a soft dark disc on the ground, fading with the fog.
const char* kShadowFragment = R"(#version 330 core
in vec3 vLit;
in vec2 vUv;
in float vDepth;
flat in float vAlpha;
flat in float vMode;
uniform vec2 uFog;
out vec4 oColor;
void main() {
    float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    float r = length(vUv - vec2(0.5)) * 2.0;
    oColor = vec4(0.02, 0.03, 0.02, (1.0 - smoothstep(0.35, 1.0, r)) * 0.38 * (1.0 - f));
}
)";

// The sky: one triangle over the screen, drawn after the opaque meshes at the far plane so
// that only the pixels nothing else covers pay for it. The view rays of its corners come
// from the CPU; they interpolate exactly across the screen.
const char* kSkyVertex = R"(#version 330 core
uniform vec3 uRay[3];
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vRay = uRay[gl_VertexID];
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray arrives with varying length, so it is normalised here. The square root brings the zenith
// colour in quickly: at up = 0.25 the mix is already half way.
const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 oColor;
void main() {
    float up = clamp(vRay.y * inversesqrt(dot(vRay, vRay)), 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, sqrt(up));
    // Just above the horizon a pale band, as haze.
    c = mix(c, mix(uHorizon, vec3(1.0), 0.25), (1.0 - smoothstep(0.0, 0.08, up)) * 0.6);
    oColor = vec4(c, 1.0);
}
)";

// The numbers must agree with the vMode thresholds 0.5 and 1.5 in kFragment. An unknown or empty
// name draws plain.
int textureMode(const std::string& t) {
    if (t == "stripes") return 1;
    if (t == "checker") return 2;
    return 0;
}

// Scale is left out on purpose: walk() puts the animators' motion between this matrix and the
// scale.
glm::mat4 localMatrix(const SceneObject& o) {
    const Transform& t = o.local();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation);
    return m;
}

// The six clip planes of a view-projection matrix in world space, with normals pointing inwards.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // Transposing makes the matrix rows available as columns. Clip space keeps -w <= x <= w,
        // so row 3 plus row 0 is the left plane and row 3 minus row 0 the right one; y and z
        // follow in the same way.
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // With unit normals the plane equation gives a true distance, which can be compared with a
        // sphere's radius.
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    // Rejects a sphere only when it lies wholly behind one plane. One just outside a corner of the
    // frustum may still pass, which costs a draw but never hides anything visible.
    bool sphereVisible(glm::vec3 c, float r) const {
        for (auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

}  // namespace

SceneRenderer::SceneRenderer() {
    program_ = buildProgram("scene", kVertex, kFragment);
    // The shadow program shares kVertex, so the same vertex arrays and Instance layout serve both
    // programs.
    shadowProgram_ = buildProgram("shadow", kVertex, kShadowFragment);
    skyProgram_ = buildProgram("sky", kSkyVertex, kSkyFragment);
    // The sky takes its corners from gl_VertexID and has no attributes, but a core profile still
    // needs a vertex array bound to draw.
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceVbo_);
}

// Needs the GL context to be current still. Meshes are freed through owned_, since several names
// in lookup_ may point to the same box.
SceneRenderer::~SceneRenderer() {
    for (auto& m : owned_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(program_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(skyProgram_);
}

// Returns the mesh for a name, building and uploading it on first use. The result is cached even
// for a failed name, so a bad name is built once. It is null only when the box itself has no
// vertices, and callers check for that.
SceneRenderer::GpuMesh* SceneRenderer::mesh(const std::string& name) {
    auto it = lookup_.find(name);
    if (it != lookup_.end()) return it->second;
    MeshData data = buildMesh(name);
    if (data.vertices.empty()) {
        // An unknown name draws as a box, so the object is still seen.
        unknown_.insert(name);
        // The test for "box" stops the call from recursing without end when the box cannot be
        // built.
        GpuMesh* box = name == "box" ? nullptr : mesh("box");
        lookup_[name] = box;
        return box;
    }
    auto g = std::make_unique<GpuMesh>();
    g->count = static_cast<GLsizei>(data.vertices.size());
    g->center = (data.boundsMin + data.boundsMax) * 0.5f;
    // Half the diagonal of the bounds, so the sphere about the centre holds the whole mesh: a unit
    // cube gets about 0.866.
    g->radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
    g->bottom = data.boundsMin.y;
    g->footprint = {data.boundsMax.x - data.boundsMin.x, data.boundsMax.z - data.boundsMin.z};
    g->model = data.model;
    g->blob = data.shadowBlob;
    glGenVertexArrays(1, &g->vao);
    glGenBuffers(1, &g->vbo);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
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
    // Attribute pointers remember the buffer bound when they are set, so the instance buffer must
    // be bound here, and must already exist, which the constructor sees to.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei istride = sizeof(Instance);
    // Locations 4 to 10 are seven vec4s, 16 bytes apart: four matrix columns, then colour, texture
    // and offset. Instance must keep that order without padding. The divisor of 1 advances them
    // once per instance rather than per vertex.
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
    lookup_[name] = p;
    return p;
}

// The pose of an animator at time t, as a matrix applied before the object's own scale. A zero
// axis falls back to up, and an unknown motion name gives no movement.
glm::mat4 SceneRenderer::motionMatrix(const Animator& a, float t) {
    glm::vec3 axis = glm::length(a.axis) > 1e-6f ? glm::normalize(a.axis) : glm::vec3(0, 1, 0);
    const glm::mat4 I(1.0f);
    // To and fro between 0 and the extent at an average rate, easing at both ends.
    auto pingPong = [&](float extent) {
        float rate = std::fabs(a.speed);
        if (extent == 0.0f || rate <= 0.0f) return 0.0f;
        // For extent 2 and speed 1, one way takes 2 s: the value is 0 at t = 0, 1 at t = 1, 2 at t
        // = 2 and 0 again at t = 4. A zero speed has returned above, so nothing divides by zero.
        float half = std::fabs(extent) / rate;  // seconds one way
        return extent * 0.5f * (1.0f - std::cos(3.14159265f * t / half));
    };
    if (a.motion == "spin") return glm::rotate(I, glm::radians(a.speed * t), axis);
    // An amount of 1 is a quarter turn, and the speed is in degrees per second: amount 0.5 at
    // speed 45 swings to 45 degrees in one second.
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

// An inactive object cuts off its whole subtree. Several animators on one object combine in
// component order, and children inherit both the motion and the scale.
void SceneRenderer::walk(const SceneObject& o, const glm::mat4& parent, double gameDt) {
    if (!o.activeSelf()) return;
    glm::mat4 m = parent * localMatrix(o);
    for (auto& c : o.components()) {
        if (auto* an = dynamic_cast<const Animator*>(c.get());
            an && an->enabled() && !an->motion.empty()) {
            Motion& mo = motion_[an];
            mo.t += static_cast<float>(gameDt);
            // Marks the clock as used in this frame. draw() drops unmarked ones, so an animator
            // that was disabled or inactive for a frame starts its motion afresh.
            mo.seen = generation_;
            // A non-zero phase replaces the running clock, which holds the pose at that time.
            m = m * motionMatrix(*an, an->phase != 0.0f ? an->phase : mo.t);
        }
    }
    glm::mat4 scaled = glm::scale(m, o.local().scale);
    for (auto& c : o.components()) {
        const Component* comp = c.get();
        if (!comp->enabled()) continue;
        if (auto* r = dynamic_cast<const Renderer*>(comp)) {
            if (GpuMesh* g = mesh(r->mesh)) items_.push_back({r, scaled, g});
        } else if (auto* cam = dynamic_cast<const Camera*>(comp)) {
            // A camera gets the matrix without its own scale, though a parent's scale may still be
            // in it.
            cameras_.emplace_back(cam, m);
        }
    }
    for (auto& ch : o.children()) walk(*ch, scaled, gameDt);
}

// Uploads the instances and draws them with whichever program is in use, so the caller must set
// the program and GL state first.
void SceneRenderer::drawBatch(const GpuMesh& m, const std::vector<Instance>& inst) {
    if (inst.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    std::size_t bytes = inst.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        // Growth at least doubles the buffer: from 1000 bytes, a need of 1200 gives 2000 and a
        // need of 5000 gives 5000. The buffer keeps its name, so the vertex arrays stay valid.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    } else {
        // Fresh storage lets the driver keep the old contents for draws still pending instead of
        // waiting for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), inst.data());
    glBindVertexArray(m.vao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(inst.size()));
    ++drawCalls_;
    instances_ += static_cast<int>(inst.size());
}

// gameDt moves only the animators' clocks. A null scene still gets a frame, with the default sky
// and camera.
void SceneRenderer::draw(Scene* scene, int width, int height, int quality, double gameDt) {
    items_.clear();
    cameras_.clear();
    drawCalls_ = instances_ = 0;
    ++generation_;
    if (scene)
        for (auto& r : scene->roots()) walk(*r, glm::mat4(1.0f), gameDt);
    std::erase_if(motion_, [&](const auto& kv) { return kv.second.seen != generation_; });

    // The live camera with the highest depth draws; of equals, the last one found.
    const Camera* cam = nullptr;
    glm::mat4 camWorld(1.0f);
    for (auto& [c, w] : cameras_) {
        if (!c->object() || !c->object()->activeInHierarchy()) continue;
        if (!cam || c->depth >= cam->depth) cam = c, camWorld = w;
    }
    // A window of zero height gets aspect 1 rather than a division by zero.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    ViewInfo v;
    if (cam) {
        glm::mat4 rigid = camWorld;
        // Scale inherited from parents is removed from the axes, as it would otherwise stretch the
        // view.
        for (int i = 0; i < 3; ++i) rigid[i] = glm::vec4(glm::normalize(glm::vec3(rigid[i])), 0.0f);
        // Objects look along their +z with +x to the right; OpenGL looks along -z.
        v.view = glm::scale(glm::mat4(1.0f), {1, 1, -1}) * glm::inverse(rigid);
        v.eye = glm::vec3(camWorld[3]);
        v.farClip = std::max(cam->farClip, 1.0f);
        // Capping near at half of far keeps the depth range valid: with far at 1, a near of 0.8
        // becomes 0.5.
        float nearClip = std::clamp(cam->nearClip, 0.01f, v.farClip * 0.5f);
        float fov = std::clamp(cam->fieldOfView, 5.0f, 170.0f);
        v.proj = glm::perspective(glm::radians(fov), aspect, nearClip, v.farClip);
        v.camera = cam;
    } else {
        // No camera: look at the middle of the scene from above and behind.
        v.eye = {0.0f, 18.0f, -30.0f};
        glm::mat4 look = glm::lookAt(v.eye, glm::vec3(0.0f), {0, 1, 0});
        // lookAt() would show +x on the left here. Mirroring x corrects that and gives this view
        // the same handedness as a camera's, which the culling below relies on.
        v.view = glm::scale(glm::mat4(1.0f), {-1, 1, 1}) * look;
        v.farClip = 400.0f;
        v.proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, v.farClip);
    }
    view_ = v;
    const glm::mat4 viewProj = v.proj * v.view;

    // Sky colours; the fog fades into the horizon.
    Material skyDefault;
    const Material* sky = scene && scene->sky ? scene->sky : &skyDefault;
    glm::vec3 horizon = glm::vec3(sky->horizon), zenith = glm::vec3(sky->zenith);

    // The sky covers whatever the meshes leave, so only depth needs clearing.
    glViewport(0, 0, width, height);
    // glClear() obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    // Bin the visible renderers by mesh; see-through ones are drawn last, far to near.
    for (auto& [m, list] : batches_) list.clear();
    transparent_.clear();
    blobs_.clear();
    const Frustum frustum(viewProj);
    const bool shadows = quality >= 1;
    for (const Item& it : items_) {
        glm::vec3 c = glm::vec3(it.world * glm::vec4(it.mesh->center, 1.0f));
        // Under uneven scale the longest axis bounds the sphere: a scale of (1, 3, 1) triples the
        // radius.
        float s =
            std::max({glm::length(glm::vec3(it.world[0])), glm::length(glm::vec3(it.world[1])),
                      glm::length(glm::vec3(it.world[2]))});
        if (!frustum.sphereVisible(c, it.mesh->radius * s + 0.01f)) continue;
        const Material* mat = it.r->drawnMaterial();
        Instance in;
        in.model = it.world;
        in.color = mat ? mat->color : glm::vec4(it.r->colorRgb, 1.0f);
        int mode = mat ? textureMode(mat->texture) : 0;
        glm::vec2 ts = mat ? mat->textureScale : glm::vec2(1.0f);
        // A model mesh with a white material keeps its own vertex colours; any other colour
        // replaces them on the tinted vertices.
        bool own =
            it.mesh->model && glm::all(glm::greaterThan(glm::vec3(in.color), glm::vec3(0.999f)));
        in.tex = {static_cast<float>(mode), ts.x, ts.y, own ? 1.0f : 0.0f};
        glm::vec2 off = mat ? mat->textureOffset : glm::vec2(0.0f);
        in.offset = {off.x, off.y, 0, 0};
        // See-through items are kept apart from the batches because blending needs them sorted by
        // distance.
        if (in.color.a < 0.999f) {
            float d = glm::distance(c, v.eye);
            transparent_.push_back({d, {it.mesh, in}});
        } else {
            batches_[it.mesh].push_back(in);
        }
        if (shadows && it.mesh->blob && it.r->castShadow) {
            glm::vec3 base = glm::vec3(it.world * glm::vec4(0, it.mesh->bottom, 0, 1));
            glm::vec3 ax = glm::vec3(it.world[0]), az = glm::vec3(it.world[2]);
            // Only the heading is taken from the object, so the disc stays level when a car
            // pitches or rolls. A z axis pointing along world +x gives 90 degrees.
            float yaw = std::atan2(az.x, az.z);
            glm::vec2 size =
                it.mesh->footprint * glm::vec2(glm::length(ax), glm::length(az)) * 1.25f;
            Instance b;
            b.model = glm::scale(
                glm::rotate(glm::translate(glm::mat4(1.0f), base + glm::vec3(0, 0.04f, 0)), yaw,
                            {0, 1, 0}),
                {size.x, 1.0f, size.y});
            b.color = {0, 0, 0, 0.5f};
            // The shadow shader centres its disc at uv (0.5, 0.5), so the uv scale must stay 1 and
            // the offset 0.
            b.tex = {3.0f, 1.0f, 1.0f, 0.0f};
            b.offset = {0, 0, 0, 0};
            blobs_.push_back(b);
        }
    }

    // The sun stands high and behind a camera that looks along +z (as the chase camera
    // starts), so the faces the player sees first are lit.
    glm::vec3 sunDir = glm::normalize(glm::vec3(0.4f, 0.85f, -0.45f));
    // A darker sky (evening, clouds) dims the light, and the sun takes on some of the
    // horizon's colour.
    auto luminance = [](glm::vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    // A mean sky luminance of 0.68 counts as full daylight. At 0.34 the ratio is 0.5, which the
    // clamp raises to 0.55 so that evenings stay readable.
    float daylight = std::clamp(luminance((horizon + zenith) * 0.5f) / 0.68f, 0.55f, 1.1f);
    glm::vec3 sunColor = glm::mix(glm::vec3(1.0f, 0.97f, 0.9f), horizon, 0.3f) * daylight;
    glm::vec3 skyAmb = glm::mix(zenith, glm::vec3(1.0f), 0.45f) * daylight;
    glm::vec3 groundAmb = glm::vec3(0.42f, 0.4f, 0.33f) * daylight;
    // With a far clip of 400 the fog starts at 120 on quality 0 and at 180 above it.
    float fogStart = v.farClip * (quality == 0 ? 0.3f : 0.45f);
    // The scene program comes last so that it is still in use for the opaque batches. A uniform
    // that a program lacks has location -1, which GL ignores.
    for (GLuint p : {shadowProgram_, program_}) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(viewProj));
        glUniformMatrix4fv(glGetUniformLocation(p, "uView"), 1, GL_FALSE, glm::value_ptr(v.view));
        glUniform3fv(glGetUniformLocation(p, "uSunDir"), 1, glm::value_ptr(sunDir));
        glUniform3fv(glGetUniformLocation(p, "uSunColor"), 1, glm::value_ptr(sunColor));
        glUniform3fv(glGetUniformLocation(p, "uSkyAmbient"), 1, glm::value_ptr(skyAmb));
        glUniform3fv(glGetUniformLocation(p, "uGroundAmbient"), 1, glm::value_ptr(groundAmb));
        glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(horizon));
        glUniform2f(glGetUniformLocation(p, "uFog"), fogStart,
                    1.0f / std::max(v.farClip - fogStart, 0.001f));
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The mirror in the view (see above) turns the winding round on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (auto& [m, list] : batches_) drawBatch(*m, list);

    // The sky where nothing opaque was drawn.
    {
        const glm::mat4 inv = glm::inverse(viewProj);
        const glm::vec2 corners[3] = {{-1, -1}, {3, -1}, {-1, 3}};
        glm::vec3 rays[3];
        // Each ray runs from the near to the far plane through a corner of the sky triangle, in
        // the order kSkyVertex produces them. They are not normalised, since that would spoil the
        // linear interpolation.
        for (int i = 0; i < 3; ++i) {
            glm::vec4 n = inv * glm::vec4(corners[i], -1.0f, 1.0f);
            glm::vec4 f = inv * glm::vec4(corners[i], 1.0f, 1.0f);
            rays[i] = glm::vec3(f) / f.w - glm::vec3(n) / n.w;
        }
        // The sky triangle winds counter-clockwise, which counts as a back face here. Its depth
        // equals the cleared value of 1, so GL_LESS would reject it.
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(skyProgram_);
        glUniform3fv(glGetUniformLocation(skyProgram_, "uRay"), 3, glm::value_ptr(rays[0]));
        glUniform3fv(glGetUniformLocation(skyProgram_, "uHorizon"), 1, glm::value_ptr(horizon));
        glUniform3fv(glGetUniformLocation(skyProgram_, "uZenith"), 1, glm::value_ptr(zenith));
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
        glDepthFunc(GL_LESS);
        glUseProgram(program_);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces still hide behind opaque ones but write no depth, so they cannot cut holes
    // in each other.
    glDepthMask(GL_FALSE);
    if (!blobs_.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the discs slightly towards the viewer in depth, so they do not flicker against the
        // ground they lie on.
        glPolygonOffset(-1.0f, -4.0f);
        glUseProgram(shadowProgram_);
        if (GpuMesh* plane = mesh("plane")) drawBatch(*plane, blobs_);
        glUseProgram(program_);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    std::sort(transparent_.begin(), transparent_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    // One draw per item keeps the sorted order even when neighbours use different meshes.
    std::vector<Instance> one(1);
    for (auto& [d, mi] : transparent_) {
        one[0] = mi.second;
        drawBatch(*mi.first, one);
    }
    // Leaves depth testing, blending and culling off, and depth writing on, for whatever draws
    // next.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace fw::drivers
