// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace fw {

// Every position, scale and size in a scene lies this close to the origin along each axis
// (metres); beyond it float precision is gone and the physics grid has nothing to hold.
constexpr double kWorldExtent = 100000.0;

}  // namespace fw
