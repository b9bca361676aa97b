// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace fw {

// Where a rigid body or collider stands with the physics world. A copy (instantiation
// clones components) starts out of the world: the world's records belong to the original.
struct PhysicsSlot {
    enum State : std::uint8_t { Out, Pending, In };
    State state = Out;
    std::uint32_t index = 0;

    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }
};

}  // namespace fw
