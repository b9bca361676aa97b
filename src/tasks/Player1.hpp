#pragma once
// Task script of the farming vehicle: turns the level's tagged trigger points into the
// scripted course, sets up the attachments of the level and runs the plough animations.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"

class Gameplay1;

class Player1 : public fw::Behaviour {
    FW_COMPONENT(Player1)

  public:
    std::vector<fw::SceneObject*> Assets;
    Gameplay1* manager = nullptr;
    fw::SceneObject* Camera_END = nullptr;
    std::vector<fw::Animator*> Anim;

    void start() override;
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerStay(fw::Collider& other) override;
    void onTriggerExit(fw::Collider& other) override;

    fw::Sequence Trolly();
    fw::Sequence Troll_L8();
    fw::Sequence Troll_L9();
    fw::Sequence Troll_L10();

  private:
    fw::Sequence onContact(fw::SceneObject* point);
};
