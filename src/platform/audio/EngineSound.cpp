// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/EngineSound.hpp"

#include <algorithm>
#include <cmath>

namespace fw::audio {

namespace {
// Each gear's top as a share of the vehicle's top speed.
constexpr float kGearTop[EngineSound::kGears] = {0.3f, 0.55f, 0.8f, 1.0f};

float ease(float from, float to, float rate, double dt) {
    return to + (from - to) * static_cast<float>(std::exp(-rate * dt));
}
}  // namespace

void EngineSound::update(const EngineInput& in, double dt) {
    size_ = std::clamp(in.size, 1.0f, 3.0f);
    const float top = std::max(in.maxSpeedKmh, 1.0f);
    const float v = std::fabs(in.speedKmh) / top;
    // Up a gear near the top of this one; down when well inside the one below.
    if (gear_ + 1 < kGears && v > 0.92f * kGearTop[gear_]) ++gear_;
    if (gear_ > 0 && v < 0.7f * kGearTop[gear_ - 1]) --gear_;
    const float lowEnd = gear_ > 0 ? 0.45f : 0.0f;  // where a gear is entered, of its range
    const float road =
        kIdleRpm + (kRedlineRpm - kIdleRpm) * std::clamp(v / kGearTop[gear_], lowEnd, 1.0f);
    const float pedal = std::max(in.throttle, 0.0f);
    const float slip = kIdleRpm + 0.45f * (kRedlineRpm - kIdleRpm) * pedal;
    // An implement in the soil holds the engine down as it pulls: it lugs below the road's
    // revolutions (the gearbox still shifts by the speed).
    const float lug = 1.0f - kImplementLug * std::clamp(in.load, 0.0f, 1.0f);
    const float target = v < 0.02f ? slip : std::max(road * lug, gear_ == 0 ? slip * 0.9f : 0.0f);
    // The engine spins up faster than it runs down.
    rpm_ = ease(rpm_, target, target > rpm_ ? 6.0f : 2.5f, dt);
    const float wantLoad = std::clamp(0.75f * pedal + 0.6f * in.load, 0.0f, 1.0f);
    load_ = ease(load_, wantLoad, 5.0f, dt);
}

float EngineSound::fundamentalHz() const {
    // Four cylinders fire twice a turn; a bigger engine sits lower.
    return rpm_ / 30.0f * (1.2f - 0.2f * (size_ - 1.0f));
}

std::array<EngineLayer, 4> EngineSound::layers() const {
    const float f = fundamentalHz();
    const float u = std::clamp((rpm_ - kIdleRpm) / (kRedlineRpm - kIdleRpm), 0.0f, 1.0f);
    // Equal-power cross-fades: idle into low over the first third, low into high after.
    const float a = std::clamp(u / 0.35f, 0.0f, 1.0f);
    const float b = std::clamp((u - 0.35f) / 0.65f, 0.0f, 1.0f);
    const float halfPi = 1.5707964f;
    const float idle = std::cos(a * halfPi);
    const float low = std::sin(a * halfPi) * std::cos(b * halfPi);
    const float high = std::sin(a * halfPi) * std::sin(b * halfPi);
    return {{{"engine_idle", idle, f / kLayerHz[0]},
             {"engine_low", low, f / kLayerHz[1]},
             {"engine_high", high, f / kLayerHz[2]},
             {"engine_load", 0.8f * load_, f / kLayerHz[3]}}};
}

}  // namespace fw::audio
