// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The light of a sky: the scene's sky material only gives the gradient's two colours, and
// the sun, the ambient light and the fog are read from them, so that a sky preset that
// swaps the material relights the whole scene. A warm horizon under a dark zenith is an
// evening (a low, orange sun and long shadows), a grey sky is overcast (a weak sun, soft
// shadows, more light from all around, nearer fog), a blue one a clear day.
#include <glm/glm.hpp>

namespace fw {
struct Material;
}

namespace fw::drivers {

struct SkyLight {
    glm::vec3 sunDir{0.0f, 1.0f, 0.0f};  // towards the sun
    glm::vec3 sunColor{1.0f};
    glm::vec3 skyAmbient{0.5f};     // light from above
    glm::vec3 groundAmbient{0.3f};  // light bounced off the ground
    glm::vec3 fogColor{0.8f};
    float fogStart = 0.45f;       // fraction of the far clip distance where the fog begins
    float shadowDarkness = 0.6f;  // how much of the sun a shadow takes away
    float evening = 0.0f, overcast = 0.0f;
};

// quality 0 starts the fog nearer, to hide the nearer far clip of that tier.
SkyLight skyLight(const Material& sky, int quality);

}  // namespace fw::drivers
