// SPDX-License-Identifier: GPL-3.0-or-later
// What the scene loader checks of a level manager's levels: the per-level lists cover
// every level of levelPlans, and no plan names an entry the scene does not have.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "play/Gameplay.hpp"
#include "support/GameFixture.hpp"
#include "tasks/LevelPlan.hpp"

namespace {

// Two levels with everything they need: a start, a root and traffic each, two panels, two
// sceneries, a marker, a field object, a gate wing and five vehicles.
struct Levels {
    // Members are initialised in the order they are declared, so root has to stay first: the
    // references below point to objects that it owns.
    std::unique_ptr<fw::SceneObject> root = std::make_unique<fw::SceneObject>("Root");
    Gameplay& g = root->add<Gameplay>(modes::wheat);
    LevelPlan& first = root->addChild(std::make_unique<fw::SceneObject>("L0")).add<LevelPlan>();
    LevelPlan& second = root->addChild(std::make_unique<fw::SceneObject>("L1")).add<LevelPlan>();

    Levels() {
        // Two plans set the count that the per-level lists are measured against.
        g.plans = {&first, &second};
        fw::SceneObject& panels = root->addChild(std::make_unique<fw::SceneObject>("Panels"));
        for (int i = 0; i < 2; ++i) {
            panels.addChild(std::make_unique<fw::SceneObject>("P" + std::to_string(i)));
            // One object can fill every slot, because the cases turn on how many entries a list
            // has and not on which object they hold.
            g.startPoints.push_back(root.get());
            g.levelRoots.push_back(root.get());
            g.trafficOfLevel.emplace_back();
            g.sceneries.emplace_back();
        }
        g.instructionPanels = &panels;
        g.markers = {root.get()};
        g.fieldObjects = {root.get()};
        g.gateAnimators = {&root->add<fw::Animator>()};
        // Vehicles 0 to 4 exist, so a plan that plays vehicle 5 is the first one out of range.
        g.vehicles.resize(5);
        // The steps name the last valid entry of each list: 1 where there are two, 0 where there
        // is one. The next number up is already refused.
        first.setUp = {"scenery 1", "panel 1"};
        second.taskPoint = {"place 0", "show farm 0"};
        second.gate = {"enable gate 0"};
    }
    // Joins the answers of every check registered for the mode the manager was made with. A rule
    // with nothing to report adds an empty string, so an empty result means that all of them
    // passed.
    std::string problem() const {
        std::string all;
        for (const auto& rule : Gameplay::classInfo(modes::wheat).checks) all += rule(g);
        return all;
    }
};

class LevelChecks : public fw::test::GameFixture {};

TEST_F(LevelChecks, EveryEntryAPlanNamesIsInTheScene) {
    // The unspoilt set has to be silent first; otherwise a message found below might not come from
    // the spoiling.
    EXPECT_EQ(Levels().problem(), "");
    // Each case spoils one thing. Messages about a plan count levels from 1 but entries from 0, so
    // a bad step in second, which is levelPlans[1], is reported for level 2.
    struct Case {
        const char* what;
        std::function<void(Levels&)> spoil;
        std::string says;
    } const cases[] = {
        {"no levels", [](Levels& t) { t.g.plans.clear(); }, "levelPlans lists no level"},
        {"an empty plan", [](Levels& t) { t.g.plans[1] = nullptr; }, "levelPlans[1] is empty"},
        {"a start short", [](Levels& t) { t.g.startPoints.pop_back(); },
         "strtpos has 1 entries for the 2 levels of levelPlans"},
        {"a root short", [](Levels& t) { t.g.levelRoots.pop_back(); }, "Levels has 1 entries"},
        {"traffic short", [](Levels& t) { t.g.trafficOfLevel.pop_back(); }, "Traffic has 1"},
        {"a panel", [](Levels& t) { t.first.setUp.push_back("panel 2"); },
         "the plan of level 1 names entry 2 of the children of InstructionPannels, which has 2"},
        {"a scenery", [](Levels& t) { t.second.cutIn = {"scenery 2"}; },
         "level 2 names entry 2 of prefab_Lvl"},
        {"a marker", [](Levels& t) { t.second.finish = {"place 1"}; }, "entry 1 of dmmy_Pos"},
        {"a field object", [](Levels& t) { t.first.cropWon = {"hide farm 3"}; },
         "entry 3 of Farming_Object, which has 1"},
        {"a gate wing", [](Levels& t) { t.second.gate = {"enable gate 1"}; }, "entry 1 of Anim"},
        {"a vehicle", [](Levels& t) { t.first.vehicle = 5; },
         "the plan of level 1 plays vehicle 5, but Players has 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so that no damage carries over to the next.
        Levels t;
        c.spoil(t);
        // The expected text is only a part of the message, and other rules may add theirs to the
        // joined string, hence a search and no comparison.
        EXPECT_NE(t.problem().find(c.says), std::string::npos) << t.problem();
    }
}

}  // namespace
