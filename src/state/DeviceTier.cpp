// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/DeviceTier.hpp"

namespace fw {

// The higher line is tested first, since a size above it passes both tests.
int deviceTier(int memoryMB) {
    if (memoryMB > kHighMemoryLineMB) return 2;
    if (memoryMB > kLowMemoryLineMB) return 1;
    return 0;
}

}  // namespace fw
