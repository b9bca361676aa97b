// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a kit has to be heard (a vehicle knocking into scenery), kept until the game's
// sound takes it in its next frame. Nothing in the game waits on it: without a sound
// (a run that records none) the oldest cues are dropped.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace fw {

struct SoundCue {
    std::string clip;
    glm::vec3 at{0.0f};   // where in the world it is heard from
    float volume = 1.0f;  // at the near distance, 0..1
};

void cueSound(SoundCue cue);
// The cues since the last call, oldest first.
std::vector<SoundCue> takeSoundCues();

}  // namespace fw
