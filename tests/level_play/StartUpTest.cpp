// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up step of the level managers, an early call of Levelss, and a vehicle
// template that lacks its task script.
#include "PlayWorld.hpp"
#include "level_tasks/ShippedPlans.hpp"
#include "state/DeviceTier.hpp"
#include "state/LevelChoice.hpp"
#include "state/VehicleChoice.hpp"

using namespace playtest;

namespace {

class StartUp : public PlayFixture {};

TEST_F(StartUp, StartUpStepOfBothModes) {
    for (Mode m : {Mode::Farming, Mode::Wheat}) {
        for (auto [tier, farClip] : {std::pair{0, 70.0f}, std::pair{1, 90.0f}, std::pair{2, 100.0f},
                                     std::pair{7, 120.0f}}) {
            SCOPED_TRACE(modeName(m) + " tier " + std::to_string(tier));
            // The banner and the clock are first put in the opposite state, so the checks below
            // can't pass on what the round before left behind.
            fw::AdService::instance().removeTopLeftBanner();
            fw::setTimeScale(0.0f);  // left at 0 by a pause before the scene was loaded
            View v = open(m, 9, tier);
            ASSERT_TRUE(v.g) << fw::engine().lastLoadError;
            EXPECT_EQ(fw::timeScale(), 1.0f);
            EXPECT_EQ(Gameplay::running(modeOf(m)), v.g);
            EXPECT_EQ(&v.g->mode(), &modeOf(m));
            // Tier 7 is no tier: the far plane stays as the scene has it.
            EXPECT_FLOAT_EQ(v.camera()->farClip, farClip);
            EXPECT_TRUE(v.loadingPanel()->activeSelf());
            EXPECT_EQ(v.levelLabel()->text, "10");
            EXPECT_TRUE(fw::process().screenNeverSleeps);
            EXPECT_TRUE(fw::AdService::instance().topLeftShown());
            EXPECT_TRUE(fw::engine().scheduler.hasInvoke(v.script(), "Levelss"));
        }
    }
}

// The gates and the attachments' moving parts stand still until a task enables them.
TEST_F(StartUp, AnimationsStartSwitchedOff) {
    for (Mode m : {Mode::Farming, Mode::Wheat}) {
        SCOPED_TRACE(modeName(m));
        View v = open(m, 0);
        // Gates belong to the scene and can be checked at once; the attachments come with the
        // vehicle, which exists only after set-up.
        const auto& gates = v.g->gateAnimators;
        for (auto* a : gates) EXPECT_FALSE(a->enabled());
        untilSetUp(v);
        const auto& parts = v.spawned()->get<Player>()->implementAnimators;
        for (auto* a : parts) EXPECT_FALSE(a->enabled());
    }
}

TEST_F(StartUp, LevelssCalledEarlySetsUpOnceAndDropsTheScheduledCall) {
    for (Mode m : {Mode::Farming, Mode::Wheat}) {
        SCOPED_TRACE(modeName(m));
        View v = open(m, 3);
        // 1 s into the 3 s delay, so the scheduled call is still pending when Levelss is called by
        // hand.
        waitSeconds(1.0);
        EXPECT_EQ(v.spawned(), nullptr);
        v.Levelss();
        ASSERT_NE(v.spawned(), nullptr);
        fw::SceneObject* first = v.spawned();
        EXPECT_FALSE(fw::engine().scheduler.hasInvoke(v.script(), "Levelss"));
        // Brings the total to 5 s, well past the 3 s at which the scheduled call was due. Had it
        // run and set the level up again, the counts below would show a second copy.
        waitSeconds(4.0);
        EXPECT_EQ(v.spawned(), first);
        EXPECT_EQ(instances(v.vehicles()[0]), 1);
        EXPECT_EQ(instances(v.sceneries()[1]), 1);
        EXPECT_EQ(instances(v.trafficOfLevel()[3]), 1);
        EXPECT_FALSE(v.loadingPanel()->activeSelf());
    }
}

TEST_F(StartUp, SetUpTakesTheFullThreeSecondsOfScaledTime) {
    View v = open(Mode::Wheat, 0);
    const double t = fw::gameTime();
    // The last frame before 3 s must still have no vehicle and the next one must have it, so a
    // delay that is wrong by a single frame fails.
    toFrameBefore(t + 3.0);
    EXPECT_EQ(v.spawned(), nullptr);
    frames(1);
    EXPECT_NE(v.spawned(), nullptr);
}

// A small farming scene built in code whose vehicle has no task script: the level is
// still set up, only no task script gets a manager.
TEST_F(StartUp, VehicleWithoutTaskScriptStillSpawns) {
    auto scene = std::make_unique<fw::Scene>();
    // The scene owns the template, and the returned handle keeps a plain pointer to it. Names must
    // differ: a second use of one would destroy the first object and leave its handle dangling.
    auto makeTemplate = [&](const std::string& name) {
        auto t = std::make_unique<fw::SceneObject>(name);
        fw::SceneObject* raw = t.get();
        scene->templates[name] = std::move(t);
        return fw::ObjectTemplate{raw};
    };
    auto child = [](fw::SceneObject& parent, const std::string& name, bool active) {
        auto& c = parent.addChild(std::make_unique<fw::SceneObject>(name));
        c.setActive(active);
        return &c;
    };
    fw::ObjectTemplate car = makeTemplate("Car");
    car.source->tag = "Player";
    // A car controller but no Player component, which is the case under test.
    car.source->add<fw::CarController>();
    fw::ObjectTemplate scenery0 = makeTemplate("Scenery0");
    fw::ObjectTemplate scenery1 = makeTemplate("Scenery1");
    fw::ObjectTemplate people = makeTemplate("People");

    auto root = std::make_unique<fw::SceneObject>("Root");
    auto& manager = root->add<Gameplay>(modes::farming);
    auto& cam = *child(*root, "Camera", true);
    cam.add<fw::Camera>();
    manager.drivingCam = &cam;
    manager.camera = cam.get<fw::Camera>();
    manager.loadingPanel = child(*root, "Loading", false);
    manager.instructionPanels = child(*root, "Panels", true);
    for (int i = 0; i < 10; ++i) {
        child(*manager.instructionPanels, "Panel" + std::to_string(i), false);
        auto* start = child(*root, "Start" + std::to_string(i), true);
        // x equals the level number, so the vehicle's position later tells which start point was
        // used: 3.0 for level 3.
        start->setLocalPosition({float(i), 0.0f, 5.0f});
        manager.startPoints.push_back(start);
        auto* level = child(*root, "Level" + std::to_string(i), false);
        for (int k = 0; k < 3; ++k) child(*level, "C" + std::to_string(k), false);
        manager.levelRoots.push_back(level);
        manager.trafficOfLevel.push_back(makeTemplate("Traffic" + std::to_string(i)));
    }
    // Takes the list of level roots, so it has to follow the loop that fills it.
    shipped::addPlans(manager, manager.levelRoots);
    manager.vehicles = {car};
    manager.sceneries = {scenery0, scenery1};
    manager.passersBy = people;
    // Moving the unique_ptr hands over ownership but leaves the object at its address, so manager
    // stays a valid reference for the checks below.
    scene->addRoot(std::move(root));
    // Level, tier and vehicle are set before the scene runs its first frame, as open() does it.
    // The vehicle has to be 0, because the list holds a single template.
    modes::farming.levelNo() = 3;
    fw::currentDeviceTier = 1;
    fw::chosenVehicle = 0;
    fw::engine().setScene(std::move(scene));
    frames(1);
    EXPECT_TRUE(manager.loadingPanel->activeSelf());
    waitSeconds(3.1);
    ASSERT_NE(manager.spawned, nullptr);
    EXPECT_EQ(manager.spawned->madeFrom(), car.source);
    EXPECT_NEAR(manager.spawned->worldPosition().x, 3.0f, 1e-4f);
    EXPECT_TRUE(manager.levelRoots[3]->activeSelf());
    // Farming level 3 has no cut-in, so its panel is up as soon as the level is set up.
    EXPECT_TRUE(manager.instructionPanels->child(3)->activeSelf());
    EXPECT_EQ(instances(scenery1), 1);
    EXPECT_EQ(instances(manager.trafficOfLevel[3]), 1);
    EXPECT_EQ(instances(people), 1);
    // This speed step reaches the car controller without the help of a task script.
    manager.three_speed();
    EXPECT_FLOAT_EQ(manager.spawned->get<fw::CarController>()->maxSpeed, 60.0f);
}

}  // namespace
