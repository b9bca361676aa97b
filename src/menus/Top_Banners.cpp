// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/Top_Banners.hpp"

#include "services/AdService.hpp"

// Enabling requests the adaptive top banner and then removes the top-left one; disabling removes
// only the top banner and does not bring the top-left one back.
const fw::ClassInfo& Top_Banners::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Top_Banners>("Top_Banners").build();
    return info;
}

void Top_Banners::onEnable() {
    auto& ads = fw::AdService::instance();
    ads.showAdaptiveTopBanner();
    ads.removeTopLeftBanner();
}

void Top_Banners::onDisable() {
    fw::AdService::instance().removeTopBanner();
}
