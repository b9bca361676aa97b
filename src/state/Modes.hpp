#pragma once
// What sets the two game modes apart. A script that serves both modes is one class that
// holds the constant of its mode and reads every difference from it.
#include <string>

namespace fw {

struct Mode {
    // The menu side
    const char* levelSelectionScript;  // the level selection's script name in scene files
    const char* gameplayScene;         // what a level pick loads
    int* chosenLevel;                  // where the pick waits for the gameplay scene
    // Saved keys of level n: 1 once it has been won (opens its button), its best time and
    // its every-coin mark.
    std::string (*levelWonKey)(int);
    std::string (*bestTimeKey)(int);
    std::string (*allCoinsKey)(int);
};

extern const Mode kFarming;
extern const Mode kWheat;

}  // namespace fw
