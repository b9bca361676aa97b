// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/Modes.hpp"

#include "state/LevelChoice.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

namespace modes {

// The level side
constinit const Mode farming{
    .name = "farming",
    .slot = 0,
    .managerClass = "Gameplay1",
    .taskClass = "Player1",
    .changerClass = "Materialchanger",
    .gameplayScene = fw::scenes::GameplayFarming,
    .levelSelectionScene = fw::scenes::LevelSelectionFarmingBack,
    .coinTag = "Coin",
    .taskPointTag = "Destroyeee",
    .stripTag = "Plough",
    .patchTag = "Harvest",
    .attachments = 11,
    .implementAnimators = 7,
    .stoppedOnLeave = {1, 3, 4, 5, 6},
    .completionKey = fw::keys::level,
    .bestTimeKey = fw::keys::bestTime,
    .bestCoinsKey = fw::keys::bestCoins,
    .allCoinsKey = fw::keys::allCoins,
    // The menu side
    .levelSelectionScript = "LevelSelection1",
};

// The initialisers must stay in the order in which Mode declares its members, as the language
// requires, and a member left out would be null or zero. The key entries are functions, so a key
// is built when asked for: bestTimeKey(3) gives "BestTime_Wheat3".
constinit const Mode wheat{
    .name = "wheat",
    .slot = 1,
    .managerClass = "Gameplay2",
    .taskClass = "Player2",
    .changerClass = "Materialchanger1",
    .gameplayScene = fw::scenes::GameplayWheat,
    .levelSelectionScene = fw::scenes::LevelSelectionWheat,
    .coinTag = "Coin_Wheat",
    .taskPointTag = "Destroyeee_Wheat",
    .stripTag = "Plough_Wheat",
    .patchTag = "Harvest_Wheat",
    .attachments = 8,
    .implementAnimators = 5,
    .stoppedOnLeave = {1, 3},
    .completionKey = fw::keys::levelWheat,
    .bestTimeKey = fw::keys::bestTimeWheat,
    .bestCoinsKey = fw::keys::bestCoinsWheat,
    .allCoinsKey = fw::keys::allCoinsWheat,
    // The menu side
    .levelSelectionScript = "LevelSelection2",
};

// The reference goes to a variable outside the Mode, so a caller can move the choice on through a
// const mode. Slot 0 gives the farming level and any other slot the wheat one.
int& Mode::levelNo() const {
    return slot == 0 ? fw::chosenFarmingLevel : fw::chosenWheatLevel;
}

// The match is exact, case included: "Farming" gives nullptr, which the caller has to test for. A
// found mode is a constant that lives as long as the program, so nobody frees it.
const Mode* modeNamed(std::string_view name) {
    if (name == farming.name) return &farming;
    if (name == wheat.name) return &wheat;
    return nullptr;
}

}  // namespace modes
