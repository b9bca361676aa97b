// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A point on the route: when the vehicle reaches it, its marker gives way to a second
// object, and 2 s later the checkpoint removes itself.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

class Checkpoint : public fw::Behaviour {
    FW_COMPONENT(Checkpoint)

  public:
    fw::SceneObject* checkpoint = nullptr;
    fw::SceneObject* str = nullptr;

    void onTriggerEnter(fw::Collider& other) override;

  private:
    fw::Sequence reached(bool byPlayer);
};
