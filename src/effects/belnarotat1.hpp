#pragma once
#include "platform/core/Behaviour.hpp"

namespace fw {

// Spins its object about its own y axis the other way round, in game time.
class belnarotat1 : public Behaviour {
    FW_COMPONENT(belnarotat1)
public:
    int speed = -200;  // degrees per second
    void update() override;
};

}  // namespace fw
