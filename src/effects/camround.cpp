// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/camround.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"

namespace fw {

// Turns the object from the pointer: a press zeroes the turn, a held frame rotates by the gap
// between the mouse axis and f_lastX, and after release a non-zero f_difX keeps it drifting in the
// last direction.
const ClassInfo& camround::classInfo() {
    static const ClassInfo info = ClassBuilder<camround>("camround").build();
    return info;
}

// The field's default of 0.5 would otherwise set off the drift before any drag.
void camround::start() { f_difX = 0.0f; }

// Counted in frames: the drift is 0.1 degree a frame, also while game time stands still.
void camround::update() {
    const Input& in = engine().input;
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    if (in.pointerWentDown) {
        f_difX = 0.0f;
    } else if (in.pointerHeld) {
        const float a = in.axis("Mouse X");
        f_difX = std::fabs(f_lastX - a);
        if (f_lastX < a) {
            i_direction = 1;
            obj().rotateLocal(up, f_difX);
        }
        if (f_lastX > a) {
            i_direction = -1;
            obj().rotateLocal(up, -f_difX);
        }
        // Because of the sign change the next gap is a sum: 0.5 and then 0.3 turns by |-0.5 - 0.3|
        // = 0.8 degrees.
        f_lastX = -a;
    } else if (f_difX != 0.0f) {
        f_difX = 0.1f;
        obj().rotateLocal(up, f_difX * static_cast<float>(i_direction));
    }
}

}  // namespace fw
