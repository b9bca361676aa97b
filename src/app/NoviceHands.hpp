// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A novice at the wheel: takes what the autopilot would do and does it the way a new
// player does — late, with too much lock and a wobble, now and then off the wrong way —
// and keeps count of the times the vehicle stood pinned with the throttle held. Seeded, so
// a run is repeatable frame by frame.
#include <cstdint>
#include <deque>

namespace fw {

class CarController;

// What a novice run adds to a play's result.
struct NoviceTally {
    // Moving over the ground at under kStuckSpeed with the throttle held for more than
    // kStuckTime (blips shorter than kFreeAfter above it included), counted once each.
    int stuckEpisodes = 0;
    double stuckSeconds = 0.0;  // the time of those episodes, all of it
    // Stops with the throttle held that lasted kFreedAfter or more and ended before
    // kStuckTime: the vehicle met something and came off it.
    int freedStops = 0;
    // The same as stuckEpisodes by the speedometer (the speed along the vehicle's facing),
    // which also reads under kStuckSpeed while the vehicle swings round on the spot.
    int stuckOnGauge = 0;
    int wrongTurns = 0;
};

class NoviceHands {
  public:
    static constexpr float kStuckSpeed = 1.0f;  // km/h
    static constexpr float kStuckTime = 2.0f;   // s
    static constexpr float kFreedAfter = 0.3f;  // s
    // A stop ends once the vehicle has been over kStuckSpeed this long (s).
    static constexpr float kFreeAfter = 0.5f;

    explicit NoviceHands(std::uint64_t seed);

    // The autopilot has written its inputs into car for this frame; replaces them with the
    // novice's. `groundKmh`: how fast the vehicle moves over the ground, whichever way.
    // `held`: the game holds the vehicle (a cut-in, a task cover), hands off.
    void frame(CarController& car, float groundKmh, bool held, float dt);

    const NoviceTally& tally() const { return tally_; }

  private:
    struct Intent {
        float throttle, steer, brake;
    };
    float uniform();  // [0, 1)
    float between(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    // One stop with the throttle held, measured by one speed.
    struct StopMeter {
        float stopped = 0.0f, moving = 0.0f;  // s of the stop, and of moving again since
        bool stuck = false;                   // counted as stuck
        // Returns the seconds to add to the stuck time; sets `began` when an episode begins
        // and `freed` when a stop ends short of one.
        float update(bool driving, float kmh, float dt, bool& began, bool& freed);
    };
    void recover(CarController& car, float groundKmh, float dt);

    std::uint64_t state_;
    // The run's own manner: how late, how much too much lock, how big the wobble.
    float delay_, gain_, wobbleSize_;
    std::deque<Intent> seen_;  // the autopilot's intents still to be acted on
    float wobble_ = 0.0f;
    float nextWrongTurn_, wrongTurnLeft_ = 0.0f, wrongSteer_ = 0.0f;
    // Pinned: first steer hard away with the throttle still down (escape_ s so far, clear_
    // metres gone), then back off.
    float pinned_ = 0.0f, escape_ = 0.0f, clear_ = 0.0f, reverseLeft_ = 0.0f, awaySteer_ = 1.0f;
    StopMeter ground_, gauge_;
    NoviceTally tally_;
};

}  // namespace fw
