// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one level does, as its scene file says: on the level's root, read by the level
// manager (set-up and cut-in), the vehicle's task script (its attachments, the task
// points, the gates, the finish, the strips) and the field surface changer (how many crop
// patches win the level, and the closing view). Each list is a list of steps
// (tasks/LevelSteps.hpp); docs/levels.md says what each one is for.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"
#include "tasks/LevelSteps.hpp"

class LevelPlan : public fw::Component {
    FW_COMPONENT(LevelPlan)
  public:
    int vehicle = -1;  // the manager's vehicle the level is played with; -1: the chosen one
    std::vector<std::string> setUp;         // after the vehicle is placed; no waits
    std::vector<std::string> cutIn;         // the opening, started last on the manager
    std::vector<std::string> vehicleSetUp;  // when the vehicle starts; its trolleys may wait
    std::vector<std::string> taskPoint;     // a task start touched
    std::vector<std::string> gate;          // a gate trigger touched; no waits
    std::vector<std::string> finish;        // the finish touched
    std::vector<std::string> working;       // the vehicle moves on a strip; no waits
    std::vector<std::string> leaveStrip;    // anything with the task script leaves a strip
    int cropTarget = 0;                     // crop patches that win the level; 0: none do
    std::vector<std::string> cropWon;       // the changer's closing view, once the target is met

    // The steps of a list; a step the scene loader would have refused is left out.
    static std::vector<levelsteps::Step> steps(const std::vector<std::string>& list);

    // Every list of steps by its scene key, and whether it may wait (the others run at once).
    struct List {
        const char* name;
        const std::vector<std::string>* steps;
        bool waits;
    };
    std::array<List, 9> lists() const {
        return {{{"setUp", &setUp, false},
                 {"cutIn", &cutIn, true},
                 {"vehicleSetUp", &vehicleSetUp, true},
                 {"taskPoint", &taskPoint, true},
                 {"gate", &gate, false},
                 {"finish", &finish, true},
                 {"working", &working, false},
                 {"leaveStrip", &leaveStrip, false},
                 {"cropWon", &cropWon, true}}};
    }
};
