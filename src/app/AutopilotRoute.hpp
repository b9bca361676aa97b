#pragma once
// The autopilot's route through a level, kept on the level's root object in the scene
// file: the points to drive through, in order, and (for the --fail run) the way into the
// level's first failure zone.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class AutopilotRoute : public Component {
    FW_COMPONENT(AutopilotRoute)
public:
    std::vector<glm::vec3> points;      // world positions, driven through in order
    std::vector<float> speeds;          // km/h towards each point; missing entries use cruise
    float cruise = 18.0f;               // km/h
    float arrive = 2.5f;                // a point is reached within this distance (m)
    std::vector<glm::vec3> failPoints;  // the way into the first failure zone
};

void registerAutopilot();

}  // namespace fw
