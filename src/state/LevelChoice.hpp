// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level picked last in each mode's level selection, 0-based: the mode's gameplay scene
// plays it, and its next-level step moves it on by one. Each mode keeps its own, so playing
// one mode never moves the other's; neither is reset while the process lives.
namespace fw {

inline int chosenFarmingLevel = 0;
inline int chosenWheatLevel = 0;

}  // namespace fw
