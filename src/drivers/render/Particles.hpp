// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small particle systems of the renderer: dust behind vehicles that move on soil or gravel,
// chaff behind the combine while its cutter works, a splash where a vehicle drives into
// water. They are fed by what the scene renderer meets while it walks the scene (the car
// controllers and the flat ground renderers) and read nothing else; their random numbers
// are their own, so the game's stay untouched and the engine deterministic. Each system
// has a cap by detail level (none at 0) and is drawn as one instanced batch of billboards.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drivers/render/Gl.hpp"

namespace fw {
class SceneObject;
class Renderer;
class CarController;
struct Material;
}  // namespace fw

namespace fw::drivers {

struct SkyLight;

// What a ground material throws up under a wheel.
enum class Surface { Quiet, Soil, Gravel, Water };
Surface surfaceOf(std::string_view material);

// A flat renderer lying on the ground: a plane (the unit square) or a thin disc (a
// cylinder a few centimetres high), by its world matrix.
struct GroundTile {
    glm::mat4 world{1.0f};
    bool disc = false;
    const Material* material = nullptr;
};
// The ground tile a renderer is, if it is one.
bool groundTileOf(const Renderer& r, const glm::mat4& world, GroundTile& out);
// The material of the topmost tile under the point that lies at most a little above it (a
// trough's water is not the ground under a wheel); null where there is none or it has no
// material.
const Material* materialUnder(glm::vec3 p, const std::vector<GroundTile>& tiles);

struct Particle {
    glm::vec3 pos{0.0f}, vel{0.0f};
    float age = 0.0f, life = 1.0f;
    float size0 = 0.1f, size1 = 0.1f;  // drawn size at birth and at death
    float floor = -1e9f;               // dies when it falls below this height
    glm::vec4 color{1.0f};
};

// One pool of particles with a cap: what is emitted beyond the cap is dropped (the oldest
// stay, so a puff is not cut off half way).
class ParticleSystem {
  public:
    ParticleSystem(float gravity, float drag) : gravity_(gravity), drag_(drag) {}
    void setCap(std::size_t cap);
    std::size_t cap() const { return cap_; }
    bool emit(const Particle& p);
    void step(float dt);
    void clear() { live_.clear(); }
    const std::vector<Particle>& live() const { return live_; }

  private:
    float gravity_, drag_;
    std::size_t cap_ = 0;
    std::vector<Particle> live_;
};

class ParticleEffects {
  public:
    ParticleEffects();
    ~ParticleEffects();
    ParticleEffects(const ParticleEffects&) = delete;
    ParticleEffects& operator=(const ParticleEffects&) = delete;

    // While the scene is walked.
    void noteRenderer(const Renderer& r, const glm::mat4& world);
    void noteVehicle(const SceneObject& o, const CarController& car, const glm::mat4& world);
    // Once a frame after the walk: emits and moves by the game's frame time (nothing moves
    // while the game is paused), then forgets what the walk noted.
    void update(double gameDt, int detail);
    // Draws every live particle; returns the draw calls made.
    int draw(const glm::mat4& viewProj, const glm::mat4& view, glm::vec3 eye, const SkyLight& light,
             float fogStart, float farClip);

    enum System { Dust, Chaff, Splash, kSystems };
    const ParticleSystem& system(System s) const { return systems_[s]; }
    // Per system: the cap at detail 0, 1 and 2.
    static constexpr std::array<std::array<std::size_t, 3>, kSystems> kCaps = {
        {{0, 64, 200}, {0, 64, 200}, {0, 48, 140}}};

    // Particles fade out towards the camera: clear nearer than kNearClear metres, full from
    // kNearFull on.
    static constexpr float kNearClear = 2.0f, kNearFull = 7.0f;
    // A billboard this clear or clearer (its alpha with every fade) is not drawn.
    static constexpr float kClearEnough = 0.03f;
    struct Billboard {
        glm::vec4 posSize;
        glm::vec4 color;  // the alpha with the particle's fade over its life
    };
    // The billboards drawn for one system's particles, seen from the view.
    static void billboards(const ParticleSystem& pool, System s, const glm::mat4& view,
                           glm::vec3 eye, std::vector<Billboard>& out);

  private:
    struct Seen {
        const SceneObject* object;
        const CarController* car;
        glm::mat4 world;
    };
    struct Track {
        Surface surface = Surface::Quiet;
        float dustDue = 0.0f, chaffDue = 0.0f, splashDue = 0.0f;
        unsigned seen = 0;
    };
    float random();  // 0..1, the renderer's own
    float between(float a, float b) { return a + (b - a) * random(); }
    void emitFor(const Seen& v, Track& t, float dt, int detail);

    std::array<ParticleSystem, kSystems> systems_;
    std::vector<GroundTile> tiles_;
    std::vector<Seen> vehicles_;
    std::unordered_map<std::uint64_t, Track> tracks_;  // by the car's id (Anchor::id)
    unsigned generation_ = 0;
    std::uint32_t rng_ = 0x9e3779b9u;

    // How dust looks at detail 1 and at 2: puffs a second, their life, sizes at birth and
    // death, alpha.
    struct DustLook {
        float rate;
        float life[2], size0[2], size1, alpha[2];
    };
    static constexpr DustLook kDust[2] = {
        {9.0f, {0.9f, 1.4f}, {0.35f, 0.55f}, 1.2f, {0.6f, 0.78f}},
        {24.0f, {1.2f, 2.0f}, {0.4f, 0.7f}, 2.2f, {0.6f, 0.78f}},
    };
    // How each system's billboard is shaded: the radius (as a share of its half size)
    // where a round one starts to fade, where it is clear, and whether it is round.
    struct Shape {
        float fadeFrom, clearAt;
        bool round;
    };
    static constexpr Shape kShapes[kSystems] = {
        {0.15f, 0.85f, true}, {0.9f, 1.0f, false}, {0.7f, 1.0f, true}};
    std::vector<Billboard> batch_;
    GLuint program_ = 0, vao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
};

}  // namespace fw::drivers
