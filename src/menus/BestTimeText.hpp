#pragma once
// A level button's best time ("1:23.4") under its number, read from the saved key the
// scene names when the screen opens; empty while the level has none.
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Reflect.hpp"

class BestTimeText : public fw::Behaviour {
    FW_COMPONENT(BestTimeText)

  public:
    std::string key;

    void start() override;
};
