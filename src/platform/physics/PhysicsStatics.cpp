// SPDX-License-Identifier: GPL-3.0-or-later
// Static colliders in their grid, kept up to date when their objects move, and the
// overlaps of each step: moving colliders against the statics near them and against
// each other.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Process.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/PhysicsWorldDetail.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw {

using namespace world_detail;

// Measures one static again, then brings its grid cells and its fixture up to date separately: a
// trigger that only moved needs the first and has no fixture to change.
void PhysicsWorld::updateStaticShape(std::uint32_t idx) {
    ColliderRec& r = colliders_[idx];
    bool wasTrigger = r.trigger;
    phys::Shape2 before = r.world;
    measureCollider(r);
    if (r.inGrid) {
        phys::StaticGrid::CellRange cells = grid_.rangeOf(r.box);
        if (cells.x0 != r.cells.x0 || cells.y0 != r.cells.y0 || cells.x1 != r.cells.x1 ||
            cells.y1 != r.cells.y1) {
            // Removal needs the old range, since that is where the index was inserted; r.cells is
            // overwritten only afterwards.
            grid_.remove(idx, r.cells);
            grid_.insert(idx, cells);
            r.cells = cells;
        }
        bool outside = !grid_.covers(r.box);
        if (outside != r.outside) {
            r.outside = outside;
            outside ? ++outside_ : --outside_;
            // Few strays are tolerated: with 40 statics the limit is 8 and the ninth asks for a
            // rebuild, with 800 it is 100. Only the flag is set here, as refreshStatics is still
            // looping.
            if (outside_ > std::max<std::size_t>(8, statics_.size() / 8)) gridDirty_ = true;
        }
    }
    if (r.trigger != wasTrigger || (!r.trigger && !sameShape(before, r.world))) {
        if (!r.trigger && !wasTrigger && r.fixture && sameSize(before, r.world)) {
            carryStatic(r);  // moved, not changed
            return;
        }
        dropFixture(r);
        // The body takes its new place before a fixture is made for it again.
        if (r.own) r.own->SetTransform(r.world.c, r.world.q.GetAngle());
        if (!r.trigger) makeFixture(r);
    }
}

void PhysicsWorld::rebuildGrid() {
    gridDirty_ = false;
    outside_ = 0;
    grid_.clear();
    // Without statics the grid stays cleared and is not reset.
    if (statics_.empty()) return;
    phys::Aabb area{};
    float sum = 0.0f;
    std::size_t n = 0;
    for (const StaticWatch& w : statics_) {
        const phys::Aabb& b = colliders_[w.idx].box;
        if (!nearby(b)) continue;  // a broken or far-off position: kept in a border cell
        if (n == 0) area = b;
        area.x0 = std::min(area.x0, b.x0), area.y0 = std::min(area.y0, b.y0);
        area.x1 = std::max(area.x1, b.x1), area.y1 = std::max(area.y1, b.y1);
        sum += std::max(b.x1 - b.x0, b.y1 - b.y0);
        ++n;
    }
    // Cells are twice the mean longer side: sides of 2, 4 and 6 give 2 * 12 / 3 = 8. If no box
    // counted, the size is 1 and the division by zero is avoided.
    float cell = n ? std::clamp(2.0f * sum / static_cast<float>(n), 1.0f, 64.0f) : 1.0f;
    area.x0 -= cell, area.y0 -= cell, area.x1 += cell, area.y1 += cell;
    grid_.reset(area, cell);
    // A second pass, because rangeOf depends on the area and cell size just set. Statics left out
    // of the area are inserted here too.
    for (const StaticWatch& w : statics_) {
        ColliderRec& r = colliders_[w.idx];
        r.cells = grid_.rangeOf(r.box);
        grid_.insert(w.idx, r.cells);
        r.inGrid = true;
        r.outside = !grid_.covers(r.box);
        if (r.outside) ++outside_;
    }
}

void PhysicsWorld::refreshStatics() {
    for (StaticWatch& w : statics_) {
        // colliderChanged sets the watched version to all ones, so a changed collider is measured
        // again even if its object has not moved.
        if (w.obj->transformVersion() == w.version) continue;
        updateStaticShape(w.idx);
        w.version = colliders_[w.idx].version;
    }
    // Once, after all shapes are measured, and before findPairs queries the grid.
    if (gridDirty_) rebuildGrid();
}

void PhysicsWorld::findPairs() {
    found_.clear();
    movers_.clear();
    moverTriggers_.clear();
    for (std::uint32_t idx : bodyOrder_) {
        const BodyRec& b = bodies_[idx];
        // A stale body was moved by hand and Box2D still holds its old place, so the pose is read
        // instead.
        const b2Transform xf =
            b.stale ? b2Transform(b.pose, b2Rot(b.poseAngle)) : b.body->GetTransform();
        for (std::uint32_t ci : b.colliders) {
            ColliderRec& r = colliders_[ci];
            r.world = phys::transformed(xf, r.local);
            r.box = r.world.bounds();
            movers_.push_back(ci);
            if (r.trigger) moverTriggers_.push_back(ci);
        }
    }
    // Moving colliders against the statics near them.
    for (std::uint32_t mi : movers_) {
        const ColliderRec& m = colliders_[mi];
        // Each mover gets a new stamp, so a static reported from several cells is tested once. A
        // repeat would put the same key in found_ twice and upset the merge in collectEvents.
        const std::uint32_t stamp = ++stamp_;
        grid_.query(m.box, [&](std::uint32_t si) {
            ColliderRec& s = colliders_[si];
            if (s.stamp == stamp) return;
            s.stamp = stamp;
            // Two solids make no trigger event.
            if (!m.trigger && !s.trigger) return;
            if (!m.box.overlaps(s.box) || !phys::overlap(m.world, s.world)) return;
            found_.push_back({pairKey(mi, si), std::min(mi, si), std::max(mi, si), false});
        });
    }
    // Moving triggers against the other moving colliders (not those of their own body).
    for (std::uint32_t ti : moverTriggers_) {
        const ColliderRec& t = colliders_[ti];
        for (std::uint32_t mi : movers_) {
            if (mi == ti) continue;
            const ColliderRec& m = colliders_[mi];
            if (m.body == t.body) continue;
            // With triggers 4 and 7 on different bodies, 4 finds 7, and when 7's turn comes, 4 is
            // skipped. Solid movers are not in the outer list, so they are never skipped here.
            if (m.trigger && mi < ti) continue;  // a pair of triggers is found once
            if (!t.box.overlaps(m.box) || !phys::overlap(t.world, m.world)) continue;
            found_.push_back({pairKey(ti, mi), std::min(ti, mi), std::max(ti, mi), false});
        }
    }
    // collectEvents walks this list side by side with pairs_ and needs ascending keys.
    std::sort(found_.begin(), found_.end(),
              [](const PairRec& x, const PairRec& y) { return x.key < y.key; });
}

}  // namespace fw
