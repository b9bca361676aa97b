// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace fw {

// A coin balance plus an amount, held at the ends of the 32-bit range instead of
// wrapping round (a huge balance must not turn negative).
int addCoins(int balance, long long amount);

}  // namespace fw
