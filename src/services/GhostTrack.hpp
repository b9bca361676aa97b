// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A level run's path as the ghost drives it again: the player vehicle's place and heading
// at a fixed rate of run-clock seconds, and which of the level's vehicles drove it.
//
// Encoded form (little-endian), format 1:
//   "GH" u8 format  u8 samplesPerSecond  u8 vehicle  varint count
//   4 channels of count values each, channel by channel: x, y, z in centimetres and the
//   heading in 1/65536 turns; per channel the first value, the first step and then the
//   change of step, each a zigzag varint (a car's path is smooth, so most changes fit a byte)
//   u32 FNV-1a of every byte before it
#include <glm/glm.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {

// Bytes that are not a ghost track; the message says what is wrong with them.
class GhostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct GhostPose {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;  // radians about +y; 0 looks along +z
};

struct GhostTrack {
    static constexpr std::uint8_t kFormat = 1;
    static constexpr int kRate = 30;  // samples per run-clock second (docs/saves.md)
    // Longer runs keep their first hour; a level takes minutes.
    static constexpr std::size_t kMaxSamples = 3600u * kRate;

    int rate = kRate;
    int vehicle = 0;
    std::vector<GhostPose> samples;  // sample i at i / rate seconds

    // Seconds from the first sample to the last.
    double duration() const;
    // The pose at run-clock time t, between the samples either side (the heading by the
    // shorter way round); t is held to the recorded span.
    GhostPose at(double t) const;

    std::string encode() const;
    // Throws GhostError for bytes that are damaged, of another format or out of range.
    static GhostTrack decode(const std::string& bytes);
};

// The heading of a rotation: where its +z points, about +y.
float yawOf(const glm::vec3& forward);

}  // namespace fw
