/*
 * Finds how far the camera may stand from its look point. cameraWayClear() takes the nearest hit
 * among the static colliders and the blockers' boxes as a fraction of the segment, and
 * clearCameraPosition() turns that into a position. Blockers reach the test through a list held by
 * CourseSystem, and the easing lives in the camera's `reach` between frames.
 */
#include "platform/kits/CameraClearance.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.hpp"
#include "platform/kits/CourseGuidance.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace fw {

namespace {

// Where the segment enters the box of half size `half` about the origin; 1 when it misses
// or starts inside it.
float boxEntry(const glm::vec3& p, const glm::vec3& d, const glm::vec3& half) {
    // t0 is the latest entry into the three slabs and t1 the earliest exit. From z = -2 along d.z
    // = 4 with a half size of 1, the z slab gives 0.25 to 0.75, so the entry is 0.25.
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 3; ++k) {
        // Parallel to this pair of faces: dividing would blow up, and the segment is either
        // outside for good or not limited by them.
        if (std::fabs(d[k]) < 1e-9f) {
            if (p[k] < -half[k] || p[k] > half[k]) return 1.0f;
            continue;
        }
        float a = (-half[k] - p[k]) / d[k], b = (half[k] - p[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return 1.0f;
    }
    return t0 > 0.0f ? t0 : 1.0f;
}

}  // namespace

void CameraBlocker::onActivated() {
    // Asked before instance(), which would otherwise build the system here. Blockers already live
    // when a scene loads are picked up by CourseSystem::sceneLoaded().
    if (CourseSystem::alive())
        CourseSystem::instance().join(CourseSystem::instance().blockers, this);
}

void CameraBlocker::onDeactivated() {
    if (CourseSystem::alive())
        CourseSystem::instance().leave(CourseSystem::instance().blockers, this);
}

const ClassInfo& CameraBlocker::classInfo() {
    static const ClassInfo info = ClassBuilder<CameraBlocker>("CameraBlocker").build();
    return info;
}

void registerCameraClearance() {
    ClassRegistry::instance().add(CameraBlocker::classInfo());
}

float cameraWayClear(const glm::vec3& from, const glm::vec3& to) {
    float best = PhysicsWorld::alive()
                     ? PhysicsWorld::instance().firstStaticHit(from, to, kCameraRadius)
                     : 1.0f;
    if (!CourseSystem::alive()) return best;
    const float reach = glm::length(to - from);
    for (const CameraBlocker* b : CourseSystem::instance().blockers) {
        if (!b->live()) continue;
        const SceneObject& o = b->obj();
        const glm::mat4 m = o.worldMatrix();
        // Far from the segment: not worth the inverse.
        const glm::vec3 c(m[3]);
        const glm::vec3 axes(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                             glm::length(glm::vec3(m[2])));
        // The sum of the full side lengths exceeds the box's half diagonal, so this rough test
        // keeps any box the rod could touch.
        if (glm::length(c - from) > reach + axes.x + axes.y + axes.z + kCameraRadius) continue;
        // Written as a negation so that NaN sizes are dropped along with flat ones, which have no
        // inverse.
        if (!(axes.x > 1e-6f && axes.y > 1e-6f && axes.z > 1e-6f)) continue;
        const glm::mat4 inv = glm::inverse(m);
        // An affine map keeps fractions along a line, so the entry found in box space holds for
        // the world segment too. On a side of 4 m the rod adds 0.5 / 4 = 0.125 to the half size of
        // 0.5.
        const glm::vec3 p(inv * glm::vec4(from, 1.0f)), q(inv * glm::vec4(to, 1.0f));
        if (!std::isfinite(p.x) || !std::isfinite(q.x)) continue;
        // The rod's radius, in the box's own units along each of its axes.
        best = std::min(best, boxEntry(p, q - p, glm::vec3(0.5f) + kCameraRadius / axes));
    }
    return best;
}

glm::vec3 clearCameraPosition(ChaseCamera& cam, const glm::vec3& look, const glm::vec3& wanted,
                              double gameDt) {
    const glm::vec3 way = wanted - look;
    const float len = glm::length(way);
    // The negated test also catches a NaN length.
    if (!(len > 1e-4f)) {
        cam.reach = 1.0f;
        return wanted;
    }
    // Stop short of the first thing met by the wall gap, never past the look point.
    const float hit = cameraWayClear(look, wanted);
    // With 10 m to go and a hit at 0.5, the camera may reach (5 - 0.45) / 10 = 0.455. A hit closer
    // than the gap puts it on the look point.
    const float allowed = hit >= 1.0f ? 1.0f : std::max(0.0f, (hit * len - kCameraWallGap) / len);
    const float dt = static_cast<float>(std::max(gameDt, 0.0));
    // Pulling in is immediate; easing out adds dt / 0.3 a frame, so 0.03 s gives back a tenth of
    // the way. A reach that is not finite would never recover through the sum, so it is replaced.
    if (allowed <= cam.reach || !std::isfinite(cam.reach))
        cam.reach = allowed;
    else
        cam.reach = std::min(allowed, cam.reach + dt / kCameraEaseOut);
    return look + way * cam.reach;
}

}  // namespace fw
