// The shipped vehicle templates in the shipped gameplay scenes: each one drives off its
// start point under the car controller, and the chase camera follows it from behind; their
// working implements are solid.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestSupport.hpp"
#include "platform/kits/CameraClearance.hpp"
#include "play/Gameplay1.hpp"
#include "play/Gameplay2.hpp"
#include "state/LevelChoice.hpp"
#include "state/VehicleChoice.hpp"

namespace fw::test {
namespace {

class ShippedVehiclesTest : public GameFixture {
  protected:
    // Drives the spawned vehicle with the throttle down for three seconds.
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
        glm::vec3 fwd = vehicle->worldRotation() * glm::vec3(0, 0, 1);
        glm::vec3 want = vehicle->worldPosition() -
                         glm::normalize(glm::vec3(fwd.x, 0, fwd.z)) * chase->distance +
                         glm::vec3(0, chase->height, 0);
        // Behind at its distance; lower only where it dips under an arch it has just passed.
        const glm::vec3 at = drvCamera->worldPosition();
        EXPECT_NEAR(glm::distance(glm::vec2(at.x, at.z), glm::vec2(want.x, want.z)), 0.0f, 0.1f);
        EXPECT_LE(at.y, want.y + 0.01f);
        EXPECT_GE(at.y, want.y - kCameraDeepestDip);
    }
};

TEST_F(ShippedVehiclesTest, EveryFarmingVehicleDrivesOff) {
    for (int index = 0;; ++index) {
        fw::chosenFarmingLevel = 3;  // no cut-in: the player drives at once
        fw::chosenVehicle = index;
        loadScene("Gameplay");
        Gameplay1* m = Gameplay1::Instance;
        ASSERT_NE(m, nullptr);
        if (index >= static_cast<int>(m->Players.size())) break;
        SCOPED_TRACE(index);
        waitSeconds(3.1);
        driveOff(m->MyPlayer, m->DRV_Camera);
    }
}

TEST_F(ShippedVehiclesTest, EveryWheatVehicleDrivesOff) {
    for (int index = 0;; ++index) {
        fw::chosenWheatLevel = 0;
        fw::chosenVehicle = index;
        loadScene("Gameplay_Wheat");
        Gameplay2* m = Gameplay2::Instance;
        ASSERT_NE(m, nullptr);
        if (index >= static_cast<int>(m->Players.size())) break;
        SCOPED_TRACE(index);
        waitSeconds(3.1);
        driveOff(m->MyPlayer, m->DRV_Camera);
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
        fw::chosenFarmingLevel = 3;
        fw::chosenWheatLevel = 0;
        fw::chosenVehicle = 0;
        loadScene(c.scene);
        waitSeconds(3.1);
        SceneObject* vehicle = std::string(c.scene) == "Gameplay" ? Gameplay1::Instance->MyPlayer
                                                                  : Gameplay2::Instance->MyPlayer;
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
