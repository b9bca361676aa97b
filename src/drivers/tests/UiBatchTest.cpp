// SPDX-License-Identifier: GPL-3.0-or-later
// The interface's quads grouped into draw calls: the picture must stay the same, so quads
// that overlap keep their order, while disjoint quads of one kind come together.
#include <gtest/gtest.h>

#include <random>

#include "drivers/hud/UiRenderer.hpp"

namespace fw::drivers::test {
namespace {

// Checks batchRuns against hand-written run lists and against rules that hold for whatever
// grouping it returns, so random quads need no expected answer. Quads are built from position and
// size, turned here into corner coordinates, and a quad's index in its list identifies it
// throughout. expectSamePicture flattens the runs into one drawing order, inverts that into a
// position for each quad, and compares the positions of overlapping pairs.
UiQuadBox box(float x, float y, float w, float h, int mode) {
    return {x, y, x + w, y + h, mode};
}

// The quads' drawing order the runs give.
std::vector<std::size_t> flatten(const std::vector<std::vector<std::size_t>>& runs) {
    std::vector<std::size_t> order;
    for (const auto& r : runs) order.insert(order.end(), r.begin(), r.end());
    return order;
}

// Strict comparisons leave out shared edges: boxes spanning x 0 to 10 and 10 to 20 fail 10 < 10,
// so they may swap.
bool overlap(const UiQuadBox& a, const UiQuadBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Every quad once, one mode a run, and each overlapping pair in its first order.
void expectSamePicture(const std::vector<UiQuadBox>& quads,
                       const std::vector<std::vector<std::size_t>>& runs) {
    std::vector<std::size_t> order = flatten(runs);
    ASSERT_EQ(order.size(), quads.size());
    // Position of each quad in the drawing order; quads.size() is no valid position, so it marks a
    // quad not yet seen. With equal sizes, indices in range and no repeats, no quad can be
    // missing.
    std::vector<std::size_t> at(quads.size(), quads.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_LT(order[i], quads.size());
        ASSERT_EQ(at[order[i]], quads.size()) << "quad " << order[i] << " drawn twice";
        at[order[i]] = i;
    }
    for (const auto& r : runs) {
        ASSERT_FALSE(r.empty());
        for (std::size_t q : r) EXPECT_EQ(quads[q].mode, quads[r.front()].mode);
    }
    for (std::size_t a = 0; a < quads.size(); ++a) {
        for (std::size_t b = a + 1; b < quads.size(); ++b) {
            if (overlap(quads[a], quads[b])) {
                EXPECT_LT(at[a], at[b]) << "quads " << a << " and " << b << " swapped";
            }
        }
    }
}

TEST(UiBatch, OverlappingQuadsKeepTheirOrderDisjointOnesMerge) {
    struct Case {
        const char* what;
        std::vector<UiQuadBox> quads;
        std::vector<std::vector<std::size_t>> runs;
    };
    // In the earliest-run case, quad 2 overlaps quad 1 from 105 to 110, so it cannot go back to
    // run 0 and opens run 2; quads 3 and 4 overlap nothing and join runs 0 and 1.
    const std::vector<Case> cases = {
        {"a button's face, its text, the next face and text, apart",
         {box(0, 0, 100, 40, 7), box(10, 10, 80, 20, 8), box(0, 50, 100, 40, 7),
          box(10, 60, 80, 20, 8)},
         {{0, 2}, {1, 3}}},
        {"a face over text over a face: three calls, as drawn",
         {box(0, 0, 100, 40, 0), box(10, 10, 80, 20, 2), box(20, 15, 10, 10, 0)},
         {{0}, {1}, {2}}},
        {"a quad over one of its own run goes with it",
         {box(0, 0, 100, 40, 0), box(200, 0, 50, 50, 2), box(20, 10, 10, 10, 0)},
         {{0, 2}, {1}}},
        {"quads that only touch share no pixel",
         {box(0, 0, 10, 10, 0), box(10, 0, 10, 10, 2), box(20, 0, 10, 10, 0)},
         {{0, 2}, {1}}},
        {"a full-screen dimmer holds everything after it above",
         {box(0, 0, 50, 50, 0), box(0, 0, 1280, 720, 1), box(100, 100, 50, 50, 0)},
         {{0}, {1}, {2}}},
        {"a quad goes to the earliest run nothing blocks",
         {box(0, 0, 10, 10, 0), box(100, 0, 10, 10, 2), box(105, 5, 10, 10, 0),
          box(300, 0, 10, 10, 0), box(300, 300, 10, 10, 2)},
         {{0, 3}, {1, 4}, {2}}},
        {"nothing to draw", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto runs = batchRuns(c.quads);
        EXPECT_EQ(runs, c.runs);
        expectSamePicture(c.quads, runs);
    }
}

TEST(UiBatch, ManyRandomQuadsDrawTheSamePictureInFewerCalls) {
    // The fixed seed repeats the same quads in each run of a build, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0.0f, 1200.0f), size(2.0f, 120.0f);
    std::uniform_int_distribution<int> mode(0, 8);
    for (int round = 0; round < 20; ++round) {
        std::vector<UiQuadBox> quads;
        for (int i = 0; i < 300; ++i)
            quads.push_back(box(pos(rng), pos(rng) * 0.6f, size(rng), size(rng), mode(rng)));
        const auto runs = batchRuns(quads);
        expectSamePicture(quads, runs);
        // Calls needed if only neighbours of equal mode were merged: modes 7 7 8 7 give 3. Staying
        // below this takes joining quads that are not adjacent in the list.
        std::size_t alternations = 1;
        for (std::size_t i = 1; i < quads.size(); ++i)
            alternations += quads[i].mode != quads[i - 1].mode;
        EXPECT_LT(runs.size(), alternations);
    }
}

}  // namespace
}  // namespace fw::drivers::test
