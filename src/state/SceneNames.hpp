// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names under which the game loads its scenes (two scenes have a second name).
namespace fw::scenes {

inline constexpr const char* MainMenu = "Mainmenu";
inline constexpr const char* MainMenuHome = "mainmenu";
inline constexpr const char* Showroom = "Vehicale Selection";
inline constexpr const char* ModeSelection = "Mode Selection";
inline constexpr const char* LevelSelectionFarming = "Level Selection";
inline constexpr const char* LevelSelectionFarmingBack = "Levelselection";
inline constexpr const char* LevelSelectionWheat = "Level Selection 1";
inline constexpr const char* GameplayFarming = "Gameplay";
inline constexpr const char* GameplayWheat = "Gameplay_Wheat";

}  // namespace fw::scenes
