#pragma once
// Field surface changer of the wheat mode, the twin of Materialchanger.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

class Materialchanger1 : public fw::Behaviour {
    FW_COMPONENT(Materialchanger1)

  public:
    int materialcount = 0;
    fw::SceneObject* players = nullptr;
    fw::SceneObject* cam = nullptr;

    void onTriggerEnter(fw::Collider& other) override;

    fw::Sequence closeblack();

  private:
    void win();
};
