// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/render/SkyLight.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.hpp"

namespace fw::drivers {

SkyLight skyLight(const Material& sky, int quality) {
    const glm::vec3 horizon(sky.horizon), zenith(sky.zenith);
    auto luminance = [](glm::vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    SkyLight l;
    // A red horizon is a low sun; a zenith without blue is cloud (unless it is dusk).
    l.evening = std::clamp((horizon.r - horizon.b) / 0.6f, 0.0f, 1.0f);
    l.overcast = (1.0f - std::clamp((zenith.b - zenith.r) / 0.6f, 0.0f, 1.0f)) * (1.0f - l.evening);
    const float daylight = std::clamp(luminance((horizon + zenith) * 0.5f) / 0.68f, 0.6f, 1.1f);

    // The sun stays behind a camera that looks along +z (as the chase camera starts), so
    // the faces the player sees first are lit; in the evening it is low and to the side.
    const float elevation = glm::radians(glm::mix(52.0f, 17.0f, l.evening));
    const float azimuth = glm::radians(glm::mix(-40.0f, -70.0f, l.evening));  // from -z
    l.sunDir =
        glm::normalize(glm::vec3(-std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                                 -std::cos(azimuth) * std::cos(elevation)));
    glm::vec3 noon(1.0f, 0.96f, 0.88f), dusk(1.0f, 0.58f, 0.3f);
    l.sunColor = glm::mix(noon, dusk, l.evening) * glm::mix(1.0f, 0.38f, l.overcast) *
                 glm::mix(1.0f, 1.25f, l.evening);
    l.skyAmbient =
        glm::mix(zenith, glm::vec3(1.0f), 0.45f) * daylight * glm::mix(1.0f, 1.35f, l.overcast);
    l.groundAmbient = glm::mix(glm::vec3(0.42f, 0.4f, 0.33f), horizon * 0.45f, 0.3f) * daylight;
    l.fogColor = horizon;
    l.fogStart =
        quality == 0 ? 0.3f : glm::mix(glm::mix(0.45f, 0.25f, l.overcast), 0.38f, l.evening);
    l.shadowDarkness = glm::mix(0.62f, 0.25f, l.overcast);
    return l;
}

}  // namespace fw::drivers
