#include "menus/Interstitial.hpp"

#include "platform/core/Process.hpp"
#include "services/AdService.hpp"
#include "state/DeviceTier.hpp"

const fw::ClassInfo& Interstitial::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Interstitial>("Interstitial").build();
    return info;
}

void Interstitial::onEnable() {
    if (fw::aboveLowMemoryLine(fw::systemMemoryMB())) fw::AdService::instance().showInterstitial();
}
