// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/Percent.hpp"

#include <cmath>

namespace fw {

// Scales in double and rounds to the nearest whole, so 0.256 reads "26%".
std::string formatPercent(float fraction) {
    const long whole = std::lround(static_cast<double>(fraction) * 100.0);
    return std::to_string(whole) + "%";
}

}  // namespace fw
