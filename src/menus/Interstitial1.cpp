/*
 * Asks the advert service for a full-screen advert on each enable, without looking at the device's
 * memory.
 */
#include "menus/Interstitial1.hpp"

#include "services/AdService.hpp"

const fw::ClassInfo& Interstitial1::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Interstitial1>("Interstitial1").build();
    return info;
}

void Interstitial1::onEnable() {
    fw::AdService::instance().showInterstitial();
}
