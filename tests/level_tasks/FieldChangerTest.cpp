// SPDX-License-Identifier: GPL-3.0-or-later
// The field surface changers: crop patches counted, the progress bar, the thresholds of
// both modes and the closing view before the level ends.
#include <gtest/gtest.h>

#include "TaskFixture.hpp"

using namespace tasktest;

namespace {

// Drives a field changer by hand: a test builds a level, adds a trigger object carrying the
// changer, and sends it contacts with crop patches. Each counted patch turns its child 0 on and
// its child 1 off and adds 0.003 to the progress bar. At the level's threshold the win steps run
// at once, then a closing view, then complete. The changer finds its manager through the mode's
// running slot, which is shared between tests.
template <class Mode>
class Changer : public TaskFixture<Mode> {
  protected:
    using ChangerT = FieldChanger;
    fw::SceneObject* changerObject = nullptr;
    ChangerT* changer = nullptr;
    fw::SceneObject* cam = nullptr;

    // The changer is wired up before it joins the scene, so it never runs there without its
    // vehicle and camera. The references taken earlier stay good after the move, because only
    // ownership of the heap object passes to the scene. The camera starts hidden so that its
    // showing can be seen.
    void buildField(int level) {
        this->build(level);
        auto o = std::make_unique<fw::SceneObject>("Changer");
        o->setWorldPosition({0.0f, 0.0f, 500.0f});
        o->template add<fw::Collider>().isTrigger = true;
        auto& c = o->template add<ChangerT>(Mode::mode());
        auto& camObj = o->addChild(std::make_unique<fw::SceneObject>("cam"));
        camObj.setActive(false);
        c.vehicle = this->vehicle;
        c.closingCamera = &camObj;
        changer = &c;
        cam = &camObj;
        changerObject = &this->scene->addRoot(std::move(o));
        this->m->progressBar->setActive(true);  // shown by the task start of the level
    }
    // A patch as it stands before it is worked: child 0 off and child 1 on. A counted contact
    // reverses both, so either child tells whether the patch was taken.
    fw::SceneObject* patch(const std::string& tag = Mode::harvest) {
        fw::SceneObject* p = this->spawnPoint(tag, 2);
        p->child(0)->setActive(false);
        return p;
    }
    // The contact goes to the changer's own object, unlike enter(), which stands for the vehicle
    // reaching a point.
    void enterChanger(fw::SceneObject* p) {
        this->contact(fw::TriggerPhase::Enter, changerObject, p);
    }
    // Spawns a new patch for every contact and does not wait in between, so a test can reach the
    // threshold before it starts timing the closing view.
    void patches(int n) {
        for (int i = 0; i < n; ++i) enterChanger(patch());
    }
    // True only from the winning patch until the cover goes at 1.5 s, so it has to be asked right
    // after the contact. The kinematic body alone lasts longer.
    bool won() const {
        return this->body->isKinematic() && this->m->blackCover->activeSelf() &&
               !this->m->controls->activeSelf();
    }
};
using FarmingChanger = Changer<Farming>;
using WheatChanger = Changer<Wheat>;
using Modes = ::testing::Types<Farming, Wheat>;
TYPED_TEST_SUITE(Changer, Modes, ModeNames);

const modes::Mode* const F = &modes::farming;
const modes::Mode* const W = &modes::wheat;

// Stops one patch short, checks that nothing was won, then adds the last one. The bar is not full
// at a win: 219 patches give 0.657 and 135 give 0.405. Levels missing from the table have no
// threshold.
TYPED_TEST(Changer, WinsOnTheThresholdPatchOfItsLevel) {
    struct Row {
        const modes::Mode* mode;
        int level;
        int patch;              // the patch that wins
        bool hidesVehiclePart;  // the vehicle's child 0 goes with the win
    } const rows[] = {
        {F, 3, 219, false}, {F, 0, 219, false}, {F, 1, 219, false}, {F, 4, 219, false},
        {F, 2, 135, false}, {F, 5, 135, false}, {W, 0, 210, false}, {W, 5, 180, true},
        {W, 1, 219, false}, {W, 2, 219, false},
    };
    auto* t = this;
    for (const Row& row : rows) {
        if (row.mode != &TypeParam::mode()) continue;
        t->buildField(row.level);
        // Switched on first so that hiding it can be seen; only wheat level 5 takes it away with
        // the win.
        t->vehicle->child(0)->setActive(true);
        const std::string label = "level " + std::to_string(row.level);
        t->patches(row.patch - 1);
        EXPECT_FALSE(t->body->isKinematic()) << label;
        EXPECT_FALSE(t->m->blackCover->activeSelf()) << label;
        EXPECT_TRUE(t->m->controls->activeSelf()) << label;
        t->patches(1);
        EXPECT_TRUE(t->won()) << label << " on patch " << row.patch;
        EXPECT_EQ(t->changer->patches, row.patch) << label;
        EXPECT_NEAR(t->m->progressBarFill->fillAmount(), row.patch * 0.003, 1e-5) << label;
        EXPECT_LT(t->m->progressBarFill->fillAmount(), 1.0f) << label;
        EXPECT_TRUE(t->m->fieldObjects[1]->activeSelf()) << label;
        EXPECT_TRUE(t->m->fieldObjects[2]->activeSelf()) << label;
        EXPECT_EQ(t->vehicle->child(0)->activeSelf(), !row.hidesVehiclePart) << label;
    }
}

// The count starts from the scene's value of the field.
TEST_F(FarmingChanger, CountGoesOnFromTheScenesValue) {
    buildField(4);
    changer->patches = 200;
    patches(18);
    EXPECT_FALSE(won());
    patches(1);
    EXPECT_TRUE(won());
    EXPECT_NEAR(m->progressBarFill->fillAmount(), 0.657, 1e-5);
}

TEST_F(FarmingChanger, ClosingViewLastsFiveAndAHalfSecondsBeforeComplete) {
    buildField(3);
    // Wheat's closing view hides this object and shows number 5. Having it on here lets the checks
    // at the end tell whether a farming win ran those steps too.
    m->fieldObjects[0]->setActive(true);
    // These come before the timeline so that its zero is the winning patch. From there the view
    // opens at 1.5, closes at 5.5, and complete starts at 5.51 and ends 3 s later.
    patches(218);
    expectTimeline(
        "farming closing view", [&] { patches(1); },
        {
            {0.0, "won", [this] { return won(); }},
            {1.5, "black gone", [this] { return !m->blackCover->activeSelf(); }},
            {1.5, "driving camera off", [this] { return !drivingCamera->enabled(); }},
            {1.5, "field objects hidden",
             [this] {
                 return !m->fieldObjects[1]->activeSelf() && !m->fieldObjects[2]->activeSelf();
             }},
            {1.5, "cam shown", [this] { return cam->activeSelf(); }},
            {1.5, "Ui hidden", [this] { return !m->hud->activeSelf(); }},
            {1.5, "progress hidden", [this] { return !m->progressBar->activeSelf(); }},
            {5.5, "driving camera on", [this] { return drivingCamera->enabled(); }},
            {5.5, "cam hidden", [this] { return !cam->activeSelf(); }},
            {5.51, "complete started", [this] { return m->victoryBanner->activeSelf(); }},
            {8.51, "level completed", [this] { return m->completePanel->activeSelf(); }},
        });
    EXPECT_TRUE(m->fieldObjects[0]->activeSelf()) << "the wheat mode's steps are not run";
    EXPECT_FALSE(m->fieldObjects[5]->activeSelf());
    EXPECT_TRUE(body->isKinematic());
}

TEST_F(WheatChanger, ClosingViewSwapsTheFieldAtTheFirstThreeLevels) {
    for (int level : {0, 1, 2, 5}) {
        buildField(level);
        m->fieldObjects[0]->setActive(true);
        levelChild(3)->setActive(true);
        levelChild(4)->setActive(true);
        const bool swaps = level <= 2;
        // One patch short of the level's threshold: 210 at level 0, 180 at level 5 and 219 at
        // levels 1 and 2.
        patches(level == 0 ? 209 : level == 5 ? 179 : 218);
        const std::string label = "wheat level " + std::to_string(level);
        std::vector<Step> steps = {
            {1.5, "driving camera off", [this] { return !drivingCamera->enabled(); }},
            {1.5, "Farming_Object[0] hidden", [this] { return !m->fieldObjects[0]->activeSelf(); }},
            {1.5, "Farming_Object[5] shown", [this] { return m->fieldObjects[5]->activeSelf(); }},
            {1.5, "cam shown", [this] { return cam->activeSelf(); }},
            {5.5, "cam hidden", [this] { return !cam->activeSelf(); }},
            {5.51, "complete started", [this] { return m->victoryBanner->activeSelf(); }},
        };
        if (swaps) {
            // Added behind later steps although it is due at 1.5. Level 5 gets no such step; its
            // children 3 and 4 must still be on when the view has ended.
            steps.push_back({1.5, "field swapped", [this] {
                                 return !levelChild(3)->activeSelf() &&
                                        !levelChild(4)->activeSelf() && levelChild(5)->activeSelf();
                             }});
        }
        expectTimeline(
            label, [&] { patches(1); }, steps);
        if (!swaps) {
            EXPECT_TRUE(levelChild(3)->activeSelf() && levelChild(4)->activeSelf()) << label;
            EXPECT_FALSE(levelChild(5)->activeSelf()) << label;
        }
    }
}

// Level 6 has no threshold, so two contacts only count. The children are put back by hand between
// them, and the same object then counts a second time: the changer keeps no record of patches
// already worked, and the bar reads 0.006.
TEST_F(FarmingChanger, APatchThatComesBackIsCountedAndSwitchedAgain) {
    buildField(6);
    fw::SceneObject* p = patch();
    enterChanger(p);
    EXPECT_TRUE(p->child(0)->activeSelf());
    EXPECT_FALSE(p->child(1)->activeSelf());
    p->child(0)->setActive(false);
    p->child(1)->setActive(true);
    enterChanger(p);
    EXPECT_EQ(changer->patches, 2);
    EXPECT_TRUE(p->child(0)->activeSelf());
    EXPECT_FALSE(p->child(1)->activeSelf());
    EXPECT_NEAR(m->progressBarFill->fillAmount(), 0.006, 1e-6);
}

// At 333 patches the bar reads 0.999; the next would make 1.002 and is held at 1, where 20 more
// leave it. A full bar is no win by itself, and the 6 s wait goes past 5.51, when a closing view
// would have started complete.
TYPED_TEST(Changer, BarFillsUpWithoutAWinAtLevelsWithoutAThreshold) {
    const std::vector<std::pair<const modes::Mode*, std::vector<int>>> rows = {
        {F, {6, 7, 8, 9}}, {W, {3, 4, 6, 7, 8, 9}}};
    for (const auto& [mode, levels] : rows) {
        if (mode != &TypeParam::mode()) continue;
        for (int level : levels) {
            this->buildField(level);
            auto* m = this->m;
            this->patches(333);
            EXPECT_NEAR(m->progressBarFill->fillAmount(), 0.999, 1e-5) << "level " << level;
            this->patches(1);
            EXPECT_EQ(m->progressBarFill->fillAmount(), 1.0f) << "level " << level;
            this->patches(20);
            EXPECT_EQ(m->progressBarFill->fillAmount(), 1.0f) << "level " << level;
            EXPECT_FALSE(this->body->isKinematic()) << "level " << level;
            EXPECT_FALSE(m->blackCover->activeSelf()) << "level " << level;
            this->waitSeconds(6.0);
            EXPECT_FALSE(m->victoryBanner->activeSelf()) << "level " << level;
        }
    }
}

// Each patch past the threshold runs the win steps and a closing view of its own.
TEST_F(FarmingChanger, PatchesPastTheThresholdWinAgain) {
    buildField(2);
    patches(135);
    waitSeconds(1.6);
    // The cover must be gone first, or the check after the next patch would pass on the first
    // win's cover. Patch 136 puts it back for another 1.5 s, counted from its own contact.
    ASSERT_FALSE(m->blackCover->activeSelf());
    patches(1);
    EXPECT_TRUE(m->blackCover->activeSelf());
    frames(framesFor(1.5) - 1);
    EXPECT_TRUE(m->blackCover->activeSelf());
    frames(1);
    EXPECT_FALSE(m->blackCover->activeSelf());
}

TYPED_TEST(Changer, OtherTagsAreNotCounted) {
    const std::vector<std::pair<const modes::Mode*, std::vector<const char*>>> rows = {
        {F, {"Harvest_Wheat", "harvest", "Plough", "Player", "Untagged"}},
        {W, {"Harvest", "Harvest_wheat", "Plough_Wheat", "Player", "Untagged"}}};
    for (const auto& [mode, tags] : rows) {
        if (mode != &TypeParam::mode()) continue;
        // Both levels have a threshold, so counting works there and only the tag can be the reason
        // for an untouched patch. The tags include the other mode's and ones that differ only in
        // case.
        this->buildField(mode == F ? 3 : 0);
        for (const char* tag : tags) {
            fw::SceneObject* p = this->patch(tag);
            this->enterChanger(p);
            EXPECT_FALSE(p->child(0)->activeSelf()) << tag;
            EXPECT_TRUE(p->child(1)->activeSelf()) << tag;
        }
        EXPECT_EQ(this->changer->patches, 0);
        EXPECT_EQ(this->m->progressBarFill->fillAmount(), 0.0f);
    }
}

// A changer whose scene has no running level manager of its mode leaves everything alone.
TYPED_TEST(Changer, WithoutALevelManagerNothingHappens) {
    const modes::Mode& mode = TypeParam::mode();
    this->buildField(mode.slot == 0 ? 3 : 0);
    LevelHost::runningSlot(mode) = nullptr;
    fw::SceneObject* p = this->patch();
    this->enterChanger(p);
    EXPECT_EQ(this->changer->patches, 0);
    EXPECT_FALSE(p->child(0)->activeSelf());
    // The other mode's manager is none of its business.
    const modes::Mode& other = mode.slot == 0 ? modes::wheat : modes::farming;
    LevelHost::runningSlot(other) = this->m;
    this->enterChanger(this->patch());
    EXPECT_EQ(this->changer->patches, 0);
    LevelHost::runningSlot(other) = nullptr;
    // One short of the threshold, 219 at farming level 3 and 210 at wheat level 0, so that a
    // single patch wins once the manager is back in its slot.
    this->changer->patches = mode.slot == 0 ? 218 : 209;
    LevelHost::runningSlot(mode) = this->m;
    this->patches(1);
    ASSERT_TRUE(this->won());
    LevelHost::runningSlot(mode) = nullptr;  // gone during the closing view
    this->waitSeconds(7.0);
    EXPECT_FALSE(this->m->victoryBanner->activeSelf());
}

// A changer in the next scene must not reach the manager of a scene that has gone.
TEST_F(FarmingChanger, ManagerOfAnUnloadedSceneIsNotUsed) {
    buildField(3);
    auto next = std::make_unique<fw::Scene>();
    auto& o = next->addRoot(std::make_unique<fw::SceneObject>("Changer"));
    o.add<fw::Collider>().isTrigger = true;
    auto& c = o.add<FieldChanger>(modes::farming);
    c.vehicle = &o;
    c.closingCamera = &o;
    // One short of a win at level 3, so a changer that still reached the old manager would count
    // the patch and run the win steps on it.
    c.patches = 218;
    // Must be read before the move below, which leaves next empty. The fixture's own pointer would
    // otherwise keep naming the scene that is about to go.
    scene = next.get();
    fw::engine().setScene(std::move(next));  // the manager's scene is gone now
    EXPECT_EQ(Gameplay::running(modes::farming), nullptr);
    frames(1);
    fw::SceneObject* p = patch();
    contact(fw::TriggerPhase::Enter, &o, p);
    EXPECT_EQ(c.patches, 218);
    EXPECT_FALSE(p->child(0)->activeSelf());
    // The slot outlives the scene and the fixture, so it is left empty for the tests that follow.
    LevelHost::runningSlot(modes::farming) = nullptr;
}

}  // namespace
