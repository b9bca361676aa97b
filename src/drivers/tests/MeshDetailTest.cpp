// SPDX-License-Identifier: GPL-3.0-or-later
// Lower-detail levels: each markedly coarser than the one before, true to the full mesh's
// colours and facing, and picked only where their error stays under the tolerance on screen.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "app/AssetDir.hpp"
#include "drivers/render/MeshDetail.hpp"
#include "drivers/render/ModelLibrary.hpp"
#include "platform/scene/ModelFile.hpp"

namespace fw::drivers {
namespace {

using Key = std::tuple<float, float, float, float>;
Key colorKey(const glm::vec4& c) {
    return {c.r, c.g, c.b, c.a};
}

// Facing, colours and size of a level against its full mesh.
void expectTrueTo(const MeshData& full, const DetailLevel& level, const std::string& what) {
    std::set<Key> colors;
    for (const MeshVertex& v : full.vertices) colors.insert(colorKey(v.color));
    const glm::vec3 slack(level.error + 1e-4f);
    ASSERT_EQ(level.mesh.vertices.size() % 3, 0u) << what;
    for (std::size_t i = 0; i < level.mesh.vertices.size(); i += 3) {
        const MeshVertex& a = level.mesh.vertices[i];
        const MeshVertex& b = level.mesh.vertices[i + 1];
        const MeshVertex& c = level.mesh.vertices[i + 2];
        ASSERT_GT(glm::dot(glm::cross(b.pos - a.pos, c.pos - a.pos), a.normal), 0.0f)
            << what << " triangle " << i / 3;
        ASSERT_TRUE(a.color == b.color && b.color == c.color) << what << " triangle " << i / 3;
        ASSERT_TRUE(colors.count(colorKey(a.color))) << what << " triangle " << i / 3;
        for (const MeshVertex* v : {&a, &b, &c}) {
            ASSERT_TRUE(glm::all(glm::greaterThanEqual(v->pos, full.boundsMin - slack))) << what;
            ASSERT_TRUE(glm::all(glm::lessThanEqual(v->pos, full.boundsMax + slack))) << what;
        }
    }
}

TEST(MeshDetail, EveryModelPartsLevelsAreCoarserAndTrueToItsColoursAndFacing) {
    std::size_t tractorFull = 0, tractorCoarsest = 0;
    for (const auto& e : std::filesystem::directory_iterator(defaultAssetDir() / "models")) {
        if (e.path().extension() != ".glb") continue;
        const std::string name = e.path().stem().string();
        auto file = loadModelFile(e.path());
        for (const ModelPartMesh& part : modelMeshes(*file, name)) {
            const std::string what = name + "/" + part.mesh.name;
            const std::vector<DetailLevel> levels = lowerDetails(part.mesh);
            std::size_t before = part.mesh.vertices.size();
            float error = 0.0f;
            for (const DetailLevel& level : levels) {
                EXPECT_LE(level.mesh.vertices.size(), before * 4 / 5) << what;
                EXPECT_GT(level.error, error) << what;
                expectTrueTo(part.mesh, level, what);
                before = level.mesh.vertices.size();
                error = level.error;
            }
            if (what == "tractor_farm/tractor_farm" && !levels.empty()) {
                tractorFull = part.mesh.vertices.size();
                tractorCoarsest = levels.back().mesh.vertices.size();
            }
        }
    }
    // A tractor's body seen far off needs a small part of its triangles.
    ASSERT_GT(tractorFull, 0u);
    EXPECT_LT(tractorCoarsest, tractorFull / 5);
}

// A flat grid of 32 x 32 squares, its left half one colour and its right half another,
// gently rippled so that there is something to simplify away.
MeshData twoColourGrid() {
    MeshData m;
    const int n = 32;
    auto at = [&](int i, int j) {
        const float x = static_cast<float>(i) / n, z = static_cast<float>(j) / n;
        return glm::vec3(x, 0.002f * std::sin(x * 40.0f) * std::sin(z * 40.0f), z);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const glm::vec4 color = i < n / 2 ? glm::vec4(1, 0, 0, 0) : glm::vec4(0, 0, 1, 0);
            const glm::vec3 q[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
            for (int t : {0, 1, 2, 0, 2, 3}) {
                glm::vec3 nrm = glm::normalize(glm::cross(q[1] - q[0], q[2] - q[0]));
                m.vertices.push_back({q[t], nrm, glm::vec2(q[t].x, q[t].z), color});
            }
        }
    m.boundsMin = {0.0f, -0.002f, 0.0f};
    m.boundsMax = {1.0f, 0.002f, 1.0f};
    m.model = true;
    return m;
}

TEST(MeshDetail, ColoursStayApartAndTheirAreasKept) {
    const MeshData full = twoColourGrid();
    const std::vector<DetailLevel> levels = lowerDetails(full);
    ASSERT_FALSE(levels.empty());
    for (const DetailLevel& level : levels) {
        expectTrueTo(full, level, "grid");
        // Each half keeps its area: the seam between the colours neither opens nor moves.
        std::map<float, double> area;
        for (std::size_t i = 0; i < level.mesh.vertices.size(); i += 3) {
            const MeshVertex& a = level.mesh.vertices[i];
            area[a.color.r] +=
                0.5 * glm::length(glm::cross(level.mesh.vertices[i + 1].pos - a.pos,
                                             level.mesh.vertices[i + 2].pos - a.pos));
        }
        EXPECT_NEAR(area[1.0f], 0.5, 0.01);
        EXPECT_NEAR(area[0.0f], 0.5, 0.01);
    }
    EXPECT_LT(levels.back().mesh.vertices.size(), full.vertices.size() / 10);
}

TEST(MeshDetail, ASmallMeshHasNoLevels) {
    MeshData box = twoColourGrid();
    box.vertices.resize(40 * 3);
    EXPECT_TRUE(lowerDetails(box).empty());
    EXPECT_TRUE(lowerDetails(MeshData{}).empty());
}

TEST(MeshDetail, TheCoarsestLevelUnderTheToleranceIsPicked) {
    const std::vector<float> errors = {0.01f, 0.05f, 0.2f};
    struct Case {
        float scale, distance;
        int level;
    } cases[] = {
        {1.0f, 5.0f, -1},   // 0.01 m is 1.2 px at 5 m
        {1.0f, 20.0f, 0},   // 0.31 px
        {2.0f, 20.0f, -1},  // twice the size: 0.62 px
        {1.0f, 100.0f, 1},  // 0.05 m is 0.31 px, 0.2 m 1.2 px
        {1.0f, 400.0f, 2},  //
        {1.0f, 0.0f, -1},   // the camera inside its bounds
        {1.0f, -3.0f, -1},  //
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickDetail(errors, c.scale, c.distance, 623.0f, 0.4f), c.level)
            << "scale " << c.scale << " at " << c.distance << " m";
    EXPECT_EQ(pickDetail({}, 1.0f, 1000.0f, 623.0f, 0.4f), -1);
}

}  // namespace
}  // namespace fw::drivers
