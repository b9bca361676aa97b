// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the world is heard from, and how a sound at a place reaches it: fainter as the
// inverse of the distance from 6 m (nothing is louder than at 6 m), gone at 150 m, and
// panned at constant power by the side of the listener it is on.
#include <glm/glm.hpp>

#include "platform/audio/Mixer.hpp"

namespace fw {

class SceneObject;

struct Listener {
    static constexpr float kNearMetres = 6.0f;
    static constexpr float kFarMetres = 150.0f;

    bool valid = false;
    glm::vec3 at{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};

    // Heard from ear's place, its +x the right ear's side; a null ear hears nothing.
    static Listener of(const SceneObject* ear);

    // The share of a sound's volume heard from distance d (metres); a sound that carries
    // further (an animal's call) has its own near and far distances.
    static float falloff(float d, float near = kNearMetres, float far = kFarMetres);
    // Sets s's volume (volume at the near distance) and pan for a sound at where; false
    // when it is out of hearing and s should not be played.
    bool place(audio::SourceState& s, const glm::vec3& where, float volume,
               float near = kNearMetres, float far = kFarMetres) const;
};

}  // namespace fw
