#pragma once
#include "platform/core/Behaviour.hpp"

namespace fw {

// Spins its object about its own z axis at a fixed rate, in game time.
class belnarotat : public Behaviour {
    FW_COMPONENT(belnarotat)
public:
    int speed = 200;  // degrees per second
    void update() override;
};

}  // namespace fw
