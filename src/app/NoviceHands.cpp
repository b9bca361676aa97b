// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NoviceHands.hpp"

#include <algorithm>
#include <cmath>

#include "platform/kits/VehicleKit.hpp"

namespace fw {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

NoviceHands::NoviceHands(std::uint64_t seed) : state_(seed ^ 0x6a09e667f3bcc909ull) {
    delay_ = between(0.15f, 0.4f);
    gain_ = between(1.2f, 1.8f);
    wobbleSize_ = between(0.05f, 0.2f);
    nextWrongTurn_ = between(15.0f, 45.0f);
}

// splitmix64: the same numbers on every platform, unlike the standard distributions.
float NoviceHands::uniform() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void NoviceHands::frame(CarController& car, float groundKmh, bool held, float dt) {
    if (held || dt <= 0.0f) {
        // Nobody drives while the game holds the vehicle; what was about to be done is
        // forgotten, as a player lets go of the keys.
        seen_.clear();
        pinned_ = escape_ = clear_ = reverseLeft_ = 0.0f;
        ground_ = gauge_ = StopMeter{};
        return;
    }
    // Late: the intent of `delay_` seconds ago.
    seen_.push_back({car.throttle, car.steer, car.brake});
    const auto lag = static_cast<std::size_t>(std::lround(delay_ / kFrame));
    while (seen_.size() > lag + 1) seen_.pop_front();
    const Intent in = seen_.front();

    // Too much lock and a slow wobble round what was meant.
    wobble_ += (between(-1.0f, 1.0f) * wobbleSize_ - wobble_) * std::min(1.0f, 2.0f * dt);
    float steer = std::clamp(in.steer * gain_ + wobble_, -1.0f, 1.0f);
    float throttle = in.throttle, brake = in.brake;

    // Now and then off the wrong way for a second or two, foot down.
    nextWrongTurn_ -= dt;
    if (nextWrongTurn_ <= 0.0f && wrongTurnLeft_ <= 0.0f && throttle > 0.0f) {
        wrongTurnLeft_ = between(1.0f, 2.5f);
        wrongSteer_ = (uniform() < 0.5f ? -1.0f : 1.0f) * between(0.3f, 0.8f);
        nextWrongTurn_ = between(20.0f, 60.0f);
        ++tally_.wrongTurns;
    }
    if (wrongTurnLeft_ > 0.0f) {
        wrongTurnLeft_ -= dt;
        steer = wrongSteer_;
        throttle = std::max(throttle, 0.6f);
        brake = 0.0f;
    }
    car.throttle = throttle;
    car.steer = steer;
    car.brake = brake;
    recover(car, groundKmh, dt);

    const bool driving = std::fabs(car.throttle) > 0.05f && car.brake < 0.05f;
    bool began = false, freed = false;
    tally_.stuckSeconds += ground_.update(driving, groundKmh, dt, began, freed);
    tally_.stuckEpisodes += began ? 1 : 0;
    tally_.freedStops += freed ? 1 : 0;
    bool gaugeBegan = false, gaugeFreed = false;
    gauge_.update(driving, std::fabs(car.speed()), dt, gaugeBegan, gaugeFreed);
    tally_.stuckOnGauge += gaugeBegan ? 1 : 0;
}

// Pinned against something with the throttle down: a novice first steers hard round it and
// keeps the foot down, the same way until the vehicle has got a few metres on, and only
// when that has not worked for a while backs off.
void NoviceHands::recover(CarController& car, float groundKmh, float dt) {
    if (reverseLeft_ > 0.0f) {
        reverseLeft_ -= dt;
        car.throttle = -0.8f;
        car.steer = -awaySteer_;
        car.brake = 0.0f;
        return;
    }
    const bool pushing = car.throttle > 0.05f && car.brake < 0.05f;
    if (escape_ == 0.0f) {
        pinned_ = pushing && groundKmh < kStuckSpeed ? pinned_ + dt : 0.0f;
        if (pinned_ < 0.5f) return;
        // Along the obstacle towards where the way goes on, as the steering already asks;
        // with the wheels straight, either way.
        awaySteer_ = std::fabs(car.steer) > 0.1f ? std::copysign(1.0f, car.steer)
                     : uniform() < 0.5f          ? -1.0f
                                                 : 1.0f;
        pinned_ = 0.0f;
        escape_ = dt;
        clear_ = 0.0f;
    } else {
        escape_ += dt;
    }
    clear_ += groundKmh / 3.6f * dt;
    if (clear_ > 3.0f) {
        escape_ = 0.0f;
        return;
    }
    if (escape_ > 3.5f) {
        escape_ = 0.0f;
        reverseLeft_ = 2.0f;
    }
    car.steer = awaySteer_;
    car.throttle = 1.0f;
    car.brake = 0.0f;
}

float NoviceHands::StopMeter::update(bool driving, float kmh, float dt, bool& began, bool& freed) {
    began = freed = false;
    if (driving && kmh < kStuckSpeed) {
        // A blip above walking pace while scraping along an obstacle is part of the stop.
        const float more = dt + moving;
        stopped += more;
        moving = 0.0f;
        if (stuck) return more;
        if (stopped <= kStuckTime) return 0.0f;
        stuck = began = true;
        return stopped;
    }
    if (driving && stopped > 0.0f && moving + dt < kFreeAfter) {
        moving += dt;
        return 0.0f;
    }
    freed = !stuck && stopped >= kFreedAfter;
    *this = StopMeter{};
    return 0.0f;
}

}  // namespace fw
