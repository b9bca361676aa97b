// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace fw {

// Adds the frame systems to the engine, once per process: the physics world, the kits (car
// controllers, traffic, passers-by, path followers, driving controls, chase cameras) and the
// game's services that follow the frame (course, run clock, ghost), and lends the kits what
// they ask of the services above them. They stay across resetProcess(); each rebuilds its
// state from the scene that the engine installs.
void installPlatformSystems();

}  // namespace fw
