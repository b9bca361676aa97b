// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped vehicle templates in the shipped gameplay scenes: each one drives off its
// start point under the car controller, and the chase camera follows it from behind; their
// working implements are solid.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestSupport.hpp"
#include "state/VehicleChoice.hpp"
#include "platform/kits/CameraClearance.hpp"
#include "play/Gameplay.hpp"
#include "state/LevelChoice.hpp"

namespace fw::test {
namespace {

class ShippedVehiclesTest : public GameFixture {
  protected:
    // Drives the spawned vehicle with the throttle down for three seconds; the chase camera
    // then follows from behind, about its distance away and at its height (lower only where
    // it dips under an arch it has just passed).
    void driveOff(SceneObject* vehicle, SceneObject* drvCamera) {
        ASSERT_NE(vehicle, nullptr);
        auto* car = vehicle->get<CarController>();
        ASSERT_NE(car, nullptr);
        glm::vec3 start = vehicle->worldPosition();
        glm::vec3 ahead = vehicle->worldRotation() * glm::vec3(0, 0, 1);
        for (int i = 0; i < 180; ++i) {
            car->throttle = 1.0f;
            car->steer = 0.0f;
            step();
        }
        EXPECT_GT(car->speed(), 10.0f);
        EXPECT_GT(glm::dot(vehicle->worldPosition() - start, ahead), 5.0f);
        auto* chase = drvCamera->get<ChaseCamera>();
        ASSERT_NE(chase, nullptr);
        const glm::vec3 car3 = vehicle->worldPosition();
        const glm::vec3 cam3 = drvCamera->worldPosition();
        const glm::vec3 fwd3 = vehicle->worldRotation() * glm::vec3(0, 0, 1);
        const glm::vec2 fwd = glm::normalize(glm::vec2(fwd3.x, fwd3.z));
        const glm::vec2 back = glm::vec2(cam3.x, cam3.z) - glm::vec2(car3.x, car3.z);
        EXPECT_LT(glm::dot(glm::normalize(back), fwd), -0.99f) << "the camera is behind the car";
        EXPECT_NEAR(glm::length(back), chase->distance, 0.25f);
        EXPECT_LE(cam3.y - car3.y, chase->height + 0.05f);
        EXPECT_GE(cam3.y - car3.y, chase->height - kCameraDeepestDip - 0.05f);
    }
};

TEST_F(ShippedVehiclesTest, EveryVehicleOfEachModeDrivesOff) {
    // Levels without a cut-in: the player drives at once.
    for (auto [mode, level] : {std::pair{&modes::farming, 3}, std::pair{&modes::wheat, 0}})
        for (int index = 0;; ++index) {
            mode->levelNo() = level;
            fw::chosenVehicle = index;
            loadScene(mode->gameplayScene);
            Gameplay* m = Gameplay::running(*mode);
            ASSERT_NE(m, nullptr);
            if (index >= static_cast<int>(m->vehicles.size())) break;
            SCOPED_TRACE(std::string(mode->name) + " vehicle " + std::to_string(index));
            waitSeconds(3.1);
            driveOff(m->spawned, m->chaseRig);
        }
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// The working implements are solid: shown on their hitch they join the vehicle's solid
// footprint, so that they meet a fence instead of passing through it.
TEST_F(ShippedVehiclesTest, AWorkingImplementOnItsHitchIsPartOfTheSolidVehicle) {
    struct Case {
        const char* scene;
        const char* attachment;
    } const cases[] = {
        {"Gameplay", "Attach/Plough"},       {"Gameplay", "Attach/Harrow"},
        {"Gameplay", "Attach/Seeder"},       {"Gameplay_Wheat", "Attach/Plough"},
        {"Gameplay_Wheat", "Attach/Seeder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.attachment);
        modes::farming.levelNo() = 3;
        modes::wheat.levelNo() = 0;
        fw::chosenVehicle = 0;
        loadScene(c.scene);
        waitSeconds(3.1);
        SceneObject* vehicle = std::string(c.scene) == "Gameplay"
                                   ? Gameplay::running(modes::farming)->spawned
                                   : Gameplay::running(modes::wheat)->spawned;
        ASSERT_NE(vehicle, nullptr);
        SceneObject* tool = vehicle->find(c.attachment);
        ASSERT_NE(tool, nullptr);
        const RigidBody* rb = vehicle->get<RigidBody>();
        ASSERT_NE(rb, nullptr);
        // Everything off the hitches first (a level shows its own implement from the start).
        SceneObject* attach = vehicle->find("Attach");
        ASSERT_NE(attach, nullptr);
        for (std::size_t i = 0; i < attach->childCount(); ++i) attach->child(i)->setActive(false);
        step(2);
        const glm::vec2 bare = world().solidHalfExtents(*rb, glm::vec2(0.0f));
        tool->setActive(true);
        step(2);
        const glm::vec2 with = world().solidHalfExtents(*rb, glm::vec2(0.0f));
        EXPECT_GT(with.y, bare.y + 0.5f) << "the implement reaches behind the vehicle's hull";
    }
}

}  // namespace
}  // namespace fw::test
