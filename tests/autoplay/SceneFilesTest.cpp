// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped scene files: every one loads without a single validation error, and the two
// gameplay scenes hold what their scripts and the autopilot rely on, level by level (the
// loader checks kinds and references; these check the course of each level).
#include <algorithm>
#include <functional>
#include <set>

#include "app/AutopilotRoute.hpp"
#include "app/Boot.hpp"
#include "platform/core/Components.hpp"
#include "platform/kits/PathFollower.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/ui/Widgets.hpp"
#include "play/Gameplay.hpp"
#include "support/GameFixture.hpp"
#include "tasks/Checkpoint.hpp"
#include "tasks/FieldChanger.hpp"
#include "tasks/Horse.hpp"
#include "tasks/LevelPlan.hpp"
#include "tasks/Man.hpp"
#include "tasks/Player.hpp"

namespace {

namespace fs = std::filesystem;

fs::path sceneDir() {
    return fs::path(FW_ASSET_DIR) / "scenes";
}

class ShippedScenes : public fw::test::GameFixture {};

TEST_F(ShippedScenes, EveryFileOfTheSceneListLoadsWithoutAnError) {
    const auto list = fw::loadSceneList(sceneDir() / "scenes.yaml");
    // A short or empty list would let the loop below pass having loaded next to nothing.
    ASSERT_GE(list.size(), 8u);
    for (const auto& entry : list) {
        SCOPED_TRACE(entry.file.string());
        // A SceneError becomes a failure for that one entry and the loop goes on, so a single run
        // names each file that fails validation.
        try {
            auto scene = fw::loadSceneFile(entry.file);
            EXPECT_FALSE(scene->roots().empty());
        } catch (const fw::SceneError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// ---- the gameplay scenes ------------------------------------------------------------------

bool isUnder(const fw::SceneObject* o, const fw::SceneObject* root) {
    // The climb starts at the object itself, so a root counts as being under itself. A null object
    // skips the loop and gives false.
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Visits the object first and then its children, depth first, without looking at the active flag.
// The level roots are switched off in the file, and the checks below still have to see into them.
void walk(const fw::SceneObject& o, const std::function<void(const fw::SceneObject&)>& f) {
    f(o);
    for (auto& c : o.children()) walk(*c, f);
}

// Compares the whole tag, so "Coin" does not count "Coin_Wheat", and the root counts too if it
// carries the tag. Each comparison adds 0 or 1.
int countTagged(const fw::SceneObject& root, const std::string& tag) {
    int n = 0;
    walk(root, [&](const fw::SceneObject& o) { n += o.tag == tag; });
    return n;
}

// Gathers the components of type T from the root and everything below it. The dynamic_cast lets a
// class derived from T match as well, and an object with two of them is listed twice. The pointers
// are borrowed and last only as long as the scene.
template <class T>
std::vector<const T*> all(const fw::SceneObject& root) {
    std::vector<const T*> out;
    walk(root, [&](const fw::SceneObject& o) {
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
    });
    return out;
}

// What differs between the two gameplay scenes, in the scripts' own tables.
struct Mode {
    // The two constants below fill these fields by position, so the order here must match theirs.
    // Several neighbours share a type, and swapping two of those would still compile.
    const char* file;
    const char* coin;
    const char* wrongCoin;
    const char* crop;
    const char* wrongCrop;
    const char* taskStart;
    // Level numbers in this struct count from 0, as indices into levelRoots: {2, 135} speaks of
    // the third level.
    std::vector<std::pair<int, int>> thresholds;  // level number, crop patches to win
    // The levels that hold a task start, a finish and a gate. Each list is checked both ways, so a
    // level left out of it must have no such object.
    std::vector<int> taskStarts, finishes, gates;
    std::vector<int> markerLevels;   // dmmy_Pos[k] lies in this level
    std::vector<int> cutInSets;      // levels whose cut-in shows root child 0
    // These index a vehicle's attachments, not levels, and must stay below the assets minimum that
    // guards the lookup.
    std::vector<int> workingAssets;  // attachments with a surface changer
    // Lower bounds: a vehicle may carry more attachments or implement animators than this.
    std::size_t assets, anims;
};

// GoogleTest finds this overload by argument-dependent lookup and names the parameter by its scene
// file in messages; without it the struct would be printed as raw bytes.
void PrintTo(const Mode& m, std::ostream* os) {
    *os << m.file;
}

// Level number 2 is in the task starts, the finishes and the gates at once, and holds the first
// two markers.
const Mode kFarming{"gameplay_farming.yaml",
                    "Coin",
                    "Coin_Wheat",
                    "Harvest",
                    "Harvest_Wheat",
                    "Destroyeee",
                    {{2, 135}, {3, 219}, {4, 219}, {5, 135}},
                    {2, 3, 4, 5},
                    {0, 1, 2, 6, 7, 8, 9},
                    {2, 3},
                    {2, 2, 3, 4, 5},
                    {0, 1, 4, 8, 9},
                    {2, 3, 4, 6},
                    11,
                    7};
// The coin and crop tags are those of farming with right and wrong exchanged, so each scene is
// also checked for strays of the other mode. Here no level has both a task start and a finish;
// between them the two lists cover numbers 0 to 9.
const Mode kWheat{"gameplay_wheat.yaml",
                  "Coin_Wheat",
                  "Coin",
                  "Harvest_Wheat",
                  "Harvest",
                  "Destroyeee_Wheat",
                  {{0, 210}, {1, 219}, {2, 219}, {5, 180}},
                  {0, 1, 2, 5},
                  {3, 4, 6, 7, 8, 9},
                  {0, 1, 2},
                  {0, 1, 2, 3},
                  {2, 3, 7, 8},
                  {0, 1, 3},
                  8,
                  5};

class GameplayScene : public fw::test::GameFixture, public ::testing::WithParamInterface<Mode> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene_ = fw::loadSceneFile(sceneDir() / GetParam().file);
        // The guard keeps the first Gameplay met; later objects no longer change g_.
        scene_->forEachObject([&](fw::SceneObject& o) {
            if (!g_) g_ = o.get<Gameplay>();
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
        // g_ without checking it.
        ASSERT_TRUE(g_);
    }
    // The plain auto return type drops references, so the caller gets a copy of the member, not a
    // view into the script.
    template <class F>
    auto field(F f) const {
        return f(*g_);
    }
    // Each call returns a fresh vector, but the pointers in it lead to the scene's own objects. A
    // reference taken from *levels()[n] therefore outlives the temporary vector.
    std::vector<fw::SceneObject*> levels() const {
        return field([](auto& m) { return m.levelRoots; });
    }
    std::unique_ptr<fw::Scene> scene_;
    // Points into the scene that scene_ owns, so it is of use only while that scene lives.
    Gameplay* g_ = nullptr;
};

TEST_P(GameplayScene, EveryLevelHasARouteTheAutopilotCanDrive) {
    for (fw::SceneObject* root : levels()) {
        SCOPED_TRACE(root->path());
        // Comparing with an empty list, where a test for emptiness would do, makes a failure print
        // the route's problems.
        EXPECT_EQ(fw::checkRoute(*root), std::vector<std::string>{});
        EXPECT_FALSE(root->activeSelf()) << "only the level being played is switched on";
    }
}

TEST_P(GameplayScene, FieldsHoldEnoughCropForTheirThresholdAndAMargin) {
    const Mode& m = GetParam();
    for (auto [level, threshold] : m.thresholds) {
        SCOPED_TRACE("level number " + std::to_string(level));
        const fw::SceneObject& root = *levels()[level];
        const int patches = countTagged(root, m.crop);
        // The margin is a tenth, rounded down by integer division: a threshold of 135 asks for 135
        // + 13 = 148 patches, and 219 asks for 219 + 21 = 240.
        EXPECT_GE(patches, threshold + threshold / 10) << patches << " patches";
        walk(root, [&](const fw::SceneObject& o) {
            if (o.tag != m.crop) return;
            // Children 0 and 1 are dereferenced next, so this has to be fatal. It leaves only the
            // lambda, though: the walk carries on with the next patch.
            ASSERT_GE(o.childCount(), 2u) << o.path();
            EXPECT_FALSE(o.child(0)->activeSelf()) << o.path() << ": the worked look shows already";
            EXPECT_TRUE(o.child(1)->activeSelf()) << o.path();
            auto* c = o.get<fw::Collider>();
            ASSERT_TRUE(c && c->isTrigger) << o.path();
        });
    }
}

TEST_P(GameplayScene, EachLevelHasTheCoursePointsItsTaskTablesUse) {
    const Mode& m = GetParam();
    auto has = [](const std::vector<int>& v, int n) {
        return std::find(v.begin(), v.end(), n) != v.end();
    };
    // Plans and level roots are paired by index, so unequal lengths would make the loop read past
    // the shorter one.
    ASSERT_EQ(g_->plans.size(), levels().size());
    for (int n = 0; n < static_cast<int>(levels().size()); ++n) {
        SCOPED_TRACE("level number " + std::to_string(n));
        const fw::SceneObject& root = *levels()[n];
        // A point of the course that the level's plan does nothing with is a dead end.
        const LevelPlan& plan = *g_->plans[n];
        EXPECT_EQ(plan.object(), &root) << "each level's plan sits on its root";
        if (countTagged(root, m.taskStart) > 0) {
            EXPECT_FALSE(plan.taskPoint.empty());
        }
        if (countTagged(root, "Complete") > 0) {
            EXPECT_FALSE(plan.finish.empty());
        }
        if (countTagged(root, "Gate") > 0) {
            EXPECT_FALSE(plan.gate.empty());
        }
        EXPECT_GE(countTagged(root, "Fail"), 1) << "a failure zone a careless driver can reach";
        EXPECT_GE(countTagged(root, m.coin), 5) << "coins along the route";
        EXPECT_EQ(countTagged(root, m.wrongCoin), 0);
        EXPECT_EQ(countTagged(root, m.wrongCrop), 0);
        // Two truth values are compared, so a missing point and an unexpected one both fail.
        // Farming number 0 is not in taskStarts, and a single task start there would break the
        // test.
        EXPECT_EQ(countTagged(root, m.taskStart) >= 1, has(m.taskStarts, n));
        EXPECT_EQ(countTagged(root, "Complete") >= 1, has(m.finishes, n));
        EXPECT_EQ(countTagged(root, "Gate") >= 1, has(m.gates, n));
        EXPECT_FALSE(all<Checkpoint>(root).empty());
        // One horse or one man is enough; only a level with neither fails.
        EXPECT_FALSE(all<Horse>(root).empty() && all<Man>(root).empty());
        for (const Horse* h : all<Horse>(root)) {
            const fw::SceneObject& o = h->obj();
            EXPECT_TRUE(o.get<fw::Animator>() && o.get<fw::PathFollower>()) << o.path();
            EXPECT_TRUE(o.child(4) && o.child(4)->get<fw::Animator>()) << o.path();
        }
        for (const Man* w : all<Man>(root))
            EXPECT_TRUE(w->obj().get<fw::Animator>() && w->obj().get<fw::PathFollower>())
                << w->obj().path();
    }
    const auto markers = field([](auto& g) { return g.markers; });
    ASSERT_EQ(markers.size(), m.markerLevels.size());
    for (std::size_t k = 0; k < markers.size(); ++k)
        EXPECT_TRUE(isUnder(markers[k], levels()[m.markerLevels[k]])) << "dmmy_Pos[" << k << "]";
}

TEST_P(GameplayScene, CutInsHaveAMovingCameraBelowTheDrivingOne) {
    const Mode& m = GetParam();
    const int driving =
        field([](auto& g) { return g.drivingCam->template get<fw::Camera>()->depth; });
    // The camera and the motion may sit on different objects of the set. The camera's depth must
    // be strictly less than the driving camera's; an equal one does not count.
    auto moving = [&](const fw::SceneObject& set) {
        bool camera = false, motion = false;
        walk(set, [&](const fw::SceneObject& o) {
            if (auto* c = o.get<fw::Camera>()) camera = camera || c->depth < driving;
            if (auto* a = o.get<fw::Animator>()) motion = motion || !a->motion.empty();
        });
        return camera && motion;
    };
    for (int n : m.cutInSets) {
        const fw::SceneObject& set = *levels()[n]->child(0);
        EXPECT_TRUE(moving(set)) << set.path();
        EXPECT_FALSE(set.activeSelf()) << set.path();
    }
    // Modes are told apart by address, as there is one shared farming object to compare with.
    if (&g_->mode() == &modes::farming) {
        EXPECT_TRUE(moving(*g_->fieldObjects[4])) << "the cut-in of farming level 8";
        EXPECT_TRUE(moving(*levels()[0]->child(2))) << "the closing cut-in of farming level 1";
        EXPECT_TRUE(g_->fieldObjects[3]->activeSelf()) << "shown until the first cut-in ends";
    } else {
        EXPECT_TRUE(moving(*levels()[3]->child(1))) << "the closing cut-in of wheat level 4";
        const fw::Animator* lorry = levels()[3]->child(2)->get<fw::Animator>();
        ASSERT_NE(lorry, nullptr);
        EXPECT_FALSE(lorry->enabled()) << "it drives off only when the finish is reached";
        for (int n = 0; n < 3; ++n) {
            EXPECT_TRUE(levels()[n]->child(3)->activeSelf());
            EXPECT_TRUE(levels()[n]->child(4)->activeSelf());
            EXPECT_FALSE(levels()[n]->child(5)->activeSelf()) << "the finished field";
        }
    }
}

TEST_P(GameplayScene, EveryInstructionPanelTellsTheTaskAndHasAButtonThatClosesIt) {
    // The scene moves into the engine before buttons are pressed, which leaves scene_ empty. The
    // panels are then looked up again through the engine's scene.
    fw::engine().setScene(std::move(scene_));
    fw::SceneObject* panels = nullptr;
    fw::engine().scene()->forEachObject([&](fw::SceneObject& o) {
        if (auto* g = o.get<Gameplay>()) panels = g->instructionPanels;
    });
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(panels->childCount(), 10u);
    for (std::size_t n = 0; n < 10; ++n) {
        fw::SceneObject* p = panels->child(n);
        SCOPED_TRACE(p->path());
        std::vector<fw::TextLabel*> labels;
        p->getAllInChildren(labels);
        std::size_t longest = 0;
        // Only the longest label is judged, so a short title or button caption beside the
        // instruction does no harm.
        for (auto* l : labels) longest = std::max(longest, l->text.size());
        EXPECT_GT(longest, 30u) << "a sentence that says what to do";
        std::vector<fw::Button*> buttons;
        p->getAllInChildren(buttons);
        ASSERT_EQ(buttons.size(), 1u);
        // The panel is switched on first; were it already off, the last check would pass even if
        // the button did nothing.
        p->setActive(true);
        EXPECT_TRUE(buttons[0]->press());
        EXPECT_FALSE(p->activeSelf());
    }
}

TEST_P(GameplayScene, VehiclesCarryTheirTaskScriptHandlingAttachmentsAndChangers) {
    const Mode& m = GetParam();
    const auto players = field([](auto& g) { return g.vehicles; });
    ASSERT_EQ(players.size(), 5u) << "one for each vehicle of the showroom";
    std::set<float> handling;
    for (const fw::ObjectTemplate& t : players) {
        const fw::SceneObject& v = *t.source;
        SCOPED_TRACE(v.name);
        EXPECT_EQ(v.tag, "Player");
        auto* car = v.get<fw::CarController>();
        ASSERT_NE(car, nullptr);
        auto* body = v.get<fw::RigidBody>();
        ASSERT_NE(body, nullptr);
        // Folds power to weight and turning radius into one number. With a force of 4000, a mass
        // of 1000 and a radius of 6 it is 4 + 6000 = 6004. The set keeps equal sums once, so two
        // vehicles that handle alike leave fewer than five entries at the end.
        handling.insert(car->engineForce / body->mass + car->turningRadius * 1000.0f);
        auto* hull = v.get<fw::Collider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_FALSE(hull->isTrigger);
        std::vector<fw::SceneObject*> assets;
        std::vector<fw::Animator*> anim;
        fw::SceneObject* end = nullptr;
        // Without a Player the lists stay empty and end stays null, and the size check below stops
        // the test before they are used.
        if (auto* p = v.get<Player>()) {
            assets = p->attachments, anim = p->implementAnimators, end = p->finishCamera;
            EXPECT_EQ(&p->mode(), &g_->mode());
        }
        // Guards the indexing by workingAssets further down: farming reaches index 6 and needs 11
        // attachments, wheat reaches 3 and needs 8.
        ASSERT_GE(assets.size(), m.assets);
        ASSERT_GE(anim.size(), m.anims);
        for (auto* a : assets) {
            EXPECT_TRUE(isUnder(a, &v)) << a->path();
            EXPECT_FALSE(a->activeSelf()) << a->path() << ": a level shows its own";
            // One renderer anywhere under the attachment will do; with none, switching it on would
            // show nothing.
            bool visible = false;
            walk(*a, [&](const fw::SceneObject& o) { visible = visible || o.get<fw::Renderer>(); });
            EXPECT_TRUE(visible) << a->path();
        }
        for (auto* a : anim) EXPECT_FALSE(a->enabled()) << a->object()->path();
        ASSERT_TRUE(end && end->get<fw::Camera>() && !end->activeSelf());
        for (int k : m.workingAssets) {
            std::vector<const fw::Behaviour*> changers;
            for (auto* c : all<FieldChanger>(*assets[k])) changers.push_back(c);
            ASSERT_EQ(changers.size(), 1u) << assets[k]->path();
            const fw::SceneObject& o = changers[0]->obj();
            auto* trigger = o.get<fw::Collider>();
            ASSERT_TRUE(trigger && trigger->isTrigger) << o.path();
            // The two are the changer itself and its trigger collider.
            EXPECT_EQ(o.components().size(), 2u) << "no other collider may count the same patch";
            fw::SceneObject* players = nullptr;
            fw::SceneObject* cam = nullptr;
            if (auto* c = o.get<FieldChanger>()) players = c->vehicle, cam = c->closingCamera;
            // The changer must refer to the vehicle that carries it, not to another of the five.
            EXPECT_EQ(players, &v);
            ASSERT_TRUE(cam && isUnder(cam, &v) && cam->get<fw::Camera>());
        }
    }
    EXPECT_EQ(handling.size(), 5u) << "each vehicle handles in its own way";
}

INSTANTIATE_TEST_SUITE_P(Shipped, GameplayScene, ::testing::Values(kFarming, kWheat),
                         [](const auto& info) {
                             // This compares pointers, not text. It works because the parameters
                             // are copies of the two constants and carry the same file pointer.
                             return info.param.file == kFarming.file ? "farming" : "wheat";
                         });

}  // namespace
