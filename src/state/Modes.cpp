#include "state/Modes.hpp"

#include "state/LevelChoice.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

namespace fw {

const Mode kFarming{
    // The menu side
    .levelSelectionScript = "LevelSelection1",
    .gameplayScene = scenes::GameplayFarming,
    .chosenLevel = &chosenFarmingLevel,
    .levelWonKey = &keys::level,
    .bestTimeKey = &keys::bestTime,
    .allCoinsKey = &keys::allCoins,
};

const Mode kWheat{
    // The menu side
    .levelSelectionScript = "LevelSelection2", .gameplayScene = scenes::GameplayWheat,
    .chosenLevel = &chosenWheatLevel,          .levelWonKey = &keys::levelWheat,
    .bestTimeKey = &keys::bestTimeWheat,       .allCoinsKey = &keys::allCoinsWheat,
};

}  // namespace fw
