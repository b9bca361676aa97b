// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The vehicle shown in the showroom, as an index into its vehicle list: the one a level
// spawns. Every showroom visit starts again from vehicle 0.
namespace fw {

inline int chosenVehicle = 0;

}  // namespace fw
