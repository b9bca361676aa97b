// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawn-only scenery the chase camera keeps out of: the copies of the Scatter lists
// flagged `blocksCamera` (hedgerows, trees, farm buildings), which nothing else in the
// engine knows of. Each copy is the box its model (or unit mesh) fills, placed as it is
// drawn; a coarse grid over their footprints, built once per scene, gives the few near
// a cast, so a frame costs the same however large the landscape is. They still collide
// with nothing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace fw {

class Scatter;

class CameraScenery {
  public:
    // One copy: its world-to-copy transform and the box it fills in the copy's frame.
    struct Box {
        glm::mat4 inverse{1.0f};
        glm::vec3 lo{0.0f}, hi{0.0f};
        glm::vec3 scale{1.0f};  // the copy's world size per unit of its frame, per axis
    };

    void clear();
    // Adds the copies of a list flagged blocksCamera (its model read from `assetDir`; a
    // list whose model does not read is left out: it is not drawn either); finish() then
    // makes the grid over all added.
    void add(const Scatter& s, const std::filesystem::path& assetDir);
    void finish();

    // How far along the segment (0 to 1) it first meets a copy grown by `radius`; 1 when
    // none.
    float firstHit(const glm::vec3& from, const glm::vec3& to, float radius) const;

    const std::vector<Box>& boxes() const { return boxes_; }

  private:
    // The cells a footprint covers, given in metres on the ground.
    struct CellRange {
        int x0, z0, x1, z1;
    };
    CellRange cells(glm::vec2 lo, glm::vec2 hi) const;

    std::vector<Box> boxes_;
    // The bounds of each model met (both zero when its file does not read).
    std::map<std::string, std::pair<glm::vec3, glm::vec3>, std::less<>> modelBounds_;
    std::vector<glm::vec4> footprints_;  // per box: ground x, z low and high
    glm::vec2 origin_{0.0f};
    float cell_ = 12.0f;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cellStart_;  // columns_ * rows_ + 1 offsets into cellBoxes_
    std::vector<std::uint32_t> cellBoxes_;
};

// Where the segment from p along d (0 to 1) enters the box [lo, hi]; 1 when it misses it or
// starts inside it (the camera's cast starts at the vehicle).
float segmentBoxEntry(const glm::vec3& p, const glm::vec3& d, const glm::vec3& lo,
                      const glm::vec3& hi);

}  // namespace fw
