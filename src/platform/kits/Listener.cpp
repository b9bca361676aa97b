// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/Listener.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.hpp"

namespace fw {

// Turns a scene object's pose into a point to hear from, then scales and pans sounds against it.
Listener Listener::of(const SceneObject* ear) {
    Listener l;
    if (!ear) return l;
    const glm::mat4 m = ear->worldMatrix();
    l.valid = true;
    l.at = glm::vec3(m[3]);
    const glm::vec3 side(m[0]);
    const float sideLength = glm::length(side);
    // A side axis scaled to nothing keeps the default +x.
    if (sideLength > 1e-6f) l.right = side / sideLength;
    return l;
}

float Listener::falloff(float d, float near, float far) {
    if (d >= far) return 0.0f;
    const float fade = 1.0f - d / far;  // reaches 0 at the far end, not a step
    // With near 6 and far 150, d = 30 gives 0.2 * 0.8 = 0.16.
    return std::min(1.0f, near / std::max(d, 0.01f)) * fade;
}

bool Listener::place(audio::SourceState& s, const glm::vec3& where, float volume, float near,
                     float far) const {
    if (!valid) return false;
    const glm::vec3 to = where - at;
    // The floor avoids dividing by zero: a sound at the ear itself pans to 0.
    const float d = std::max(glm::length(to), 0.01f);
    const float share = falloff(d, near, far);
    if (share <= 0.0f) return false;
    s.volume = volume * share;
    s.pan = std::clamp(glm::dot(to / d, right), -1.0f, 1.0f);
    return true;
}

}  // namespace fw
