// SPDX-License-Identifier: GPL-3.0-or-later
// The player's car the game hears is kept between frames and looked for again when the
// tree changes shape: each change a frame can bring (the showroom's swap of vehicles, a
// vehicle switched off, another scene) is tried between two look-ups.
#include <gtest/gtest.h>

#include "platform/core/Scene.hpp"
#include "platform/kits/PlayerCar.hpp"
#include "platform/kits/VehicleKit.hpp"

namespace fw {
namespace {

// A root holding vehicles, as the gameplay and showroom scenes hang them under one object.
struct Yard {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    SceneObject* holder = nullptr;
    Yard() {
        holder = &scene->addRoot(std::make_unique<SceneObject>("Vehicles"));
        scene->activate();
    }
    ~Yard() { scene->unload(); }
    CarController& vehicle(const char* name, const char* tag, SceneObject* under = nullptr) {
        auto o = std::make_unique<SceneObject>(name);
        o->tag = tag;
        auto& car = o->add<CarController>();
        (under ? under : holder)->addChild(std::move(o));
        return car;
    }
};

TEST(PlayerCar, FollowsSwapsSwitchesAndScenes) {
    PlayerCar find;
    EXPECT_EQ(find.find(nullptr), nullptr);
    Yard yard;
    EXPECT_EQ(find.find(yard.scene.get()), nullptr);
    CarController& traffic = yard.vehicle("Van", "Untagged");
    EXPECT_EQ(find.find(yard.scene.get()), nullptr);  // a car, but not the player's
    CarController& first = yard.vehicle("Tractor", "Player");
    EXPECT_EQ(find.find(yard.scene.get()), &first);

    // The showroom shows the next vehicle: the old one goes, a new one comes.
    yard.scene->destroy(*first.object());
    EXPECT_EQ(find.find(yard.scene.get()), nullptr);
    CarController& second = yard.vehicle("Harvester", "Player");
    EXPECT_EQ(find.find(yard.scene.get()), &second);

    // Two player vehicles, one switched off: the live one, by itself or by its parent.
    SceneObject& spare = yard.holder->addChild(std::make_unique<SceneObject>("Spare"));
    CarController& inSpare = yard.vehicle("Old", "Player", &spare);
    EXPECT_EQ(find.find(yard.scene.get()), &second);  // the first in the tree
    second.object()->setActive(false);
    EXPECT_EQ(find.find(yard.scene.get()), &inSpare);
    spare.setActive(false);
    EXPECT_EQ(find.find(yard.scene.get()), nullptr);
    second.object()->setActive(true);
    EXPECT_EQ(find.find(yard.scene.get()), &second);

    // A tag written after the car joined.
    second.object()->tag = "Untagged";
    traffic.object()->tag = "Player";
    EXPECT_EQ(find.find(yard.scene.get()), &traffic);

    // Another scene: only its cars.
    Yard other;
    EXPECT_EQ(find.find(other.scene.get()), nullptr);
    CarController& there = other.vehicle("Pickup", "Player");
    EXPECT_EQ(find.find(other.scene.get()), &there);
    EXPECT_EQ(find.find(yard.scene.get()), &traffic);
}

}  // namespace
}  // namespace fw
