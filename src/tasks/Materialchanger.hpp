#pragma once
// Field surface changer of the farming mode: counts the crop patches that enter its
// volume, grows the progress bar and wins the level when the count reaches the level's
// threshold.
#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"

class Materialchanger : public fw::Behaviour {
    FW_COMPONENT(Materialchanger)

  public:
    int materialcount = 0;
    fw::SceneObject* players = nullptr;
    fw::SceneObject* cam = nullptr;

    void onTriggerEnter(fw::Collider& other) override;

    fw::Sequence closeblack();

  private:
    void win();
};
