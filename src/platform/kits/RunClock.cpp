/*
 * Measures a run from stamps of gameTime() instead of adding up frames. start() and pause() take
 * stamps, resume() adds the length of the pause to a total, and seconds() subtracts both until
 * finish() freezes the result. One shared clock serves the process and goes back to its defaults
 * on a process reset.
 */
#include "platform/kits/RunClock.hpp"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw {

RunClock& runClock() {
    static RunClock c;
    // A static initialiser runs once, so the reset hook is added once however often the clock is
    // fetched.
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

void RunClock::start() {
    if (started_) return;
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
    // Read before finished_ is set, since seconds() would otherwise return the old final_.
    final_ = seconds();
    finished_ = true;
}

double RunClock::seconds() const {
    if (finished_) return final_;
    if (!started_) return 0.0;
    const double now = paused_ ? pausedAt_ : gameTime();
    // Started at 10, paused from 15 to 18 and read at 20, this gives 20 - 10 - 3 = 7.
    const double t = now - startedAt_ - pausedFor_;
    return t > 0.0 ? t : 0.0;
}

std::string formatRunTime(double seconds) {
    // Written as a negation so that NaN becomes zero too.
    if (!(seconds > 0.0)) seconds = 0.0;
    // A hair over the cut keeps a float such as 83.4f (83.3999...) showing as 83.4.
    const long long tenths = static_cast<long long>(std::floor(seconds * 10.0 + 1e-3));
    // 83.4 seconds make 834 tenths: 1 minute and 234 left over, shown as 1:23.4.
    const long long minutes = tenths / 600;
    const long long rest = tenths % 600;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", minutes, rest / 10, rest % 10);
    return buf;
}

}  // namespace fw
