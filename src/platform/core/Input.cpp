// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Input.hpp"

#include <cstring>

namespace fw {

// Looks up an input axis by its exact name; nonzero key values win over the pad, and an unknown
// name gives 0.
float Input::axis(const char* name) const {
    if (std::strcmp(name, "Mouse X") == 0) return mouseX;
    if (std::strcmp(name, "Horizontal") == 0) return keySteer != 0.0f ? keySteer : padSteer;
    if (std::strcmp(name, "Vertical") == 0) return keyThrottle != 0.0f ? keyThrottle : padThrottle;
    return 0.0f;
}

}  // namespace fw
