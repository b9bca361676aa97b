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

void NoviceHands::frame(CarController& car, bool held, float dt) {
    if (held || dt <= 0.0f) {
        // Nobody drives while the game holds the vehicle; what was about to be done is
        // forgotten, as a player lets go of the keys.
        seen_.clear();
        pinned_ = reverseLeft_ = stopped_ = 0.0f;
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

    // Now and then off the wrong way for a few seconds, foot down.
    nextWrongTurn_ -= dt;
    if (nextWrongTurn_ <= 0.0f && wrongTurnLeft_ <= 0.0f && throttle > 0.0f) {
        wrongTurnLeft_ = between(1.5f, 3.5f);
        wrongSteer_ = (uniform() < 0.5f ? -1.0f : 1.0f) * between(0.6f, 1.0f);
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
    recover(car, car.speed(), dt);
    measure(car, dt);
}

// Pinned against something with the throttle down: a novice first steers hard away and
// keeps the foot down, and only after a while thinks of backing off.
void NoviceHands::recover(CarController& car, float speed, float dt) {
    if (reverseLeft_ > 0.0f) {
        reverseLeft_ -= dt;
        car.throttle = -0.8f;
        car.steer = -awaySteer_;
        car.brake = 0.0f;
        return;
    }
    if (car.throttle > 0.05f && car.brake < 0.05f && std::fabs(speed) < kStuckSpeed) {
        if (pinned_ == 0.0f) awaySteer_ = car.steer > 0.1f ? -1.0f : 1.0f;
        pinned_ += dt;
    } else {
        pinned_ = 0.0f;
    }
    if (pinned_ > 0.5f) {
        car.steer = awaySteer_;
        car.throttle = 1.0f;
    }
    if (pinned_ > 4.0f) {
        pinned_ = 0.0f;
        reverseLeft_ = 2.0f;
    }
}

void NoviceHands::measure(const CarController& car, float dt) {
    const bool driving = std::fabs(car.throttle) > 0.05f && car.brake < 0.05f;
    if (driving && std::fabs(car.speed()) < kStuckSpeed) {
        stopped_ += dt;
        if (stopped_ > kStuckTime && stopped_ - dt <= kStuckTime) {
            ++tally_.stuckEpisodes;
            tally_.stuckSeconds += stopped_;
        } else if (stopped_ > kStuckTime) {
            tally_.stuckSeconds += dt;
        }
        return;
    }
    if (stopped_ >= kFreedAfter && stopped_ <= kStuckTime) ++tally_.freedStops;
    stopped_ = 0.0f;
}

}  // namespace fw
