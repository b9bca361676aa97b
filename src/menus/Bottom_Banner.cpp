// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/Bottom_Banner.hpp"

#include "platform/core/Process.hpp"
#include "services/AdService.hpp"
#include "state/DeviceTier.hpp"

const fw::ClassInfo& Bottom_Banner::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Bottom_Banner>("Bottom_Banner").build();
    return info;
}

void Bottom_Banner::onEnable() {
    if (fw::aboveLowMemoryLine(fw::systemMemoryMB()))
        fw::AdService::instance().showBottomLeftRectangle();
}

// Whatever the memory: removing a banner that is not there is harmless.
void Bottom_Banner::onDisable() {
    fw::AdService::instance().removeBottomLeftBanner();
}
