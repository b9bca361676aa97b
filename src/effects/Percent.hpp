// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

namespace fw {

// A fraction as a whole percentage in the game's culture: 0.5 reads "50%" (no space
// before the sign; halves round away from zero).
std::string formatPercent(float fraction);

}  // namespace fw
