// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeping the chase camera out of the scenery: each frame the camera casts from the point
// it looks at towards where it wants to stand, against the static solid colliders, the
// meshes flagged as camera blockers (the posts and banners of arches, gate wings) and the
// drawn-only hedgerows, trees and buildings of the landscape (CameraScenery), stops just
// before the first it meets, and eases back out when the way is clear. The distance and
// height the scripts set stay what the camera wants.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class ChaseCamera;

// A mesh the camera keeps in front of: its object's unit box (the box and cylinder meshes
// fill it), as the object's world transform places it.
class CameraBlocker : public Component {
    FW_COMPONENT(CameraBlocker)
  public:
    void onActivated() override;
    void onDeactivated() override;
};

void registerCameraClearance();

class CameraScenery;
// Besides the static solids the camera keeps out of the live camera blockers and the blocking
// landscape of the scene shown. Those lists are kept by whoever follows the scene's loads
// (the course system, a game service above the kits), which lends them here for as long as
// it lives; until then, and with null, the camera keeps out of the static solids only.
void lendCameraObstacles(std::vector<CameraBlocker*>* blockers, CameraScenery* scenery);

// How far along the segment from `from` to `to` (0 to 1) the camera's way is clear: the
// first static solid, live camera blocker or copy of the blocking landscape
// (CameraScenery), grown by `radius`, that it meets; 1 when none.
float cameraWayClear(const glm::vec3& from, const glm::vec3& to, float radius);

// The camera's way is a rod of kCameraRadius about the line (so that a banner the line
// passes just under still holds the camera off); it stands kCameraWallGap short of what
// the rod meets. Where something hangs in its way (an arch's banner, a gate's top bar) it
// would rather dip under it, and where something low stands in it (a wall the vehicle
// backs up to) rise over it, in steps of kCameraDipStep up to kCameraDeepestDip either
// way, than come in close. A blocker that a running animation moves (an opened gate's wings) is
// left out: the object's place is not where it is drawn. Every change
// is eased: the whole way in or out, or the whole dip, takes kCameraEase seconds, never a
// jump within a frame. So that it is in before scenery comes between, it also looks at
// where its way will be over the next kCameraForesight seconds (longer than the ease).
constexpr float kCameraRadius = 0.5f;
constexpr float kCameraWallGap = 0.45f;
constexpr float kCameraDipStep = 0.4f;
constexpr float kCameraDeepestDip = 2.4f;
constexpr float kCameraEase = 0.4f;
constexpr float kCameraForesight = 0.6f;

// The line from the point the camera looks at to where it wants to stand.
struct CameraWay {
    glm::vec3 look;
    glm::vec3 wanted;
};

// Where the camera stands this frame, given its way now and the ways it will have soon
// (all of the same length), dipping no lower than `lowest`; keeps its pull-in and dip on
// the camera (ChaseCamera::reach, ChaseCamera::drop) for the easing. What stands in the
// way now always wins over the easing: the camera is never left behind scenery.
glm::vec3 clearCameraPosition(ChaseCamera& cam, const CameraWay& now,
                              const std::vector<CameraWay>& soon, float lowest, double gameDt);

}  // namespace fw
