// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ReplayRecorder.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw {

// Collects a run frame by frame into a Replay that begins as the given start with its three lists
// emptied. Per frame, input is handled under a Listening, frameTime rounds the clock, and
// beforeFrame stores time and car inputs before the engine steps; finish hands over the result.
ReplayRecorder::ReplayRecorder(Replay start) : replay_(std::move(start)) {
    replay_.events.clear();
    replay_.inputs.clear();
    replay_.ticks.clear();
}

ReplayRecorder::~ReplayRecorder() {
    Button::pressWatcher = nullptr;
    Slider::changeWatcher = nullptr;
}

ReplayRecorder::Listening::Listening(ReplayRecorder& r) {
    Button::pressWatcher = [&r](const Button& b) {
        // frames() counts the frames already kept, which is the index of the next one: after three
        // frames, a press is stored for frame 3.
        if (b.object())
            r.replay_.events.push_back({r.frames(), ReplayEvent::Press, b.object()->path()});
    };
    Slider::changeWatcher = [&r](const Slider& s) {
        if (s.object())
            r.replay_.events.push_back(
                {r.frames(), ReplayEvent::Slide, s.object()->path(), s.value()});
    };
}

ReplayRecorder::Listening::~Listening() {
    Button::pressWatcher = nullptr;
    Slider::changeWatcher = nullptr;
}

double ReplayRecorder::frameTime(double wallSeconds) {
    // A frame held up longer than the longest frame is lost time, not a debt.
    if (!std::isfinite(wallSeconds)) wallSeconds = 0.0;
    wallSeconds = std::clamp(wallSeconds, 0.0, Replay::seconds(Replay::kMaxTicks));
    // At 0.017 s this is 20.4 ticks: 20 are run and 0.4 is carried, so a second such frame wants
    // 20.8 and gets 21.
    const double want = wallSeconds * Replay::kTicksPerSecond + carry_;
    const double ticks = std::clamp(std::round(want), 0.0, static_cast<double>(Replay::kMaxTicks));
    carry_ = want - ticks;
    return Replay::seconds(static_cast<std::uint8_t>(ticks));
}

void ReplayRecorder::beforeFrame(double seconds) {
    // Rounds because 20 / 1200.0 * 1200 need not come back as exactly 20, and a plain cast could
    // drop a tick.
    const double t = std::clamp(std::round(seconds * Replay::kTicksPerSecond), 0.0,
                                static_cast<double>(Replay::kMaxTicks));
    replay_.ticks.push_back(static_cast<std::uint8_t>(t));
    CarController* car = playedCar();
    replay_.inputs.push_back(car ? Replay::take(*car) : CarInput{});
}

Replay ReplayRecorder::finish(Replay::Outcome outcome, std::uint64_t endHash) {
    Replay r = std::move(replay_);
    std::erase_if(r.events, [&](const ReplayEvent& e) { return e.frame >= r.inputs.size(); });
    r.outcome = outcome;
    r.endHash = endHash;
    replay_ = Replay{};
    return r;
}

}  // namespace fw
