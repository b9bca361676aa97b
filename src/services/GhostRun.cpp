// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/GhostRun.hpp"

#include <cmath>

#include "platform/core/GameSettings.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/KitSystem.hpp"
#include "services/RunClock.hpp"

namespace fw {

// Turns frames of uneven length into evenly timed poses of the player vehicle, and reads a given
// track back at the run clock's present time. beginRecording() opens a recording, lateUpdate()
// fills it from the previous and the current frame and calls seal() once the clock has finished.
// race() and shown() work on a separate track, so recording and ghost don't disturb each other.
// Both live in one shared object that a process reset or an unloading scene clears.
GhostRun& GhostRun::instance() {
    static GhostRun g;
    static bool registered = [] {
        onProcessReset([] { g.reset(); });
        return true;
    }();
    (void)registered;
    return g;
}

void GhostRun::reset() {
    recordingOn_ = false;
    recording_ = GhostTrack{};
    havePrev_ = false;
    sealed_ = false;
    race_ = GhostTrack{};
    look_ = nullptr;
}

// A ghost set by race() stays. The old prev_ and prevT_ are left in place, and havePrev_ = false
// keeps them from being read.
void GhostRun::beginRecording(int vehicle) {
    recordingOn_ = true;
    recording_ = GhostTrack{};
    recording_.vehicle = vehicle;
    havePrev_ = false;
    sealed_ = false;
}

void GhostRun::seal() {
    std::vector<GhostPose>& s = recording_.samples;
    if (sealed_ || !havePrev_ || s.empty() || s.size() >= GhostTrack::kMaxSamples) return;
    sealed_ = true;
    const double last = static_cast<double>(s.size() - 1) / recording_.rate;
    const double past = prevT_ - last;
    if (past <= 1e-9) return;
    // The last sample lies before the last frame, so k is above 1 and stretches the line to one
    // whole sample interval. At 30 samples a second, with the last sample at 2.00 s and the frame
    // at 2.01 s, k is about 3.33.
    const float k = static_cast<float>(1.0 / recording_.rate / past);
    const GhostPose a = s.back();
    const float turn = std::remainder(prev_.yaw - a.yaw, 6.2831853f);
    s.push_back({a.position + (prev_.position - a.position) * k, a.yaw + turn * k});
}

void GhostRun::race(GhostTrack track, const SceneObject* look) {
    race_ = std::move(track);
    // Asks race_, as track has been moved from. Without samples racing() stays false.
    look_ = race_.samples.empty() ? nullptr : look;
}

std::optional<GhostRun::Shown> GhostRun::shown() const {
    const SceneObject* look = look_.get();
    if (!look || !gameSettings().ghost) return std::nullopt;
    const RunClock& clock = runClock();
    if (!clock.running()) return std::nullopt;
    const double t = clock.seconds();
    if (t > race_.duration()) return std::nullopt;
    return Shown{look, race_.at(t)};
}

void GhostRun::lateUpdate(double, double) {
    if (!recordingOn_) return;
    const RunClock& clock = runClock();
    // Comes before the running() test, which is false once the clock has finished and would return
    // first.
    if (clock.finished()) seal();
    if (!clock.running() || sealed_) return;
    const SceneObject* car = KitSystem::alive() ? KitSystem::instance().playerVehicle() : nullptr;
    if (!car) return;
    const double t = clock.seconds();
    GhostPose now{car->worldPosition(), yawOf(car->worldRotation() * glm::vec3(0, 0, 1))};
    if (!havePrev_) {
        // The first frame of the clock stands for its start.
        prev_ = now;
        prevT_ = 0.0;
        havePrev_ = true;
    }
    // Frames come at any rate (the window's follows the display); the samples are at the
    // track's fixed rate, each placed between the frames either side of its time.
    std::vector<GhostPose>& s = recording_.samples;
    // A frame may add several samples or none: at 10 frames a second about three, at 60 one in
    // every second frame. A paused clock adds none, since the next sample time is still ahead of
    // t.
    while (s.size() < GhostTrack::kMaxSamples) {
        const double at = static_cast<double>(s.size()) / recording_.rate;
        if (at > t) break;
        const double span = t - prevT_;
        const float w = span > 1e-9 ? static_cast<float>((at - prevT_) / span) : 1.0f;
        const float turn = std::remainder(now.yaw - prev_.yaw, 6.2831853f);
        s.push_back({prev_.position + (now.position - prev_.position) * w, prev_.yaw + turn * w});
    }
    prev_ = now;
    prevT_ = t;
}

void GhostRun::sceneUnloading(Scene&) {
    // The look is a template of the scene that goes; the next level sets its own.
    reset();
}

}  // namespace fw
