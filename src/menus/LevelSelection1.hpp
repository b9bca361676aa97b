#pragma once
// The level selection of the farming mode: opens the buttons of completed levels, and a
// pick stores the level number and loads the mode's gameplay scene 3 s later.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"
#include "platform/ui/Widgets.hpp"

class LevelSelection1 : public fw::Behaviour {
    FW_COMPONENT(LevelSelection1)
  public:
    // Entry i opens once the level i has been completed; its child 0 is the lock mark.
    std::vector<fw::SceneObject*> LevelButton;
    fw::SceneObject* Loading = nullptr;
    fw::SceneObject* anim = nullptr;  // its animation controller runs for the first 2 s
    fw::TextLabel* totalCoins = nullptr;

    // The 0-based level picked last; read by the gameplay scene of the mode.
    static int LevelNo;

    void start() override;
    void SelectLevel(int LevelS);
    void Next_Scene();
    void Back();
    fw::Sequence Delay_Anim();
};
