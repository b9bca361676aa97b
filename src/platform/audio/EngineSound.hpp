// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a vehicle's engine sounds like from frame to frame: revolutions from the speed
// through a small gearbox (the clutch slips below the first gear's reach, so a throttle at
// a standstill revs it), a rise on throttle and a slower fall on release, load from the
// throttle and from an implement in the soil. Heard as four recorded loops (idle, low,
// high, under load) cross-faded by the revolutions and played at their pitch.
#include <array>

namespace fw::audio {

struct EngineInput {
    float speedKmh = 0.0f;      // along the facing; the sign is not heard
    float maxSpeedKmh = 40.0f;  // the top of the last gear
    float throttle = 0.0f;      // -1..1; below 0 it brakes
    float load = 0.0f;          // 0..1: an implement working the soil
    float size = 1.0f;          // 1 the compact tractor .. 3 the biggest machine
};

struct EngineLayer {
    const char* clip;
    float gain;   // 0..1, times the source's volume
    float pitch;  // playback rate of the loop
};

class EngineSound {
  public:
    static constexpr float kIdleRpm = 800.0f;
    static constexpr float kRedlineRpm = 2400.0f;
    static constexpr int kGears = 4;
    // The share of the revolutions an implement in the soil takes off.
    static constexpr float kImplementLug = 0.15f;
    // The fundamental each loop was made at (tools/sounds/make_sounds.sh).
    static constexpr float kLayerHz[4] = {27.0f, 40.0f, 64.0f, 48.0f};

    void update(const EngineInput& in, double dt);
    float rpm() const { return rpm_; }
    int gear() const { return gear_; }
    float load() const { return load_; }
    // The firing frequency heard: bigger engines turn slower.
    float fundamentalHz() const;
    std::array<EngineLayer, 4> layers() const;

  private:
    float rpm_ = kIdleRpm;
    float load_ = 0.0f;
    float size_ = 1.0f;
    int gear_ = 0;
};

}  // namespace fw::audio
