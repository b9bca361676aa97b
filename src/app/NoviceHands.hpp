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
    // Under kStuckSpeed with the throttle held for more than kStuckTime, counted once each.
    int stuckEpisodes = 0;
    double stuckSeconds = 0.0;  // the time of those episodes, all of it
    // Stops with the throttle held that lasted kFreedAfter or more and ended before
    // kStuckTime: the vehicle met something and came off it.
    int freedStops = 0;
    int wrongTurns = 0;
};

class NoviceHands {
  public:
    static constexpr float kStuckSpeed = 1.0f;  // km/h
    static constexpr float kStuckTime = 2.0f;   // s
    static constexpr float kFreedAfter = 0.3f;  // s

    explicit NoviceHands(std::uint64_t seed);

    // The autopilot has written its inputs into car for this frame; replaces them with the
    // novice's. `held`: the game holds the vehicle (a cut-in, a task cover), hands off.
    void frame(CarController& car, bool held, float dt);

    const NoviceTally& tally() const { return tally_; }

  private:
    struct Intent {
        float throttle, steer, brake;
    };
    float uniform();  // [0, 1)
    float between(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    void recover(CarController& car, float speed, float dt);
    void measure(const CarController& car, float dt);

    std::uint64_t state_;
    // The run's own manner: how late, how much too much lock, how big the wobble.
    float delay_, gain_, wobbleSize_;
    std::deque<Intent> seen_;  // the autopilot's intents still to be acted on
    float wobble_ = 0.0f;
    float nextWrongTurn_, wrongTurnLeft_ = 0.0f, wrongSteer_ = 0.0f;
    // Pinned: first steer hard away with the throttle still down, then back off.
    float pinned_ = 0.0f, reverseLeft_ = 0.0f, awaySteer_ = 1.0f;
    float stopped_ = 0.0f;  // the current stop with the throttle held, in s
    NoviceTally tally_;
};

}  // namespace fw
