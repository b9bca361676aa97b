// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AdService.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw {

AdService& AdService::instance() {
    static AdService s;
    static bool registered = [] {
        onProcessReset([] { s.reset(); });
        return true;
    }();
    (void)registered;
    return s;
}

void AdService::showInterstitial() {
    ++interstitials_;
    if (!enabled_) return;
    // The engine's real time counts seconds of play: it stands still while the window
    // holds an advert on screen, so an advert's own time does not count as play.
    const double now = engine().clock.realTime;
    if (now < quiet_) return;
    if (lastShownAt_ >= 0.0 && now - lastShownAt_ < gap_) return;
    lastShownAt_ = now;
    ++shown_;
    if (holds_) interstitialShowing_ = true;
}

}  // namespace fw
