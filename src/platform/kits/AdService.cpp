/*
 * Creates the shared advert state on first use and counts interstitial requests.
 */
#include "platform/kits/AdService.hpp"

#include "platform/core/Process.hpp"

namespace fw {

AdService& AdService::instance() {
    static AdService s;
    // Static, so the reset hook is registered once, however often this runs.
    static bool registered = [] {
        onProcessReset([] { s.reset(); });
        return true;
    }();
    (void)registered;
    return s;
}

void AdService::showInterstitial() {
    ++interstitials_;
    if (enabled_) interstitialShowing_ = true;
}

}  // namespace fw
