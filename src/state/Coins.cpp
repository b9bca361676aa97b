// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/Coins.hpp"

#include <limits>

namespace fw {

// Sums in long long, then clamps before narrowing to int: 2147483647 plus 1 stays 2147483647, and
// 5 minus 8 gives -3.
int addCoins(int balance, long long amount) {
    long long sum = static_cast<long long>(balance) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace fw
