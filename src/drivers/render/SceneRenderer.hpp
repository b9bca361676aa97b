// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the loaded scene: the view of the live camera with the highest depth, the sky
// gradient of the scene's sky material, every live renderer's mesh with flat shading under
// the sun and the hemisphere light that sky gives (SkyLight), the ground's grain, fog that
// is full at the camera's far clip distance, and shadows by detail level (1 blobs under
// vehicles, trees and buildings, 2 the sun's shadow map). It reads the scene and writes
// nothing.
#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "drivers/render/CropLook.hpp"
#include "drivers/render/Gl.hpp"
#include "drivers/render/Meshes.hpp"
#include "drivers/render/ModelLibrary.hpp"
#include "drivers/render/Particles.hpp"
#include "drivers/render/SkyLight.hpp"

namespace fw {
class Scene;
class SceneObject;
class Renderer;
class Camera;
class Animator;
class Scatter;
}  // namespace fw

namespace fw::drivers {

struct ViewInfo {
    glm::mat4 view{1.0f}, proj{1.0f};
    glm::vec3 eye{0.0f};
    float farClip = 1000.0f;
    const Camera* camera = nullptr;  // null: the fallback view
};

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound framebuffer of the given size. gameDt moves the animators'
    // drawn motion (it stops while the game is paused).
    void draw(Scene* scene, int width, int height, int quality, double gameDt);
    // What the renderer draws: 0 plain (near fog, no shadows), 1 blob shadows, 2 the sun's
    // shadow map. -1 (the default) follows the engine's quality level.
    void setDetailLevel(int level) { detail_ = level < 0 ? -1 : std::min(level, 2); }
    int detailLevel(int quality) const { return detail_ < 0 ? quality : detail_; }
    const ViewInfo& lastView() const { return view_; }
    int lastDrawCalls() const { return drawCalls_; }
    int lastInstances() const { return instances_; }
    long long lastTriangles() const { return triangles_; }
    // Where the fragments of each part of the view are counted (null: not counted).
    void setFragmentCounter(FragmentCounter* c) { fragments_ = c; }
    // Mesh names that renderers asked for and that do not exist (each once).
    const std::set<std::string>& unknownMeshes() const { return unknown_; }

    // The drawn offset of an animator's motion after t seconds (also used by tests).
    static glm::mat4 motionMatrix(const Animator& a, float t);

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;  // corners drawn: three a triangle
        GLenum indexType = GL_UNSIGNED_INT;
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        float bottom = 0.0f;        // lowest y of the mesh
        glm::vec2 footprint{1.0f};  // x and z extents
        bool model = false, blob = false, flat = false;
        // Coarser versions for when it is seen small, and how far each may be off.
        std::vector<const GpuMesh*> levels;
        std::vector<float> errors;
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 tex;     // mode, scale x, scale y, 1 = a model shows its own colours
        glm::vec4 offset;  // texture offset x, y
    };
    struct Item {
        const Renderer* r;
        glm::mat4 world;
        const GpuMesh* mesh;
    };
    GpuMesh* mesh(const std::string& name);
    // A new mesh on the GPU, with its lower-detail levels when it has enough triangles to
    // be worth them (registered under key; the levels are not).
    GpuMesh* upload(const MeshData& data, const std::string& key, bool withLevels = true);
    GpuMesh* uploadOne(const MeshData& data);
    void walk(const SceneObject& o, const glm::mat4& parent, double gameDt);
    void drawBatch(const GpuMesh& m, const std::vector<Instance>& inst);

    // What the passes of one frame share: the view, the light and the program bound.
    struct Frame {
        int width = 0, height = 0;
        GLuint target = 0;  // the framebuffer the view is drawn into
        ViewInfo v;
        glm::mat4 viewProj{1.0f};
        SkyLight light;
        glm::vec3 horizon{0.0f}, zenith{0.0f};
        float fogStart = 0.0f;
        bool blobShadows = false, sunShadows = false;
        glm::mat4 lightViewProj{1.0f};
        float shadowTexelWorld = 0.0f;
        const GLuint* programs = nullptr;  // the row of programs_ this frame draws with
        GLuint bound = 0;                  // the program in use
    };
    // Walks the scene, picks the view and bins what it sees.
    Frame gather(Scene* scene, int width, int height, int quality, double gameDt);
    ViewInfo viewOf(int width, int height) const;
    void fitSunShadow(Frame& f) const;
    void bin(const Frame& f);
    // The passes, in the order draw() runs them.
    void drawSunDepth(const Frame& f);
    void beginView(Frame& f);
    void drawOpaque(Frame& f);
    void drawSky(Frame& f);
    void drawBlobShadows(Frame& f);
    void drawSeeThrough(Frame& f);
    void drawParticles(const Frame& f);
    void useSurface(Frame& f, int surface);
    // The best run's ghost (GhostDraw.cpp): its parts, then see-through with the rest.
    void walkGhost();
    void binGhost(const glm::vec3& eye);
    std::vector<Item> ghostItems_;
    // Adds the copies of the scatters met on the walk that can be seen (SceneScatter.cpp).
    void expandScatters(const ViewInfo& v, int detail);

    void ensureShadowMap();
    static constexpr int kShadowSize = 1024;
    // [without, with the sun's shadow map][plain; grained or big; with a texture as well]
    GLuint programs_[2][3] = {{0, 0, 0}, {0, 0, 0}};
    GLuint depthProgram_ = 0, shadowTex_ = 0, shadowFbo_ = 0;
    int detail_ = -1;
    GLuint program_ = 0, shadowProgram_ = 0, skyProgram_ = 0, skyVao_ = 0, instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0, instanceOffset_ = 0;  // bytes
    std::vector<std::unique_ptr<GpuMesh>> owned_;
    std::unordered_map<std::string, GpuMesh*> lookup_;
    std::set<std::string> unknown_;
    std::vector<Item> items_;
    std::vector<std::pair<const Scatter*, glm::mat4>> scatters_;
    std::vector<std::pair<const Camera*, glm::mat4>> cameras_;
    struct Motion {
        float t = 0.0f;
        unsigned seen = 0;
    };
    std::unordered_map<std::uint64_t, Motion> motion_;  // by the animator's id (Anchor::id)
    unsigned generation_ = 0;
    struct Opaque {
        float distance;
        const GpuMesh* mesh;
        Instance instance;
        int surface;  // which of the programs draws it
    };
    std::vector<Opaque> opaque_;
    struct Caster {
        const GpuMesh* mesh;
        glm::mat4 world;
    };
    std::vector<Caster> casters_;
    std::vector<Instance> casterRun_;
    // How far from the camera the sun's shadow map reaches, in metres.
    static constexpr float kShadowReach = 60.0f;
    // Up to this bounding radius (metres) a plain mesh takes its fog at its vertices, and
    // beyond it when its full mesh has kFogCorners corners (a hill: they lie close enough).
    static constexpr float kPlainRadius = 24.0f;
    static constexpr GLsizei kFogCorners = 192;
    // The opaque batches handed on to the rasteriser at a time.
    static constexpr std::size_t kBatchesPerFlush = 4;
    // How far (pixels on screen) a lower-detail level may be off the full mesh. A thin part
    // (a fence rail, a barn's trim) collapses at an error of about half its thickness, so
    // at a pixel rails two pixels thick would vanish from a fence; at 0.4 what goes is
    // under a pixel thick and the far fences keep their rails.
    static constexpr float kDetailTolerance = 0.4f;
    struct Batch {
        const GpuMesh* mesh = nullptr;
        int surface = 0;
        std::vector<Instance> list;
    };
    std::vector<Batch> order_;
    std::unordered_map<std::uintptr_t, std::size_t> batchOf_;  // mesh address + surface
    std::vector<Opaque> transparent_;
    std::vector<Instance> blobs_;
    ViewInfo view_;
    int drawCalls_ = 0, instances_ = 0;
    long long triangles_ = 0;
    FragmentCounter* fragments_ = nullptr;
    void countFragments(const char* part) {
        if (fragments_) fragments_->begin(part);
    }
    CropLooks crops_;
    ParticleEffects fx_;

    // Models from files (SceneRendererModels.cpp): each part a mesh of its own, the wheels
    // turned by the vehicle's speed and the knuckles by its steering.
    struct DrawnModel {
        std::vector<GpuMesh*> meshes;  // per part; null for a pivot
        std::vector<PartPose> poses;
        bool moves = false;  // has wheels or knuckles
    };
    struct Rolling {
        std::vector<float> angles;  // per part: how far each wheel has turned
        glm::vec3 lastPos{0.0f};
        bool placed = false;
        unsigned seen = 0;
    };
    const DrawnModel* drawnModel(const std::string& name);
    void walkModel(const Renderer& r, const SceneObject& o, const glm::mat4& world, double gameDt);
    void forgetUnseenModels();
    std::string assetDir_;
    std::unordered_map<std::string, std::unique_ptr<DrawnModel>> models_;
    std::string byNameDir_;  // the folder byName_ holds the models of
    std::unordered_map<std::string, const DrawnModel*> byName_;
    std::unordered_map<std::uint64_t, Rolling> rolling_;  // by the renderer's id (Anchor::id)
    std::vector<glm::mat4> placed_;  // the parts' places while one model is walked
    std::vector<glm::mat4> parts_;   // a still model's parts, for a scatter's copies or the ghost
};

}  // namespace fw::drivers
