// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/CameraClearance.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/kits/CameraScenery.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace fw {

namespace {

// Moved by a running animation (an opened gate's wings swinging): where it is drawn is
// the window's to know, and the object's own place is no longer where it stands, so the
// camera leaves it out of its way.
bool moving(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const Animator* a = p->get<Animator>(); a && a->live() && !a->motion.empty())
            return true;
    return false;
}

std::vector<CameraBlocker*>* g_blockers = nullptr;
CameraScenery* g_scenery = nullptr;

}  // namespace

void lendCameraObstacles(std::vector<CameraBlocker*>* blockers, CameraScenery* scenery) {
    g_blockers = blockers;
    g_scenery = scenery;
}

void CameraBlocker::onActivated() {
    if (g_blockers && std::find(g_blockers->begin(), g_blockers->end(), this) == g_blockers->end())
        g_blockers->push_back(this);
}

void CameraBlocker::onDeactivated() {
    if (g_blockers) std::erase(*g_blockers, this);
}

const ClassInfo& CameraBlocker::classInfo() {
    static const ClassInfo info = ClassBuilder<CameraBlocker>("CameraBlocker").build();
    return info;
}

void registerCameraClearance() {
    ClassRegistry::instance().add(CameraBlocker::classInfo());
}

namespace {

// The live blockers as one frame's casts find them. The camera casts a few dozen times a
// frame and nothing moves in between, so where each blocker stands is read once; its
// inverse, and whether an animation moves it, only for one that a cast comes near.
class BlockerView {
  public:
    BlockerView() {
        if (!g_blockers) return;
        for (const CameraBlocker* b : *g_blockers) {
            if (!b->live()) continue;
            const glm::mat4 m = b->obj().worldMatrix();
            seen_.push_back({&b->obj(), m, glm::vec3(m[3]),
                             glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                       glm::length(glm::vec3(m[2]))),
                             glm::mat4(1.0f), Unknown});
        }
    }

    // The same way is often cast twice in a frame (the way as it stands, then again where
    // the camera settles): the answers are kept, by the exact bits of what was asked.
    float clear(const glm::vec3& from, const glm::vec3& to, float radius) {
        Asked asked{};
        std::memcpy(asked.bits, &from, sizeof(glm::vec3));
        std::memcpy(asked.bits + 3, &to, sizeof(glm::vec3));
        std::memcpy(asked.bits + 6, &radius, sizeof(float));
        for (const Asked& a : asked_)
            if (std::memcmp(a.bits, asked.bits, sizeof(asked.bits)) == 0) return a.answer;
        asked.answer = cast(from, to, radius);
        asked_.push_back(asked);
        return asked.answer;
    }

  private:
    float cast(const glm::vec3& from, const glm::vec3& to, float radius) {
        float best = PhysicsWorld::alive()
                         ? PhysicsWorld::instance().firstStaticHit(from, to, radius)
                         : 1.0f;
        if (!g_blockers || !g_scenery) return best;
        best = std::min(best, g_scenery->firstHit(from, to, radius));
        const float reach = glm::length(to - from);
        for (Seen& s : seen_) {
            // Far from the segment: not worth the inverse.
            if (glm::length(s.c - from) > reach + s.axes.x + s.axes.y + s.axes.z + radius) continue;
            if (s.state == Unknown) {
                const bool flat = !(s.axes.x > 1e-6f && s.axes.y > 1e-6f && s.axes.z > 1e-6f);
                s.state = flat || moving(*s.obj) ? Skipped : Solid;
                if (s.state == Solid) s.inverse = glm::inverse(s.m);
            }
            if (s.state == Skipped) continue;
            const glm::vec3 p(s.inverse * glm::vec4(from, 1.0f)),
                q(s.inverse * glm::vec4(to, 1.0f));
            if (!std::isfinite(p.x) || !std::isfinite(q.x)) continue;
            // The rod's radius, in the box's own units along each of its axes.
            const glm::vec3 half = glm::vec3(0.5f) + radius / s.axes;
            best = std::min(best, segmentBoxEntry(p, q - p, -half, half));
        }
        return best;
    }

    enum State : std::uint8_t { Unknown, Skipped, Solid };
    struct Asked {
        std::uint32_t bits[7];
        float answer;
    };
    std::vector<Asked> asked_;
    struct Seen {
        const SceneObject* obj;
        glm::mat4 m;
        glm::vec3 c, axes;
        glm::mat4 inverse;
        State state;
    };
    std::vector<Seen> seen_;
};

}  // namespace

float cameraWayClear(const glm::vec3& from, const glm::vec3& to, float radius) {
    return BlockerView().clear(from, to, radius);
}

namespace {

// The share of its way the camera may stand at: short of the first thing met by the wall
// gap, never past the look point.
float allowedReach(BlockerView& view, const CameraWay& way) {
    const float len = glm::length(way.wanted - way.look);
    if (!(len > 1e-4f)) return 1.0f;
    const float hit = view.clear(way.look, way.wanted, kCameraRadius);
    return hit >= 1.0f ? 1.0f : std::max(0.0f, (hit * len - kCameraWallGap) / len);
}

CameraWay lowered(const CameraWay& w, float drop) {
    return {w.look, w.wanted - glm::vec3(0.0f, drop, 0.0f)};
}

// The share of its way, lowered by `drop`, that stays clear now and over the ways to come.
float clearOver(BlockerView& view, const CameraWay& now, const std::vector<CameraWay>& soon,
                float drop) {
    float reach = allowedReach(view, lowered(now, drop));
    for (const CameraWay& w : soon) reach = std::min(reach, allowedReach(view, lowered(w, drop)));
    return reach;
}

float toward(float from, float to, float step) {
    return std::clamp(to, from - step, from + step);
}

}  // namespace

glm::vec3 clearCameraPosition(ChaseCamera& cam, const CameraWay& now,
                              const std::vector<CameraWay>& soon, float lowest, double gameDt) {
    if (!(glm::length(now.wanted - now.look) > 1e-4f)) {
        cam.reach = 1.0f;
        cam.drop = 0.0f;
        return now.wanted;
    }
    // What the camera would rather do: stand where it wants, else dip under what hangs in
    // its way (a banner, a gate's top bar) or rise over what stands low in it (a wall the
    // vehicle backs up to), else come in closer; whichever keeps it furthest from the
    // vehicle, another stand only when it gains kCameraDipStep.
    BlockerView view;
    const float deepest = std::clamp(now.wanted.y - lowest, 0.0f, kCameraDeepestDip);
    float wantDrop = 0.0f, wantReach = clearOver(view, now, soon, 0.0f);
    if (wantReach < 1.0f) {
        float best = wantReach * glm::length(now.wanted - now.look);
        // Where it stands now comes first: another stand has to gain on it.
        if (cam.drop != 0.0f && std::isfinite(cam.drop)) {
            const float drop = std::min(cam.drop, deepest);
            const float reach = clearOver(view, now, soon, drop);
            const float away = reach * glm::length(lowered(now, drop).wanted - now.look);
            if (away >= best) best = away, wantDrop = drop, wantReach = reach;
        }
        // Once down it stays on the low side, once up on the high one: the way from one to
        // the other would cross what it keeps clear of.
        std::vector<float> drops;
        if (cam.drop >= 0.0f)
            for (float d = kCameraDipStep; d <= deepest + 1e-4f; d += kCameraDipStep)
                drops.push_back(d);
        if (cam.drop <= 0.0f)
            for (float d = kCameraDipStep; d <= kCameraDeepestDip + 1e-4f; d += kCameraDipStep)
                drops.push_back(-d);
        for (float drop : drops) {
            const float reach = clearOver(view, now, soon, drop);
            const float away = reach * glm::length(lowered(now, drop).wanted - now.look);
            if (away > best + kCameraDipStep) {
                best = away;
                wantDrop = drop;
                wantReach = reach;
            }
        }
    }
    // Eased both ways: the whole way in or out, or the whole dip, in kCameraEase.
    const float dt = static_cast<float>(std::max(gameDt, 0.0));
    if (!std::isfinite(cam.reach)) cam.reach = wantReach;
    if (!std::isfinite(cam.drop)) cam.drop = wantDrop;
    const float reachStep = dt / kCameraEase;
    float drop = std::clamp(toward(cam.drop, wantDrop, dt * kCameraDeepestDip / kCameraEase),
                            -kCameraDeepestDip, deepest);
    float reach = toward(cam.reach, wantReach, reachStep);
    if (drop != cam.drop && allowedReach(view, lowered(now, drop)) < reach) {
        // Rising or sinking now would stand it behind something: it comes in first where
        // it is, and moves up or down once that is clear.
        drop = std::min(cam.drop, deepest);
        reach = toward(cam.reach, std::min(wantReach, clearOver(view, now, soon, drop)), reachStep);
    }
    // What stands in the way now wins over the easing.
    const CameraWay way = lowered(now, drop);
    cam.drop = drop;
    cam.reach = std::min(reach, allowedReach(view, way));
    return way.look + (way.wanted - way.look) * cam.reach;
}

}  // namespace fw
