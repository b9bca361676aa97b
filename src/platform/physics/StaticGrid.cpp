// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/physics/StaticGrid.hpp"

#include <algorithm>
#include <cmath>

namespace fw::phys {

namespace {
constexpr int kMaxCellsPerSide = 256;
}

void StaticGrid::reset(const Aabb& area, float cellSize) {
    // An area that is not a finite box (a shape at a broken position) still gives a grid:
    // one cell at the origin, with every collider in it or its border.
    const bool usable = std::isfinite(area.x0) && std::isfinite(area.y0) &&
                        std::isfinite(area.x1) && std::isfinite(area.y1) &&
                        std::isfinite(area.x1 - area.x0) && std::isfinite(area.y1 - area.y0);
    area_ = usable ? area : Aabb{0.0f, 0.0f, 1.0f, 1.0f};
    float w = std::max(area_.x1 - area_.x0, 1e-3f);
    float h = std::max(area_.y1 - area_.y0, 1e-3f);
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) cellSize = 1.0f;
    size_ = std::max({cellSize, w / kMaxCellsPerSide, h / kMaxCellsPerSide, 0.25f});
    inv_ = 1.0f / size_;
    ox_ = area_.x0;
    oy_ = area_.y0;
    nx_ = cellsAlong(w);
    ny_ = cellsAlong(h);
    cells_.assign(static_cast<std::size_t>(nx_) * ny_, {});
}

void StaticGrid::clear() {
    cells_.clear();
    nx_ = ny_ = 0;
}

bool StaticGrid::covers(const Aabb& b) const {
    return built() && b.x0 >= area_.x0 && b.y0 >= area_.y0 && b.x1 <= area_.x1 && b.y1 <= area_.y1;
}

int StaticGrid::cellsAlong(float length) const {
    const float n = std::ceil(length * inv_);
    if (!(n >= 1.0f)) return 1;
    return n >= static_cast<float>(kMaxCellsPerSide) ? kMaxCellsPerSide : static_cast<int>(n);
}

int StaticGrid::cellOf(float v, float origin, int count) const {
    // Clamped while still a float: converting a float beyond int's range (a collider at
    // 1e11, an infinity) or a NaN to int is undefined.
    const float f = (v - origin) * inv_;
    if (!(f > 0.0f)) return 0;  // below the area, and NaN
    if (!(f < static_cast<float>(count))) return count - 1;
    return std::min(static_cast<int>(f), count - 1);
}

StaticGrid::CellRange StaticGrid::rangeOf(const Aabb& b) const {
    return {cellOf(b.x0, ox_, nx_), cellOf(b.y0, oy_, ny_), cellOf(b.x1, ox_, nx_),
            cellOf(b.y1, oy_, ny_)};
}

void StaticGrid::insert(std::uint32_t id, const CellRange& r) {
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            cells_[static_cast<std::size_t>(y) * nx_ + x].push_back(id);
}

void StaticGrid::remove(std::uint32_t id, const CellRange& r) {
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
            auto& cell = cells_[static_cast<std::size_t>(y) * nx_ + x];
            auto it = std::find(cell.begin(), cell.end(), id);
            if (it != cell.end()) {
                *it = cell.back();
                cell.pop_back();
            }
        }
}

}  // namespace fw::phys
