// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/window/DeviceTilt.hpp"

#include <algorithm>
#include <cmath>

namespace fw::drivers {

namespace {
constexpr double kPi = 3.14159265358979323846;
double radians(double deg) {
    return deg * kPi / 180.0;
}
}  // namespace

double DeviceTilt::screenTurnDegrees(const DeviceOrientation& o) {
    const double b = radians(o.beta), g = radians(o.gamma), s = radians(o.screenAngle);
    // Gravity in the device's frame (x right, y up the portrait screen, z out of it).
    const double dx = std::cos(b) * std::sin(g), dy = -std::sin(b);
    // Along the screen's horizontal as the page shows it.
    const double sx = dx * std::cos(s) - dy * std::sin(s);
    return std::asin(std::clamp(sx, -1.0, 1.0)) * 180.0 / kPi;
}

float DeviceTilt::steer(const DeviceOrientation& o, float sensitivity) {
    if (!std::isfinite(o.beta) || !std::isfinite(o.gamma)) return 0.0f;
    const double turn = screenTurnDegrees(o);
    if (!zero_) zero_ = turn;
    const double s = (turn - *zero_) / kFullLockDegrees * static_cast<double>(sensitivity);
    return static_cast<float>(std::clamp(s, -1.0, 1.0));
}

}  // namespace fw::drivers
