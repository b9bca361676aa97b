// SPDX-License-Identifier: GPL-3.0-or-later
// The grid over the static colliders takes any float a scene can hold (NaN, infinities,
// positions far beyond the map) without leaving its cells: such colliders land in its
// border cells, and the world keeps pairing the ordinary ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PhysicsTestSupport.hpp"
#include "platform/physics/StaticGrid.hpp"

namespace fw::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMaxFloat = std::numeric_limits<float>::max();
const float kNaN = std::nanf("");

// A 20 m square from -10 to 10 in cells of 2 m: ten a side.
phys::StaticGrid tenByTen() {
    phys::StaticGrid g;
    g.reset({-10.0f, -10.0f, 10.0f, 10.0f}, 2.0f);
    return g;
}

std::vector<std::uint32_t> found(const phys::StaticGrid& g, const phys::Aabb& box) {
    std::vector<std::uint32_t> ids;
    g.query(box, [&](std::uint32_t id) { ids.push_back(id); });
    return ids;
}

TEST(StaticGrid, AnyCoordinateMapsToACellOfTheGrid) {
    struct Case {
        float v;
        int cell;
    };
    const Case cases[] = {
        {0.0f, 5},      {5.0f, 7},       {-5.0f, 2},  {9.99f, 9},   {-10.0f, 0},
        {10.0f, 9},     {11.0f, 9},      {-11.0f, 0}, {1e11f, 9},   {-1e11f, 0},
        {kMaxFloat, 9}, {-kMaxFloat, 0}, {kInf, 9},   {-kInf, 0},   {kNaN, 0},
        {3e9f, 9},      {-3e9f, 0},      {2.2e9f, 9}, {-2.2e9f, 0}, {1e-30f, 5},
    };
    const phys::StaticGrid g = tenByTen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        phys::StaticGrid::CellRange r = g.rangeOf({c.v, c.v, c.v, c.v});
        EXPECT_EQ(r.x0, c.cell);
        EXPECT_EQ(r.y0, c.cell);
        EXPECT_EQ(r.x1, c.cell);
        EXPECT_EQ(r.y1, c.cell);
    }
}

TEST(StaticGrid, ABoxFromOneExtremeToTheOtherSpansTheGridAndIsFoundAndRemoved) {
    struct Case {
        phys::Aabb box;
        phys::StaticGrid::CellRange cells;
    };
    const Case cases[] = {
        {{-kInf, -kInf, kInf, kInf}, {0, 0, 9, 9}},
        {{-1e11f, 0.0f, 1e11f, 1.0f}, {0, 5, 9, 5}},
        {{kNaN, kNaN, 1e11f, 1e11f}, {0, 0, 9, 9}},
        {{1e11f, 1e11f, kInf, kInf}, {9, 9, 9, 9}},
        {{-kMaxFloat, 3.0f, -1e11f, 3.5f}, {0, 6, 0, 6}},
    };
    phys::StaticGrid g = tenByTen();
    std::uint32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        phys::StaticGrid::CellRange r = g.rangeOf(c.box);
        EXPECT_EQ(r.x0, c.cells.x0);
        EXPECT_EQ(r.y0, c.cells.y0);
        EXPECT_EQ(r.x1, c.cells.x1);
        EXPECT_EQ(r.y1, c.cells.y1);
        g.insert(id, r);
        std::vector<std::uint32_t> ids = found(g, c.box);
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end());
        g.remove(id, r);
        ids = found(g, c.box);
        EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end());
        ++id;
    }
}

TEST(StaticGrid, AnAreaThatIsNoFiniteBoxStillGivesAUsableGrid) {
    const phys::Aabb areas[] = {
        {-kInf, -kInf, kInf, kInf},
        {kNaN, 0.0f, 10.0f, 10.0f},
        {-kMaxFloat, -kMaxFloat, kMaxFloat, kMaxFloat},  // its width is no float
        {-1e11f, -1e11f, 1e11f, 1e11f},
    };
    for (const phys::Aabb& area : areas) {
        for (float cell : {2.0f, kNaN, kInf, -1.0f}) {
            phys::StaticGrid g;
            g.reset(area, cell);
            ASSERT_TRUE(g.built());
            const phys::Aabb box{0.0f, 0.0f, 1.0f, 1.0f};
            g.insert(7, g.rangeOf(box));
            std::vector<std::uint32_t> ids = found(g, box);
            EXPECT_EQ(ids, std::vector<std::uint32_t>{7});
        }
    }
}

class StaticGridWorld : public GameFixture {};

// Colliders a damaged or fuzzed scene may place far beyond the map: the world builds its
// grid over them, moves them about, and still meets the ordinary gate in the middle.
TEST_F(StaticGridWorld, CollidersFarBeyondTheMapLeaveTheGridWhole) {
    auto mover = object("Mover", {0, 0, -3.05f});
    RigidBody& rb = body(*mover, 100.0f);
    rb.velocity = {0, 0, 6.0f};
    box(*mover, {1, 1, 1}, false);
    auto gate = object("Gate");
    box(*gate, {2, 1, 2}, true);
    auto& gateLog = gate->add<TriggerLog>();
    auto far = object("Far");
    std::vector<SceneObject*> farOnes;
    const glm::vec3 places[] = {{1e11f, 0, 0},      {0, 0, 1e11f},  {-1e11f, 0, -1e11f},
                                {3e38f, 0, -3e38f}, {kInf, 0, 0},   {0, 0, -kInf},
                                {kNaN, 0, kNaN},    {2.5e9f, 0, 0}, {0, 0, -2.5e9f}};
    for (const glm::vec3& p : places) {
        auto o = object("Static", p);
        box(*o, {2, 1, 2}, true);
        farOnes.push_back(o.get());
        far->addChild(std::move(o));
    }
    install(roots(std::move(mover), std::move(gate), std::move(far)));
    step(10);
    // Moved after the grid was laid: updated in place, and again far off.
    for (SceneObject* o : farOnes) o->setLocalPosition({-1e11f, 0, 1e11f});
    step(10);
    farOnes.front()->setLocalPosition({0, 0, 40.0f});  // back within the map
    step(40);
    EXPECT_EQ(gateLog.enters(), 1);
    EXPECT_EQ(gateLog.exits(), 1);
    EXPECT_EQ(world().colliderCount(), 2u + std::size(places));
}

}  // namespace
}  // namespace fw::test
