// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tilt scheme's steering from a phone's orientation: how far the screen is turned, like a
// wheel, from where it was held when the level started, through the steering sensitivity.
#include <optional>

namespace fw::drivers {

// One reading of the device's orientation (degrees, as a browser reports them: beta about the
// device's x axis, gamma about its y axis) and how the screen is turned on it (0, 90, 180, 270:
// the page's content rotated counter-clockwise by that much, landscape on a phone is 90 or 270).
struct DeviceOrientation {
    double beta = 0.0;
    double gamma = 0.0;
    int screenAngle = 0;
};

class DeviceTilt {
  public:
    // The turn that reaches full lock at sensitivity 1.
    static constexpr double kFullLockDegrees = 30.0;

    // The next reading is the straight-ahead one (the level's start).
    void recalibrate() { zero_.reset(); }
    // Steering -1 (left) .. 1 (right) for a reading; the first after recalibrate() is 0.
    float steer(const DeviceOrientation& o, float sensitivity);
    // The screen's turn in degrees, clockwise positive: the angle of gravity along the screen's
    // horizontal, which holds whether the phone is held upright or flat.
    static double screenTurnDegrees(const DeviceOrientation& o);

  private:
    std::optional<double> zero_;
};

}  // namespace fw::drivers
