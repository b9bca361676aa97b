// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/CameraScenery.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/scene/ModelFile.hpp"

namespace fw {

namespace {

// Big enough that a cast (a few metres) touches a handful of cells, small enough that a
// cell holds a few copies of a hedgerow; grown when the land is so wide that the grid
// would pass kMostCells.
constexpr float kCell = 12.0f;
constexpr long long kMostCells = 1LL << 20;

}  // namespace

float segmentBoxEntry(const glm::vec3& p, const glm::vec3& d, const glm::vec3& lo,
                      const glm::vec3& hi) {
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < 1e-9f) {
            if (p[k] < lo[k] || p[k] > hi[k]) return 1.0f;
            continue;
        }
        float a = (lo[k] - p[k]) / d[k], b = (hi[k] - p[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return 1.0f;
    }
    return t0 > 0.0f ? t0 : 1.0f;
}

void CameraScenery::clear() {
    boxes_.clear();
    footprints_.clear();
    modelBounds_.clear();
    cellStart_.clear();
    cellBoxes_.clear();
    columns_ = rows_ = 0;
}

void CameraScenery::add(const Scatter& s, const std::filesystem::path& assetDir) {
    // Copies about the viewer move with it: they are the horizon, never in the way.
    if (!s.blocksCamera || s.followView || s.count() == 0) return;
    glm::vec3 lo(-0.5f), hi(0.5f);  // the unit meshes fill the unit box
    if (!s.model.empty()) {
        // Many lists draw the same model (an area's hedges): its file is looked up once.
        auto kept = modelBounds_.find(s.model);
        if (kept == modelBounds_.end()) {
            std::pair<glm::vec3, glm::vec3> b{glm::vec3(0.0f), glm::vec3(0.0f)};
            if (isModelName(s.model)) {
                try {
                    const auto m = loadModelFile(modelPath(assetDir, s.model));
                    b = {m->boundsMin, m->boundsMax};
                } catch (const ModelError&) {
                }
            }
            kept = modelBounds_.emplace(s.model, b).first;
        }
        lo = kept->second.first;
        hi = kept->second.second;
    } else if (s.mesh == "plane") {
        return;  // flat: nothing to stand behind
    }
    if (!(hi.x > lo.x && hi.y > lo.y && hi.z > lo.z)) return;
    const glm::mat4 world = s.obj().worldMatrix();
    const glm::vec3 corners[2] = {lo, hi};
    for (std::size_t i = 0; i < s.count(); ++i) {
        const glm::mat4 m = world * s.local(i);
        const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                              glm::length(glm::vec3(m[2])));
        if (!(scale.x > 1e-6f && scale.y > 1e-6f && scale.z > 1e-6f)) continue;
        const glm::mat4 inv = glm::inverse(m);
        if (!std::isfinite(inv[3][0]) || !std::isfinite(inv[0][0])) continue;
        glm::vec2 flo(1e30f), fhi(-1e30f);
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 c(corners[k & 1].x, corners[(k >> 1) & 1].y, corners[(k >> 2) & 1].z);
            const glm::vec3 w(m * glm::vec4(c, 1.0f));
            flo = glm::min(flo, glm::vec2(w.x, w.z));
            fhi = glm::max(fhi, glm::vec2(w.x, w.z));
        }
        boxes_.push_back({inv, lo, hi, scale});
        footprints_.emplace_back(flo.x, flo.y, fhi.x, fhi.y);
    }
}

CameraScenery::CellRange CameraScenery::cells(glm::vec2 lo, glm::vec2 hi) const {
    auto at = [&](float v, float o, int n) {
        return std::clamp(static_cast<int>(std::floor((v - o) / cell_)), 0, n - 1);
    };
    return {at(lo.x, origin_.x, columns_), at(lo.y, origin_.y, rows_),
            at(hi.x, origin_.x, columns_), at(hi.y, origin_.y, rows_)};
}

void CameraScenery::finish() {
    cellStart_.clear();
    cellBoxes_.clear();
    columns_ = rows_ = 0;
    if (boxes_.empty()) return;
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec4& f : footprints_) {
        lo = glm::min(lo, glm::vec2(f.x, f.y));
        hi = glm::max(hi, glm::vec2(f.z, f.w));
    }
    origin_ = lo;
    cell_ = kCell;
    auto count = [&](float extent) {
        return static_cast<long long>(std::floor(extent / cell_)) + 1;
    };
    while (count(hi.x - lo.x) * count(hi.y - lo.y) > kMostCells) cell_ *= 2.0f;
    columns_ = static_cast<int>(count(hi.x - lo.x));
    rows_ = static_cast<int>(count(hi.y - lo.y));
    // Two passes: how many boxes each cell holds, then the boxes in cell order.
    cellStart_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    auto eachCell = [&](std::size_t b, auto&& f) {
        const glm::vec4& fp = footprints_[b];
        const CellRange r = cells({fp.x, fp.y}, {fp.z, fp.w});
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x)
                f(static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(x));
    };
    for (std::size_t b = 0; b < boxes_.size(); ++b)
        eachCell(b, [&](std::size_t c) { ++cellStart_[c + 1]; });
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellBoxes_.resize(cellStart_.back());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t b = 0; b < boxes_.size(); ++b)
        eachCell(b, [&](std::size_t c) { cellBoxes_[fill[c]++] = static_cast<std::uint32_t>(b); });
}

float CameraScenery::firstHit(const glm::vec3& from, const glm::vec3& to, float radius) const {
    if (cellStart_.empty()) return 1.0f;
    const glm::vec2 a(from.x, from.z), b(to.x, to.z);
    // A box grown by the radius along its own axes reaches further out on the ground than
    // the radius where it is turned: up to sqrt(3) times as far.
    const float grow = radius * 1.7321f;
    const glm::vec2 lo = glm::min(a, b) - grow, hi = glm::max(a, b) + grow;
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
        !std::isfinite(hi.y))
        return 1.0f;
    const glm::vec2 top = origin_ + glm::vec2(static_cast<float>(columns_) * cell_,
                                              static_cast<float>(rows_) * cell_);
    if (hi.x < origin_.x || hi.y < origin_.y || lo.x > top.x || lo.y > top.y) return 1.0f;
    float best = 1.0f;
    const CellRange r = cells(lo, hi);
    for (int z = r.z0; z <= r.z1; ++z)
        for (int x = r.x0; x <= r.x1; ++x) {
            const std::size_t c = static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_) +
                                  static_cast<std::size_t>(x);
            for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
                const std::uint32_t k = cellBoxes_[i];
                const glm::vec4& fp = footprints_[k];
                if (fp.z < lo.x || fp.x > hi.x || fp.w < lo.y || fp.y > hi.y) continue;
                const Box& box = boxes_[k];
                const glm::vec3 p(box.inverse * glm::vec4(from, 1.0f));
                const glm::vec3 q(box.inverse * glm::vec4(to, 1.0f));
                // The rod's radius, in the copy's own units along each of its axes.
                const glm::vec3 grow = radius / box.scale;
                best = std::min(best, segmentBoxEntry(p, q - p, box.lo - grow, box.hi + grow));
            }
        }
    return best;
}

}  // namespace fw
