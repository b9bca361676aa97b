// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run kept as a replay while it is played (the window's --record): what the player does
// between frames, and what each engine frame gets. The window steps the engine by its
// clock, so each frame's time is kept with its inputs; both are rounded to what the file
// holds before the frame runs on them, so the run that was played is the one that replays.
#include <cstdint>

#include "app/Replay.hpp"

namespace fw {

class ReplayRecorder {
  public:
    // `start` holds the run's start (level, vehicle, store, ...); frames and events are
    // added to it.
    explicit ReplayRecorder(Replay start);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // While it lives, button presses and slider moves are the player's and belong to the
    // next frame. Only input handling makes them: a script that sets a slider in a frame
    // is not the player, and its replay does the same by itself.
    class Listening {
      public:
        explicit Listening(ReplayRecorder& r);
        ~Listening();
        Listening(const Listening&) = delete;
        Listening& operator=(const Listening&) = delete;
    };

    // The time the next frames run for `wallSeconds` of the clock: whole ticks, with what
    // rounding left over carried to the next call, so the game keeps up with the clock.
    double frameTime(double wallSeconds);
    // Before one engine frame that runs for `seconds` (a frameTime value): keeps its time
    // and the player's car inputs, rounded onto the car.
    void beforeFrame(double seconds);

    std::uint32_t frames() const { return static_cast<std::uint32_t>(replay_.inputs.size()); }
    // The replay as far as it goes; events after its last frame are dropped (the run ended
    // before they could act).
    Replay finish(Replay::Outcome outcome, std::uint64_t endHash);

  private:
    Replay replay_;
    double carry_ = 0.0;  // ticks owed to (or ahead of) the clock
};

}  // namespace fw
