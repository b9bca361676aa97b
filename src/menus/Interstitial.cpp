// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/Interstitial.hpp"

#include "platform/core/Process.hpp"
#include "services/AdService.hpp"
#include "state/DeviceTier.hpp"

// Lets one class serve two script names that differ only in their Reach. classInfo() picks the
// entry by the address of the Reach, not its contents, so a copy of kEveryDevice would get the
// entry of kAboveLowMemory.
const Interstitial::Reach Interstitial::kAboveLowMemory{"Interstitial", false};
const Interstitial::Reach Interstitial::kEveryDevice{"Interstitial1", true};

namespace {

fw::ClassInfo buildInfo(const Interstitial::Reach& reach) {
    fw::ClassInfo info = fw::ClassBuilder<Interstitial>(reach.script).build();
    // Default construction would give kAboveLowMemory under both names, so the factory passes the
    // Reach on. It is captured by reference and must outlive the entry, as the static constants
    // do.
    info.make = [&reach] { return std::make_unique<Interstitial>(reach); };
    return info;
}

}  // namespace

const fw::ClassInfo& Interstitial::classInfo(const Reach& reach) {
    static const fw::ClassInfo aboveLowMemory = buildInfo(kAboveLowMemory);
    static const fw::ClassInfo everyDevice = buildInfo(kEveryDevice);
    return &reach == &kEveryDevice ? everyDevice : aboveLowMemory;
}

void Interstitial::onEnable() {
    if (reach_->lowMemoryToo || fw::aboveLowMemoryLine(fw::systemMemoryMB()))
        fw::AdService::instance().showInterstitial();
}
