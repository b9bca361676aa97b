// SPDX-License-Identifier: GPL-3.0-or-later
// A model from a file as the window draws it: its tint slot, and its wheels and knuckles
// moved by the vehicle's speed and steering.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "drivers/render/ModelLibrary.hpp"
#include "support/GlbFixture.hpp"

namespace fw::drivers {
namespace {

std::vector<ModelPartMesh> vanParts() {
    const std::string bytes = fw::test::smallVehicle().bytes();
    auto m = parseModel(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "van");
    return modelMeshes(*m, "van");
}

std::size_t partNamed(const std::vector<ModelPartMesh>& parts, const std::string& name) {
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].mesh.name == "van/" + name) return i;
    ADD_FAILURE() << "no part " << name;
    return 0;
}

TEST(ModelMeshes, PaintSlotTakesTheSceneColourAndOtherPartsKeepTheirOwn) {
    const auto parts = vanParts();
    ASSERT_EQ(parts.size(), 4u);
    const MeshData& body = parts[0].mesh;
    ASSERT_EQ(body.vertices.size(), 6u);
    EXPECT_TRUE(body.model);
    EXPECT_FLOAT_EQ(body.vertices[0].color.a, 1.0f);  // paint_body, on the left (-x)
    EXPECT_LT(body.vertices[0].pos.x, 0.0f);
    EXPECT_NEAR(body.vertices[0].color.r, 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(body.vertices[3].color.a, 0.0f);  // no material: its own grey
    const MeshData& wheel = parts[partNamed(parts, "wheel_fl")].mesh;
    ASSERT_FALSE(wheel.vertices.empty());
    EXPECT_FLOAT_EQ(wheel.vertices[0].color.a, 0.0f);  // tyre
    // The knuckle is only a pivot.
    EXPECT_TRUE(parts[partNamed(parts, "steer_fl")].mesh.vertices.empty());
    EXPECT_NEAR(parts[partNamed(parts, "wheel_rl")].pose.radius, 0.4f, 1e-5f);
}

glm::vec3 at(const glm::mat4& m, glm::vec3 p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

TEST(ModelMeshes, WheelsRollForwardAndKnucklesSteerTowardsTheTurn) {
    const auto parts = vanParts();
    std::vector<PartPose> poses;
    for (const auto& p : parts) poses.push_back(p.pose);
    const std::size_t steer = partNamed(parts, "steer_fl"), front = partNamed(parts, "wheel_fl"),
                      rear = partNamed(parts, "wheel_rl");
    std::vector<float> angles;
    std::vector<glm::mat4> placed;
    const glm::mat4 world(1.0f);

    // A quarter turn of a 0.4 m wheel: the top of the tyre comes round to the front.
    const float quarter = 0.4f * 3.14159265f * 0.5f;
    poseParts(poses, world, quarter, 0.0f, angles, placed);
    const glm::vec3 hub = at(placed[rear], {0, 0, 0});
    const glm::vec3 top = at(placed[rear], {0, 0.4f, 0}) - hub;
    EXPECT_NEAR(top.z, 0.4f, 1e-4f);
    EXPECT_NEAR(top.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hub.x, -0.9f, 1e-5f);  // the left wheel stays on the left
    // The turn is kept: another quarter brings the top to the bottom.
    poseParts(poses, world, quarter, 0.0f, angles, placed);
    EXPECT_NEAR((at(placed[rear], {0, 0.4f, 0}) - hub).y, -0.4f, 1e-4f);
    // Backwards undoes it.
    poseParts(poses, world, -2.0f * quarter, 0.0f, angles, placed);
    EXPECT_NEAR((at(placed[rear], {0, 0.4f, 0}) - hub).y, 0.4f, 1e-4f);

    // Steering right (+) turns the front wheel's heading towards +x; the rear one keeps
    // straight; a rear knuckle turns the other way.
    struct Case {
        bool rearSteer;
        float angle;
        float sideways;  // sign of the steered wheel's heading in x
    };
    for (const Case& c :
         {Case{false, 0.3f, 1.0f}, Case{false, -0.3f, -1.0f}, Case{true, 0.3f, -1.0f}}) {
        std::vector<PartPose> p = poses;
        p[steer].rearSteer = c.rearSteer;
        std::vector<float> a;
        poseParts(p, world, 0.0f, c.angle, a, placed);
        const glm::vec3 heading = at(placed[front], {0, 0, 1}) - at(placed[front], {0, 0, 0});
        EXPECT_NEAR(heading.x, c.sideways * std::sin(0.3f), 1e-4f) << c.angle << c.rearSteer;
        const glm::vec3 still = at(placed[rear], {0, 0, 1}) - at(placed[rear], {0, 0, 0});
        EXPECT_NEAR(still.x, 0.0f, 1e-5f);
    }
    // The knuckle turns the wheel about its own pivot: the hub stays where it was.
    EXPECT_NEAR(at(placed[front], {0, 0, 0}).z, 1.2f, 1e-5f);
}

TEST(ModelMeshes, SteeringAngleFollowsTheTurningCircleAndWidensWithSpeed) {
    const float still = steeringAngle(1.0f, 0.0f, 2.4f, 4.8f, 25.0f);
    EXPECT_NEAR(still, std::atan(0.5f), 1e-5f);
    EXPECT_NEAR(steeringAngle(1.0f, 25.0f, 2.4f, 4.8f, 25.0f), std::atan(0.25f), 1e-5f);
    EXPECT_NEAR(steeringAngle(-3.0f, 0.0f, 2.4f, 4.8f, 25.0f), -still, 1e-5f);  // clamped
}

}  // namespace
}  // namespace fw::drivers
