// SPDX-License-Identifier: GPL-3.0-or-later
// A saved ghost run's frames as the store hands them back: any bytes decode to a track or
// give a GhostError. A track that decodes can be played at any time and encoded again, and
// its new bytes decode to as many samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "services/GhostTrack.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fw::GhostTrack t;
    try {
        t = fw::GhostTrack::decode(std::string(fw::fuzz::asText(data, size)));
    } catch (const fw::GhostError&) {
        return 0;
    }
    for (double at : {-1.0, 0.0, t.duration() * 0.5, t.duration(), t.duration() + 1.0}) {
        const fw::GhostPose p = t.at(at);
        if (!std::isfinite(p.position.x) || !std::isfinite(p.yaw)) __builtin_trap();
    }
    if (fw::GhostTrack::decode(t.encode()).samples.size() != t.samples.size()) __builtin_trap();
    return 0;
}
