// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the Settings scene goes back to: the build index of the scene whose gear opened
// it, -1 for the main menu.
namespace fw {

inline int settingsOpenedFrom = -1;

}  // namespace fw
