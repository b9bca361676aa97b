// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device tier: a rough class of the device by its memory size. The gameplay scenes
// size the camera's view distance and decide on road traffic by it, and the advert hooks
// leave the heavier adverts to devices above the low-memory line.

namespace fw {

// Memory sizes in megabytes where the tiers split. A size exactly on a line belongs to the
// tier below it, so a device of exactly 2050 MB is a low-memory device both for the tier
// and for the advert hooks (which show their adverts only above 2050 MB), and one of
// exactly 5000 MB is a middle-tier device.
inline constexpr int kLowMemoryLineMB = 2050;
inline constexpr int kHighMemoryLineMB = 5000;

// 0 (low), 1 (middle) or 2 (high); the rendering quality level takes the same number.
int deviceTier(int memoryMB);

// The tier the main menu found at its latest start, for the gameplay scenes; 0 until the
// main menu first starts.
inline int currentDeviceTier = 0;

// Whether the device has more memory than the low-memory line (the advert hooks' test).
inline bool aboveLowMemoryLine(int memoryMB) {
    return memoryMB > kLowMemoryLineMB;
}

}  // namespace fw
