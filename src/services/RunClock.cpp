// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/RunClock.hpp"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/VehicleKit.hpp"

namespace fw {

RunClock& runClock() {
    static RunClock c;
    static bool registered = [] {
        onProcessReset([] { c.reset(); });
        return true;
    }();
    (void)registered;
    return c;
}

void RunClock::reset() {
    *this = RunClock{};
}

namespace {

// Further than a settling vehicle sinks or rocks on its springs: the player moved it.
constexpr float kMovedMetres = 0.5f;

}  // namespace

void RunClock::handOver(const SceneObject* panel, const SceneObject* vehicle) {
    if (started_) return;
    panel_ = panel;
    vehicle_ = vehicle;
    if (vehicle_) handedAt_ = vehicle_->worldPosition();
    waitingAt_ = gameTime();
    if (!handedOver()) start();  // nothing to wait for
    watch();                     // a panel that is not up lets the clock run at once
}

void RunClock::watch() {
    if (started_ || !handedOver()) return;
    bool go = panel_ && (panel_->destroyed() || !panel_->activeInHierarchy());
    if (vehicle_ && !vehicle_->destroyed()) {
        if (const auto* car = vehicle_->get<CarController>(); car && car->throttle != 0.0f)
            go = true;
        if (glm::length(vehicle_->worldPosition() - handedAt_) > kMovedMetres) go = true;
    }
    if (!go) {
        waitingAt_ = gameTime();
        return;
    }
    // The OK or the throttle came between the last frame that waited and this one, and
    // this frame already drove with it.
    start();
    startedAt_ = waitingAt_;
}

void RunClock::forgetObjects() {
    panel_ = nullptr;
    vehicle_ = nullptr;
}

void RunClock::start() {
    if (started_) return;
    forgetObjects();
    started_ = true;
    startedAt_ = gameTime();
}

void RunClock::pause() {
    if (!running() || paused_) return;
    paused_ = true;
    pausedAt_ = gameTime();
}

void RunClock::resume() {
    if (!paused_) return;
    paused_ = false;
    pausedFor_ += gameTime() - pausedAt_;
}

void RunClock::finish() {
    if (!running()) return;
    final_ = seconds();
    finished_ = true;
}

double RunClock::seconds() const {
    if (finished_) return final_;
    if (!started_) return 0.0;
    const double now = paused_ ? pausedAt_ : gameTime();
    const double t = now - startedAt_ - pausedFor_;
    return t > 0.0 ? t : 0.0;
}

namespace {

class RunClockWatch final : public System {
  public:
    void lateUpdate(double, double) override { runClock().watch(); }
    void sceneUnloading(Scene&) override { runClock().forgetObjects(); }
};

}  // namespace

System& runClockWatch() {
    static RunClockWatch w;
    return w;
}

std::string formatRunTime(double seconds) {
    if (!(seconds > 0.0)) seconds = 0.0;
    // A hair over the cut keeps a float such as 83.4f (83.3999...) showing as 83.4.
    const long long tenths = static_cast<long long>(std::floor(seconds * 10.0 + 1e-3));
    const long long minutes = tenths / 600;
    const long long rest = tenths % 600;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", minutes, rest / 10, rest % 10);
    return buf;
}

}  // namespace fw
