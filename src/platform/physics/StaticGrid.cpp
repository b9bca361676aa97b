#include "platform/physics/StaticGrid.hpp"

#include <algorithm>
#include <cmath>

namespace fw::phys {

namespace {
constexpr int kMaxCellsPerSide = 256;
}

void StaticGrid::reset(const Aabb& area, float cellSize) {
    area_ = area;
    float w = std::max(area.x1 - area.x0, 1e-3f);
    float h = std::max(area.y1 - area.y0, 1e-3f);
    size_ = std::max({cellSize, w / kMaxCellsPerSide, h / kMaxCellsPerSide, 0.25f});
    inv_ = 1.0f / size_;
    ox_ = area.x0;
    oy_ = area.y0;
    nx_ = std::clamp(static_cast<int>(std::ceil(w * inv_)), 1, kMaxCellsPerSide);
    ny_ = std::clamp(static_cast<int>(std::ceil(h * inv_)), 1, kMaxCellsPerSide);
    cells_.assign(static_cast<std::size_t>(nx_) * ny_, {});
}

void StaticGrid::clear() {
    cells_.clear();
    nx_ = ny_ = 0;
}

bool StaticGrid::covers(const Aabb& b) const {
    return built() && b.x0 >= area_.x0 && b.y0 >= area_.y0 && b.x1 <= area_.x1 && b.y1 <= area_.y1;
}

StaticGrid::CellRange StaticGrid::rangeOf(const Aabb& b) const {
    auto cx = [&](float x) {
        float f = (x - ox_) * inv_;
        if (!(f > 0.0f)) return 0;  // also NaN
        return std::min(static_cast<int>(f), nx_ - 1);
    };
    auto cy = [&](float y) {
        float f = (y - oy_) * inv_;
        if (!(f > 0.0f)) return 0;
        return std::min(static_cast<int>(f), ny_ - 1);
    };
    return {cx(b.x0), cy(b.y0), cx(b.x1), cy(b.y1)};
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
