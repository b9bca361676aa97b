#pragma once
// Keeping the chase camera out of the scenery: each frame the camera casts from the point
// it looks at towards where it wants to stand, against the static solid colliders and
// the meshes flagged as camera blockers (the posts and banners of arches, gate wings),
// stops just before the first it meets, and eases back out when the way is clear. The
// distance and height the scripts set stay what the camera wants.
#include <glm/glm.hpp>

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

// How far along the segment from `from` to `to` (0 to 1) the camera's way is clear: the
// first static solid or live camera blocker, grown by kCameraRadius, that it meets; 1
// when none.
float cameraWayClear(const glm::vec3& from, const glm::vec3& to);

// The camera's way is a rod of kCameraRadius about the line (so that a banner the line
// passes just under still holds the camera off); it stands kCameraWallGap short of what
// the rod meets, and takes kCameraEaseOut seconds to ease back out to the wanted distance.
constexpr float kCameraRadius = 0.5f;
constexpr float kCameraWallGap = 0.45f;
constexpr float kCameraEaseOut = 0.3f;

// Where the camera stands this frame, given the point it looks at and where it wants to
// be; keeps its pull-in on the camera (ChaseCamera::reach) for the easing.
glm::vec3 clearCameraPosition(ChaseCamera& cam, const glm::vec3& look, const glm::vec3& wanted,
                              double gameDt);

}  // namespace fw
