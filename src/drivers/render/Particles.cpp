// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/Particles.hpp"
#include "drivers/render/ShaderSource.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

#include "drivers/render/SkyLight.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"

namespace fw::drivers {

namespace {

// The hull's extent in the vehicle's frame: where its rear wheels and its front are.
struct Hull {
    // These values serve a vehicle that has no box collider. Rear is negative because the
    // vehicle's front points along +z.
    float halfWidth = 1.0f, rear = -1.6f, front = 1.9f;
};
// The collider's size is scaled here because emitFor() normalises the vehicle's axes and so needs
// lengths in world units: a box 2 wide at scale 1.5 gives a halfWidth of 1.5.
Hull hullOf(const SceneObject& o) {
    Hull h;
    if (auto* c = o.get<Collider>(); c && c->shape == "box") {
        const glm::vec3 s = c->size * o.local().scale;
        h.halfWidth = s.x * 0.5f;
        h.rear = c->center.z - s.z * 0.5f;
        h.front = c->center.z + s.z * 0.5f;
    }
    return h;
}

// The combine's cutter works while its part is out and its reel turns, as the scripts set
// it when the harvest starts.
bool cutterWorks(const SceneObject& o) {
    // A missing cutter, reel or animator counts as not working, so vehicles without these parts
    // throw no chaff.
    const SceneObject* cutter = o.find("Attach/Cutter");
    if (!cutter || !cutter->activeInHierarchy()) return false;
    const SceneObject* reel = cutter->find("Reel");
    const Animator* a = reel ? reel->get<Animator>() : nullptr;
    return a && a->enabled();
}

}  // namespace

// Names are matched exactly. Any other name is Quiet, which gives neither dust nor splash; chaff
// does not depend on the surface.
Surface surfaceOf(std::string_view m) {
    if (m == "Soil" || m == "SownSoil" || m == "Stubble") return Surface::Soil;
    if (m == "Track" || m == "Yard" || m == "Pit") return Surface::Gravel;
    if (m == "Water") return Surface::Water;
    return Surface::Quiet;
}

// The length of the matrix's second column is the height of the unit cylinder in the world, so a
// cylinder of 0.1 or more is no disc. The level test allows a tilt of about 26 degrees either way
// up. Use out only when this returns true: disc may have been written before a tilted tile is
// refused.
bool groundTileOf(const Renderer& r, const glm::mat4& world, GroundTile& out) {
    if (r.mesh == "plane") {
        out.disc = false;
    } else if (r.mesh == "cylinder" && glm::length(glm::vec3(world[1])) < 0.1f) {
        out.disc = true;
    } else {
        return false;
    }
    // Only level ones: a wall or a sign board is no ground.
    if (std::fabs(glm::normalize(glm::vec3(world[1])).y) < 0.9f) return false;
    out.world = world;
    out.material = r.drawnMaterial();
    return true;
}

// Goes through all the tiles and keeps the highest one that contains the point. At equal height
// the later one in the list wins, and a topmost tile without a material hides those below it.
const Material* materialUnder(glm::vec3 p, const std::vector<GroundTile>& tiles) {
    const GroundTile* best = nullptr;
    float bestTop = -1e9f;
    for (const GroundTile& t : tiles) {
        const glm::vec3 c = glm::vec3(t.world[3]);
        const glm::vec3 ax = glm::vec3(t.world[0]), az = glm::vec3(t.world[2]);
        // A disc's origin is at the middle of its height, so its top is half of that higher; a
        // plane has no thickness.
        const float top = c.y + (t.disc ? 0.5f * glm::length(glm::vec3(t.world[1])) : 0.0f);
        if (top > p.y + 0.5f || top < bestTop) continue;
        const glm::vec3 d = p - c;
        // A cheap circle test before the exact one. Half the sum of the sides is never less than
        // half the diagonal, so it loses no point of a level tile: 10 by 4 gives 7 against about
        // 5.4.
        const float reach = 0.5f * (glm::length(ax) + glm::length(az));
        if (d.x * d.x + d.z * d.z > reach * reach) continue;
        // Dividing by the squared length turns the offset into the tile's own units, where the
        // edges lie at -0.5 and 0.5: 3 m along a 10 m side is 30 / 100 = 0.3. The small minimum
        // avoids dividing by zero on a collapsed axis.
        const float lx = glm::dot(d, ax) / std::max(glm::dot(ax, ax), 1e-8f);
        const float lz = glm::dot(d, az) / std::max(glm::dot(az, az), 1e-8f);
        const bool inside =
            t.disc ? lx * lx + lz * lz <= 0.25f : std::fabs(lx) <= 0.5f && std::fabs(lz) <= 0.5f;
        if (!inside) continue;
        best = &t;
        bestTop = top;
    }
    return best ? best->material : nullptr;
}

// New particles are appended and step() keeps their order, so cutting the tail drops the newest. A
// cap of 0 empties the pool.
void ParticleSystem::setCap(std::size_t cap) {
    cap_ = cap;
    if (live_.size() > cap_) live_.resize(cap_);
}

// Returns false when the pool is full. emitFor() ignores that and still counts the particle as
// paid for, so dropped ones do not pile up for later.
bool ParticleSystem::emit(const Particle& p) {
    if (live_.size() >= cap_) return false;
    live_.push_back(p);
    return true;
}

void ParticleSystem::step(float dt) {
    if (dt <= 0.0f) return;
    // The exponential makes the drag independent of the frame rate: two half steps slow a particle
    // as much as one whole step. With drag 1.6 and dt 0.1 about 85% of the speed is kept.
    const float keep = std::exp(-drag_ * dt);
    for (Particle& p : live_) {
        p.age += dt;
        p.vel.y -= gravity_ * dt;
        p.vel *= keep;
        p.pos += p.vel * dt;
    }
    std::erase_if(live_, [](const Particle& p) { return p.age >= p.life || p.pos.y < p.floor; });
}

// The order must follow the System enum: dust, chaff, splash. Each pair is gravity and drag; dust
// has a negative gravity, so it drifts upwards.
ParticleEffects::ParticleEffects()
    : systems_{ParticleSystem(-0.15f, 1.6f), ParticleSystem(2.8f, 0.9f),
               ParticleSystem(9.8f, 0.3f)} {}

// While program_ is zero draw() has created nothing, so no GL call is made. Otherwise the GL
// context must still be current here.
ParticleEffects::~ParticleEffects() {
    if (!program_) return;
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &instanceVbo_);
}

// A 32-bit xorshift. Its state must not be zero, or it would stay zero for good. The upper 24 bits
// fit a float exactly, so the result can be 0 but never reaches 1.
float ParticleEffects::random() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleEffects::noteRenderer(const Renderer& r, const glm::mat4& world) {
    GroundTile t;
    if (groundTileOf(r, world, t)) tiles_.push_back(t);
}

// The pointers are kept until update() clears the list, so the object and the car must live that
// long. A disabled car is left out, and update() then drops its track.
void ParticleEffects::noteVehicle(const SceneObject& o, const CarController& car,
                                  const glm::mat4& world) {
    if (car.enabled()) vehicles_.push_back({&o, &car, world});
}

void ParticleEffects::update(double gameDt, int detail) {
    // The detail level indexes kCaps below, so it must stay within 0 to 2.
    detail = std::clamp(detail, 0, 2);
    for (int s = 0; s < kSystems; ++s)
        systems_[static_cast<std::size_t>(s)].setCap(
            kCaps[static_cast<std::size_t>(s)][static_cast<std::size_t>(detail)]);
    // A long stall counts as at most a quarter of a second, which bounds the particles emitted at
    // once and how far they jump.
    const float dt = static_cast<float>(std::clamp(gameDt, 0.0, 0.25));
    ++generation_;
    for (const Seen& v : vehicles_) {
        // A new car starts with a Quiet surface and nothing due, so one first seen moving in water
        // makes the entry burst. The track is marked as seen even while paused, so a pause does
        // not lose it.
        Track& t = tracks_[v.car->anchor().id()];
        t.seen = generation_;
        if (dt > 0.0f && detail > 0) emitFor(v, t, dt, detail);
    }
    std::erase_if(tracks_, [&](const auto& kv) { return kv.second.seen != generation_; });
    // Stepping follows emission, so new particles already age and move in the frame they are born.
    for (auto& s : systems_) s.step(dt);
    tiles_.clear();
    vehicles_.clear();
}

// Each effect adds a fractional count of particles due to the track, emits the whole ones and
// carries the rest over, so the rate holds at any frame time. The ground is sampled once, under
// the vehicle's origin, not per wheel.
void ParticleEffects::emitFor(const Seen& v, Track& t, float dt, int detail) {
    const glm::vec3 pos = glm::vec3(v.world[3]);
    const glm::vec3 right = glm::normalize(glm::vec3(v.world[0]));
    const glm::vec3 fwd = glm::normalize(glm::vec3(v.world[2]));
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const float kmh = v.car->speed(), mps = std::fabs(kmh) / 3.6f;
    const float dir = kmh < 0.0f ? -1.0f : 1.0f;
    const Hull hull = hullOf(*v.object);
    const Material* m = materialUnder(pos, tiles_);
    const Surface surface = m ? surfaceOf(m->name) : Surface::Quiet;
    // The old surface must be read before it is overwritten; the splash below compares the two to
    // find the moment of entry.
    const Surface before = t.surface;
    t.surface = surface;
    const float full = detail >= 2 ? 1.0f : 0.45f;

    // Dust off both rear wheels, more the faster it goes; it hangs and spreads. At detail 1
    // there are fewer puffs, smaller and gone sooner, each a little denser: the puffs sit
    // between the wheels and the chase camera, where every one covers a good part of the
    // screen with blended fragments.
    const DustLook& look = kDust[detail >= 2 ? 1 : 0];
    if ((surface == Surface::Soil || surface == Surface::Gravel) && mps > 1.0f) {
        // The rate grows up to 10 m/s and then holds. At detail 2 that is 24 * 2 = 48 puffs a
        // second, or 0.8 in a frame of 1/60 s: the first frame emits none, the second one, with
        // 0.6 left over.
        t.dustDue += dt * look.rate * std::min(mps / 5.0f, 2.0f);
        // Paler than the ground it comes off: dry dust in the light.
        const glm::vec3 tint =
            surface == Surface::Soil ? glm::vec3(0.8f, 0.7f, 0.54f) : glm::vec3(0.8f, 0.77f, 0.7f);
        for (; t.dustDue >= 1.0f; t.dustDue -= 1.0f) {
            const float side = random() < 0.5f ? -1.0f : 1.0f;
            Particle p;
            p.pos = pos + right * (side * hull.halfWidth * 0.8f) + fwd * (hull.rear + 0.3f) +
                    up * 0.25f + right * between(-0.2f, 0.2f);
            // The push is against the direction of travel, so it turns round when the vehicle
            // reverses; the place of birth stays at the rear.
            p.vel = -fwd * dir * mps * between(0.05f, 0.2f) + up * between(0.9f, 1.8f) +
                    right * side * between(0.2f, 0.8f);
            p.life = between(look.life[0], look.life[1]);
            p.size0 = between(look.size0[0], look.size0[1]);
            p.size1 = look.size1 * between(0.8f, 1.1f);
            p.color =
                glm::vec4(tint * between(0.92f, 1.08f), between(look.alpha[0], look.alpha[1]));
            systems_[Dust].emit(p);
        }
    } else {
        t.dustDue = 0.0f;
    }

    // Chaff and straw thrown out behind the combine while it harvests.
    if (cutterWorks(*v.object)) {
        // The lower limit keeps chaff coming from a combine that stands still: 110 * 0.35 = 38.5
        // flakes a second at detail 2. From 3 m/s it is the full 110.
        t.chaffDue += dt * full * 110.0f * std::clamp(mps / 3.0f, 0.35f, 1.0f);
        for (; t.chaffDue >= 1.0f; t.chaffDue -= 1.0f) {
            Particle p;
            p.pos = pos + fwd * (hull.rear - 0.2f) + up * between(1.4f, 1.9f) +
                    right * between(-0.5f, 0.5f);
            p.vel = -fwd * between(2.0f, 4.0f) + right * between(-1.8f, 1.8f) +
                    up * between(0.3f, 1.5f);
            p.life = between(1.2f, 1.9f);
            p.size0 = p.size1 = between(0.04f, 0.08f);
            // Flakes vanish at the height of the vehicle's origin instead of falling through the
            // ground.
            p.floor = pos.y;
            p.color = glm::vec4(glm::vec3(0.95f, 0.85f, 0.5f) * between(0.85f, 1.1f), 0.85f);
            systems_[Chaff].emit(p);
        }
    } else {
        t.chaffDue = 0.0f;
    }

    // Water: a burst where the vehicle drives in, then spray while it moves through.
    if (surface == Surface::Water) {
        int burst = 0;
        // Entering at 0.8 m/s or slower gives no burst, and speeding up later gives none either,
        // since the surface before is then already water.
        if (before != Surface::Water && mps > 0.8f) burst = detail >= 2 ? 70 : 32;
        t.splashDue += dt * full * 70.0f * std::min(mps / 3.0f, 1.5f);
        const int spray = static_cast<int>(t.splashDue);
        t.splashDue -= static_cast<float>(spray);
        for (int i = 0; i < burst + spray; ++i) {
            Particle p;
            // Thrown off the wheels on both sides, out to where the driver sees it past
            // the vehicle, and ahead of it at the bow.
            const float side = random() < 0.5f ? -1.0f : 1.0f;
            // One random point along nine tenths of the hull's length, on either side, a little
            // above the vehicle's origin.
            p.pos = pos + fwd * between(hull.rear, hull.front) * 0.9f +
                    right * side * hull.halfWidth + up * 0.15f;
            // The first drops of the loop are the burst and are thrown higher than the spray that
            // follows.
            const float lift = i < burst ? between(2.5f, 5.0f) : between(1.2f, 3.0f);
            p.vel = up * lift + right * side * between(1.2f, 3.5f) +
                    fwd * dir * mps * between(0.2f, 0.6f);
            p.life = between(0.7f, 1.2f);
            p.size0 = between(0.18f, 0.32f);
            p.size1 = p.size0 * 2.2f;
            p.floor = pos.y - 0.05f;
            p.color = glm::vec4(0.92f, 0.96f, 1.0f, between(0.7f, 0.9f));
            systems_[Splash].emit(p);
        }
    } else {
        t.splashDue = 0.0f;
    }
}

// Replaces the contents of out, which lets draw() reuse one vector for all systems. Needs no GL,
// as it only reads the pool and the view.
void ParticleEffects::billboards(const ParticleSystem& pool, System s, const glm::mat4& view,
                                 glm::vec3 eye, std::vector<Billboard>& out) {
    out.clear();
    for (const Particle& p : pool.live()) {
        // Right at the camera a puff would cover the screen at a high price in fill.
        if (glm::distance(p.pos, eye) < kNearClear) continue;
        const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
        // Chaff stays visible for long and fades late: 0.75 at half its life. The others fade in
        // over the first sixth of their life, then out: at k = 0.1 it is 0.9 * 0.6 = 0.54.
        const float fade = s == Chaff ? 1.0f - k * k : (1.0f - k) * std::min(k * 6.0f, 1.0f);
        const float alpha = p.color.a * fade;
        // What the shader would fade to next to nothing near the camera is not drawn: the
        // closest puffs are the biggest on the screen.
        const float depth = -(view * glm::vec4(p.pos, 1.0f)).z;
        // A smooth step over the depth. At depth 3 t is 0.2 and the factor 0.104, so an alpha of
        // 0.25 falls to 0.026 and is skipped. Particles behind the camera get 0 and drop out too.
        const float t = std::clamp((depth - kNearClear) / (kNearFull - kNearClear), 0.0f, 1.0f);
        if (alpha * t * t * (3.0f - 2.0f * t) < kClearEnough) continue;
        // The square root makes growth quick at first: half of it is done after a quarter of the
        // life.
        out.push_back({glm::vec4(p.pos, glm::mix(p.size0, p.size1, std::sqrt(k))),
                       glm::vec4(glm::vec3(p.color), alpha)});
    }
}

// The caller sets blending and turns depth writes off beforehand. When something is live, culling
// is left disabled and this program bound.
int ParticleEffects::draw(const glm::mat4& viewProj, const glm::mat4& view, glm::vec3 eye,
                          const SkyLight& light, float fogStart, float farClip) {
    bool any = false;
    for (auto& s : systems_) any = any || !s.live().empty();
    if (!any) return 0;
    if (!program_) {
        program_ = buildProgram("particles", shaderSource("particles.vert").c_str(),
                                shaderSource("particles.frag").c_str());
        // A square (two triangles), then an octagon (a fan) whose sides touch the circle
        // of radius 0.5.
        float corners[12 + 16] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                                  -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
        // The corners must lie further out than 0.5, at about 0.541, for the sides to touch the
        // circle. The octagon covers about 83% of the square, which saves blended pixels.
        const float reach = 0.5f / std::cos(3.14159265f / 8.0f);
        for (int i = 0; i < 8; ++i) {
            const float a = 3.14159265f / 8.0f + static_cast<float>(i) * 3.14159265f / 4.0f;
            corners[12 + 2 * i] = reach * std::cos(a);
            corners[12 + 2 * i + 1] = reach * std::sin(a);
        }
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &quadVbo_);
        glGenBuffers(1, &instanceVbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Location 1 reads posSize at byte 0 and location 2 color at byte 16, so Billboard's
        // layout must match. The divisor advances them once per instance instead of once per
        // corner.
        for (GLuint loc : {1u, 2u}) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(
                loc, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                reinterpret_cast<void*>(static_cast<std::uintptr_t>((loc - 1) * 16)));
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
    }
    // The view's right and up in the world (the view is mirrored in x, see the renderer).
    const glm::mat3 toWorld = glm::transpose(glm::mat3(view));
    const glm::vec3 right = glm::normalize(toWorld * glm::vec3(1, 0, 0));
    const glm::vec3 up = glm::normalize(toWorld * glm::vec3(0, 1, 0));
    const glm::vec3 lit = light.skyAmbient * 0.75f + light.sunColor * 0.45f;
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniformMatrix4fv(glGetUniformLocation(program_, "uView"), 1, GL_FALSE, glm::value_ptr(view));
    glUniform3fv(glGetUniformLocation(program_, "uRight"), 1, glm::value_ptr(right));
    glUniform3fv(glGetUniformLocation(program_, "uUp"), 1, glm::value_ptr(up));
    glUniform3fv(glGetUniformLocation(program_, "uLight"), 1, glm::value_ptr(lit));
    glUniform3fv(glGetUniformLocation(program_, "uFogColor"), 1, glm::value_ptr(light.fogColor));
    glUniform2f(glGetUniformLocation(program_, "uFog"), fogStart,
                1.0f / std::max(farClip - fogStart, 0.001f));
    glUniform2f(glGetUniformLocation(program_, "uNear"), kNearClear, kNearFull);
    const GLint shape = glGetUniformLocation(program_, "uShape");
    glBindVertexArray(vao_);
    // The scene culls by winding, which would depend on how the corners turn out on screen; a flat
    // billboard must show either way.
    glDisable(GL_CULL_FACE);
    int calls = 0;
    for (int s = 0; s < kSystems; ++s) {
        const auto sys = static_cast<System>(s);
        billboards(systems_[static_cast<std::size_t>(s)], sys, view, eye, batch_);
        if (batch_.empty()) continue;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t bytes = batch_.size() * sizeof(Billboard);
        if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        // Passing null asks for new storage, so the driver need not wait for an earlier draw that
        // still reads the old contents. The capacity at least doubles when it grows and is kept
        // between frames.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch_.data());
        // Dust a soft puff, a drop round and crisp (both octagons), chaff a flat flake.
        const Shape& sh = kShapes[static_cast<std::size_t>(s)];
        glUniform3f(shape, sh.fadeFrom, sh.clearAt, sh.round ? 1.0f : 0.0f);
        // Corners 0 to 5 are the square and 6 to 13 the octagon, as laid out when the buffer was
        // filled.
        if (sh.round)
            glDrawArraysInstanced(GL_TRIANGLE_FAN, 6, 8, static_cast<GLsizei>(batch_.size()));
        else
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(batch_.size()));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

}  // namespace fw::drivers
