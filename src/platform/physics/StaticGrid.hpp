// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A uniform grid over the static colliders (crop patches, coins, gates ...), so that each
// moving collider looks only at the few statics near it. Statics outside the grid's area
// are kept in its border cells, which stays correct (the mapping from a position to a
// cell is monotone) and only costs speed until the next rebuild widens the area.
#include <cstdint>
#include <vector>

#include "platform/physics/Shapes.hpp"

namespace fw::phys {

class StaticGrid {
  public:
    struct CellRange {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };

    // Lays the grid over an area with cells of about the given size (the cell count is
    // bounded, so a huge area gets larger cells).
    void reset(const Aabb& area, float cellSize);
    void clear();
    bool built() const { return !cells_.empty(); }
    bool covers(const Aabb& box) const;

    CellRange rangeOf(const Aabb& box) const;
    void insert(std::uint32_t id, const CellRange& r);
    void remove(std::uint32_t id, const CellRange& r);

    // Calls f(id) for every id in the cells that the box touches; an id that spans
    // several of those cells may come more than once (callers stamp their records).
    template <class F>
    void query(const Aabb& box, F&& f) const {
        if (cells_.empty()) return;
        CellRange r = rangeOf(box);
        for (int y = r.y0; y <= r.y1; ++y) {
            const std::vector<std::uint32_t>* row = &cells_[static_cast<std::size_t>(y) * nx_];
            for (int x = r.x0; x <= r.x1; ++x)
                for (std::uint32_t id : row[x]) f(id);
        }
    }

  private:
    int cellsAlong(float length) const;
    int cellOf(float v, float origin, int count) const;

    float ox_ = 0, oy_ = 0, inv_ = 1, size_ = 1;
    int nx_ = 0, ny_ = 0;
    Aabb area_;
    std::vector<std::vector<std::uint32_t>> cells_;
};

}  // namespace fw::phys
