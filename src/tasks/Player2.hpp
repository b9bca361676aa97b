/*
 * Declares a behaviour that answers other colliders entering, staying in and leaving its trigger
 * contact; the methods that return fw::Sequence can spread their steps over game time.
 */
#pragma once
// Task script of the wheat vehicle: the wheat mode's twin of Player1.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"

// A forward declaration is enough, since the header holds just a pointer.
class Gameplay2;

class Player2 : public fw::Behaviour {
    FW_COMPONENT(Player2)

  public:
    std::vector<fw::SceneObject*> Assets;
    Gameplay2* manager = nullptr;
    fw::SceneObject* Camera_END = nullptr;
    std::vector<fw::Animator*> Anim;

    void start() override;
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerStay(fw::Collider& other) override;
    void onTriggerExit(fw::Collider& other) override;

    fw::Sequence Troll_L4();
    fw::Sequence Trolly_L9();

  private:
    fw::Sequence onContact(fw::SceneObject* point);
};
