// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lower-detail versions of a mesh, for when it is seen small. A software rasteriser pays
// for every triangle (its vertices, its set-up, the pixel blocks it touches) however few
// pixels it covers, and a tractor seen from behind or a fence 60 m off would otherwise
// spend a thousand triangles on a few hundred pixels. Each level is simplified as far as
// a given error allows (the welded surface collapsed edge by edge, colours kept apart so
// that a part's colour never bleeds onto its neighbour's), and the renderer draws the
// coarsest level whose error is under a pixel on screen, so the swap cannot be seen.
#include <vector>

#include "drivers/render/Meshes.hpp"

namespace fw::drivers {

struct DetailLevel {
    MeshData mesh;
    float error = 0.0f;  // how far any point may be off the full mesh, in the mesh's units
};

// Coarser and coarser levels, each with markedly fewer triangles than the one before; none
// for a mesh too small to be worth it.
std::vector<DetailLevel> lowerDetails(const MeshData& full);

// Which level to draw: -1 the full mesh, else the index of the coarsest level whose error,
// at that scale and distance, is at most 'tolerance' pixels. pixelsPerUnit is the size on
// screen, in pixels, of one unit one unit in front of the camera.
int pickDetail(const std::vector<float>& errors, float scale, float distance, float pixelsPerUnit,
               float tolerance);

}  // namespace fw::drivers
