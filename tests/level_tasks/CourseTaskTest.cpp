// SPDX-License-Identifier: GPL-3.0-or-later
// The vehicle's reactions to the points of its course in both modes: task starts,
// finishes, gates, coins and failure zones, step by step on the game clock. One table of
// rows holds the levels of both modes; each mode's run takes its own rows.
#include <gtest/gtest.h>

#include "TaskFixture.hpp"
#include "platform/store/SavedPrefs.hpp"

using namespace tasktest;

namespace {

// Runs one contact per table row against a freshly built scene: a test builds the level, spawns a
// point with the row's tag, lets the vehicle enter it and checks a list of timed steps, counted
// from the contact. The small step builders make those lists, and rows() joins them to levels and
// tags. The checks run after the lists are made, so they look up scene objects through the fixture
// instead of holding them from the start.
template <class Mode>
class CourseTasks : public TaskFixture<Mode> {
  public:
    // One contact and what must follow it. The mode is held by address and compared by address, so
    // it must point to one of the two global mode objects. endsLevel is compared with the complete
    // panel 5 s after the last step, so it must be false for a finish point that only moves the
    // vehicle on.
    struct Row {
        const modes::Mode* mode;
        int level;
        std::string tag;
        bool endsLevel;
        std::function<void()> prepare;  // scene state the step list starts from
        std::function<std::vector<Step>(fw::SceneObject* point)> steps;
    };

    // The index is copied into the check while the animator is looked up when the check runs. The
    // same holds for the other builders that capture this: they may be made before the scene they
    // ask about exists.
    Step anim(double at, int i) {
        return {at, "Anim[" + std::to_string(i) + "] on",
                [this, i] { return this->anims[i]->enabled(); }};
    }
    Step gate(int i) {
        return {0.0, "gate Anim[" + std::to_string(i) + "] on",
                [this, i] { return this->m->gateAnimators[i]->enabled(); }};
    }
    // Drag is the brake in these tests: 10 holds the vehicle and 0 lets it go. The comparison can
    // be exact because both are assigned values, not results of a calculation.
    Step released(double at) {
        return {at, "released", [this] { return this->body->drag == 0.0f; }};
    }
    Step fadedIn(double at) {
        return {at, "faded in", [this] { return !this->m->blackCover->activeSelf(); }};
    }
    Step progress(double at) {
        return {at, "progress shown", [this] { return this->m->progressBar->activeSelf(); }};
    }
    Step placed(double at, int marker) {
        return {at, "placed at dmmy_Pos[" + std::to_string(marker) + "]",
                [this, marker] { return this->placedAt(marker); }};
    }
    // Takes a getter instead of a pointer. rows() runs before the first level is built, so an
    // object fetched there would not belong to the scene under test; the getter fetches it at the
    // moment of the check.
    static Step shown(double at, const std::string& what, std::function<fw::SceneObject*()> o) {
        return {at, what + " shown", [o] { return o()->activeSelf(); }};
    }
    static Step off(double at, const std::string& what, std::function<fw::SceneObject*()> o) {
        return {at, what + " hidden", [o] { return !o()->activeSelf(); }};
    }
    // Hidden means switched off but still existing, which tells a task start from a finish that
    // destroys its point. A plain pointer is enough here because the steps are made after the
    // point is spawned.
    static Step hidden(double at, fw::SceneObject* p) {
        return {at, "point hidden", [p] { return !p->activeSelf() && !p->destroyed(); }};
    }
    // Both checks are due at 0.0, so the cover and the brake must come with the contact itself,
    // before the vehicle is moved. A carried vehicle is placed at 1.0 and released at 2.0.
    std::vector<Step> begun() {
        return {{0.0, "faded out", [this] { return this->m->blackCover->activeSelf(); }},
                {0.0, "braked", [this] { return this->body->drag == 10.0f; }}};
    }
    // The first list is taken by value, so the caller's own list stays as it was. Steps are
    // appended without sorting: farming level 4 gets its 1.0 s asset checks after the 2.0 s ones,
    // so the order in a list does not give the order in time.
    static std::vector<Step> plus(std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The vehicle carried under a black cover to a marker of its field.
    std::vector<Step> carried(fw::SceneObject* p, int marker, const std::vector<int>& anims) {
        // The move at 1.0 falls between the fade out at 0.0 and the fade in at 2.0, so it happens
        // while the cover is on. The release waits for the fade in; animators named by the caller
        // are expected at that same moment.
        auto s = plus(begun(), {placed(1.0, marker), fadedIn(2.0), progress(2.0), released(2.0),
                                hidden(2.0, p)});
        for (int i : anims) s.push_back(anim(2.0, i));
        return s;
    }
    // The plain finish shared by most levels that end. The camera view lasts 3 s, complete starts
    // 0.01 s after it, and the win is saved 3 s later, which gives 3.01 and 6.01. The level number
    // serves only to build the key under which the win is saved, so it must match the row's level.
    std::vector<Step> finishView(fw::SceneObject* p, int level) {
        return {
            {0.0, "point removed", [p] { return p->destroyed(); }},
            {0.0, "Ui hidden", [this] { return !this->m->hud->activeSelf(); }},
            {0.0, "braked", [this] { return this->body->drag == 10.0f; }},
            {0.0, "Camera_END shown", [this] { return this->task->finishCamera->activeSelf(); }},
            {3.0, "Camera_END hidden", [this] { return !this->task->finishCamera->activeSelf(); }},
            {3.01, "complete started", [this] { return this->m->victoryBanner->activeSelf(); }},
            {6.01, "level completed",
             [level] {
                 return fw::SavedPrefs::instance().getInt(Mode::completionKey(level)) == 1;
             }},
        };
    }

    // Every row of both modes; a mode's test runs its own.
    std::vector<Row> rows() {
        const modes::Mode* F = &modes::farming;
        const modes::Mode* W = &modes::wheat;
        // The row lambdas keep this pointer, so a row can be used only while the fixture lives.
        // They take the point as a parameter because it is spawned after the table has been made.
        auto* t = this;
        // Each of these three helpers returns a getter, not an object. The index is fixed now and
        // the lookup happens in the step, when the row's own scene is in place.
        auto level = [t](int k) { return [t, k] { return t->levelChild(k); }; };
        auto asset = [t](int k) { return [t, k] { return t->assets[k]; }; };
        auto farm = [t](int k) { return [t, k] { return t->m->fieldObjects[k]; }; };
        auto finish = [t](int n) {
            return [t, n](fw::SceneObject* p) { return t->finishView(p, n); };
        };
        // Expects wings 0 to n-1 to be on at the contact itself. It says nothing about wings from
        // n upwards; the test body checks that those stay off.
        auto gates = [t](int n) {
            return [t, n](fw::SceneObject*) {
                std::vector<Step> s;
                for (int i = 0; i < n; ++i) s.push_back(t->gate(i));
                return s;
            };
        };
        return {
            // Task starts.
            {F, 2, "Destroyeee", false, nullptr,
             [t](auto* p) {
                 return t->carried(p, 0, {0, 1});
             }},
            {F, 3, "Destroyeee", false, nullptr,
             [t](auto* p) {
                 return t->carried(p, 2, {2, 3});
             }},
            {F, 4, "Destroyeee", false, nullptr,
             [t, asset](auto* p) {
                 // No animators are expected here. Instead the two assets trade places at 1.0, in
                 // the same step as the move, so the change is made under the cover.
                 return plus(t->carried(p, 3, {}),
                             {shown(1.0, "Assets[4]", asset(4)), off(1.0, "Assets[5]", asset(5))});
             }},
            {F, 5, "Destroyeee", false, nullptr, [t](auto* p) { return t->carried(p, 4, {}); }},
            {W, 0, "Destroyeee_Wheat", false, nullptr,
             [t](auto* p) {
                 return t->carried(p, 0, {0, 1});
             }},
            {W, 1, "Destroyeee_Wheat", false, nullptr,
             [t, farm](auto* p) {
                 return plus(t->carried(p, 1, {2, 3}), {shown(1.0, "Farming_Object[0]", farm(0))});
             }},
            {W, 2, "Destroyeee_Wheat", false, nullptr,
             [t, farm, asset](auto* p) {
                 // This start does not use carried() because its times differ: the move comes at
                 // 0.1 instead of 1.0, and the fade in at 2.2. Assets[2] is away only from 0.1 to
                 // 0.2, around the move, and Assets[3] follows at 5.2, which is 3 s after the
                 // release.
                 return plus(
                     t->begun(),
                     {off(0.1, "Assets[2]", asset(2)),
                      {0.1, "chase distance 11", [t] { return t->chase->distance == 11.0f; }},
                      {0.1, "chase height 1.2", [t] { return t->chase->height == 1.2f; }},
                      shown(0.1, "Farming_Object[0]", farm(0)),
                      t->placed(0.1, 2),
                      shown(0.2, "Assets[2] back", asset(2)),
                      t->fadedIn(2.2),
                      t->progress(2.2),
                      t->anim(2.2, 4),
                      t->released(2.2),
                      hidden(2.2, p),
                      shown(5.2, "Assets[3]", asset(3))});
             }},
            {W, 5, "Destroyeee_Wheat", false, nullptr,
             [t, asset](auto* p) {
                 // No placed step is listed, since this task is worked where the vehicle stands.
                 // The test body checks separately that the position is still the origin.
                 return plus(t->begun(),
                             {t->released(2.0), t->fadedIn(2.0), t->progress(2.0), t->anim(2.0, 0),
                              shown(2.0, "Assets[0]", asset(0)), hidden(2.0, p)});
             }},
            // Finishes.
            {F, 0, "Complete", true, [t] { t->m->blackCover->setActive(true); },
             [t, level](auto* p) {
                 // The cover is switched on in the preparation because this finish does not fade
                 // out itself; without that, the fade in at 19.3 would hold from the start and
                 // prove nothing. Complete follows at 19.31, and the win is saved 3 s after that,
                 // at 22.31.
                 return std::vector<Step>{
                     {0.0, "point removed", [p] { return p->destroyed(); }},
                     {0.0, "braked", [t] { return t->body->drag == 10.0f; }},
                     {0.0, "Ui hidden", [t] { return !t->m->hud->activeSelf(); }},
                     {0.0, "driving camera off", [t] { return !t->drivingCamera->enabled(); }},
                     shown(0.0, "level child 2", level(2)),
                     t->fadedIn(19.3),
                     {19.3, "driving camera on", [t] { return t->drivingCamera->enabled(); }},
                     {19.31, "complete started", [t] { return t->m->victoryBanner->activeSelf(); }},
                     {22.31, "level completed",
                      [] { return fw::SavedPrefs::instance().getInt("Level0") == 1; }},
                 };
             }},
            {F, 2, "Complete", false, [t] { t->levelChild(1)->setActive(true); },
             [t, level, asset](auto* p) {
                 // This finish point leads on to a second field instead of ending the level, so
                 // the vehicle is braked, moved to marker 1 and released like at a start. Child 1
                 // is switched on beforehand so that its hiding at 1.0 can be seen.
                 return plus(t->begun(), {{0.0, "point removed", [p] { return p->destroyed(); }},
                                          shown(1.0, "Assets[2]", asset(2)),
                                          t->placed(1.0, 1),
                                          off(1.0, "level child 1", level(1)),
                                          shown(1.0, "level child 2", level(2)),
                                          t->fadedIn(2.0),
                                          t->released(2.0)});
             }},
            {W, 3, "Complete", true,
             [t] {
                 // The finish comes after the trolley is hitched (Assets[4], Assets[5]); level
                 // child 2 is on, so that its hiding at the end shows.
                 t->waitSeconds(10.5);
                 // Must come after the wait: the preparation leaves the child on right before the
                 // contact, and the step at 33.1 then has something to see hidden.
                 t->levelChild(2)->setActive(true);
             },
             [t, level, asset](auto*) {
                 // The longest list: the camera view runs from 2.1 to 33.1, 31 s, and complete
                 // starts at 33.11. The list stops there, so the panel, due about 3 s later, is
                 // caught by the 5 s wait in the test body. The point is not asked about because
                 // this finish leaves it in place.
                 return plus(
                     t->begun(),
                     {{0.0, "Ui hidden", [t] { return !t->m->hud->activeSelf(); }},
                      off(0.1, "Assets[5]", asset(5)),
                      off(0.1, "Assets[4]", asset(4)),
                      t->placed(0.1, 3),
                      t->fadedIn(2.1),
                      {2.1, "driving camera off", [t] { return !t->drivingCamera->enabled(); }},
                      shown(2.1, "level child 1", level(1)),
                      {2.1, "level child 2 animating",
                       [t] { return t->levelChild(2)->template get<fw::Animator>()->enabled(); }},
                      {33.1, "driving camera on", [t] { return t->drivingCamera->enabled(); }},
                      off(33.1, "level child 1", level(1)),
                      off(33.1, "level child 2", level(2)),
                      {33.11, "complete started",
                       [t] { return t->m->victoryBanner->activeSelf(); }}});
             }},
            {F, 1, "Complete", true, nullptr, finish(1)},
            {F, 6, "Complete", true, nullptr, finish(6)},
            {F, 7, "Complete", true, nullptr, finish(7)},
            {F, 8, "Complete", true, nullptr, finish(8)},
            {F, 9, "Complete", true, nullptr, finish(9)},
            {W, 1, "Complete", true, nullptr, finish(1)},
            {W, 4, "Complete", true, nullptr, finish(4)},
            {W, 6, "Complete", true, nullptr, finish(6)},
            {W, 7, "Complete", true, nullptr, finish(7)},
            {W, 8, "Complete", true, nullptr, finish(8)},
            {W, 9, "Complete", true, nullptr, finish(9)},
            // Gates: the farming ones open four wings, the wheat ones two.
            {F, 2, "Gate", false, nullptr, gates(4)},
            {F, 3, "Gate", false, nullptr, gates(4)},
            {W, 0, "Gate", false, nullptr, gates(2)},
            {W, 1, "Gate", false, nullptr, gates(2)},
            {W, 2, "Gate", false, nullptr, gates(2)},
        };
    }
};
using Modes = ::testing::Types<Farming, Wheat>;
// Instantiates every typed test below once for each mode, with TypeParam giving the mode's tags,
// keys and mode object.
TYPED_TEST_SUITE(CourseTasks, Modes, ModeNames);

// The loop filters the shared table by mode and gives each remaining row its own store and scene.
// Besides the row's steps it checks what must not have happened, such as a further gate opening or
// a win being saved where the level goes on.
TYPED_TEST(CourseTasks, TaskStartFinishAndGateRowsRunOnTime) {
    // Counts the rows that really ran. If the filter matched nothing, the loop would pass without
    // checking anything; the table now gives 13 rows to farming and 14 to wheat.
    int ran = 0;
    for (const auto& row : this->rows()) {
        if (row.mode != &TypeParam::mode()) continue;
        ++ran;
        fw::SavedPrefs::instance().openInMemory();  // no row's win is another's
        this->build(row.level);
        // Preparation needs the built scene and must be over before the contact, because a wait
        // inside it would otherwise count towards the row's times.
        if (row.prepare) row.prepare();
        fw::SceneObject* p = this->spawnPoint(row.tag);
        const std::string label = "level " + std::to_string(row.level) + " " + row.tag;
        // The argument row.steps(p) is evaluated before the contact takes place, so the steps only
        // capture the point here and ask about it later.
        this->expectTimeline(
            label, [&] { this->enter(p); }, row.steps(p));
        // Complete takes 3 s to bring up the panel, so 5 s is enough even for a list that ends as
        // complete starts. For the other rows the same wait gives a wrong win time to show itself.
        this->waitSeconds(5.0);
        EXPECT_EQ(this->m->completePanel->activeSelf(), row.endsLevel) << label;
        if (row.tag == "Gate") {
            EXPECT_TRUE(p->activeSelf() && !p->destroyed()) << label << ": the gate stays";
            const std::size_t opened = row.mode == &modes::farming ? 4 : 2;
            // Starts at the first wing the row did not open. With no further animators in the
            // scene the loop body does not run.
            for (std::size_t i = opened; i < this->m->gateAnimators.size(); ++i)
                EXPECT_FALSE(this->m->gateAnimators[i]->enabled()) << label << ": gate " << i;
        }
        if (!row.endsLevel) {
            EXPECT_FALSE(this->m->victoryBanner->activeSelf()) << label << ": the level goes on";
            // Zero is what a key reads when nothing was stored. This works only because the store
            // is opened afresh for each row; a win saved by an earlier row would otherwise be read
            // here.
            EXPECT_EQ(fw::SavedPrefs::instance().getInt(TypeParam::completionKey(row.level)), 0)
                << label;
        }
        if (row.mode == &modes::wheat && row.level == 3) {
            EXPECT_TRUE(p->activeSelf() && !p->destroyed()) << label << ": the finish point stays";
        }
        if (row.mode == &modes::wheat && row.level == 5) {
            EXPECT_EQ(this->vehicle->worldPosition(), glm::vec3(0.0f))
                << label << ": worked in place";
        }
    }
    EXPECT_GT(ran, 10) << "the mode has its rows";
}

// The first 0.01 s of complete is hosted by the vehicle: a vehicle switched off at that
// moment never shows the victory banner.
TYPED_TEST(CourseTasks, CompleteIsHostedByTheTaskScript) {
    // Level 6 has the plain finish view in both modes, with the camera hidden at 3.0 and complete
    // starting at 3.01. Running the frames of exactly 3 s stops in the gap between them, and the
    // hidden Ui proves that the contact was taken before the vehicle is switched off.
    this->build(6);
    this->enter(this->spawnPoint("Complete"));
    this->frames(framesFor(3.0));
    ASSERT_FALSE(this->m->hud->activeSelf());
    this->vehicle->setActive(false);
    this->waitSeconds(5.0);
    EXPECT_FALSE(this->m->victoryBanner->activeSelf());
    EXPECT_FALSE(this->m->completePanel->activeSelf());
}

TYPED_TEST(CourseTasks, FinishViewLeavesTheVehicleBrakedAndTheUiHidden) {
    // Level 1 has the plain finish in both modes. Ten seconds goes past the save at 6.01, so the
    // brake and the hidden Ui are checked as a lasting state, not as a moment in the sequence.
    this->build(1);
    this->enter(this->spawnPoint("Complete"));
    this->waitSeconds(10.0);
    EXPECT_TRUE(this->m->completePanel->activeSelf());
    EXPECT_EQ(this->body->drag, 10.0f);
    EXPECT_FALSE(this->m->hud->activeSelf());
    EXPECT_FALSE(this->task->finishCamera->activeSelf());
    EXPECT_EQ(fw::SavedPrefs::instance().getInt("TotalCash"), 1000);
}

// The frames show two independent timers, 0.1 s being six frames. The first contact is at frame 0
// and hides the coin at frame 6; the second is at frame 3 and hides it at frame 9. A single shared
// timer would miss one of the two.
TYPED_TEST(CourseTasks, CoinTouchedTwiceWithinATenthPlaysTwiceAndBothSequencesHideIt) {
    for (int level : {0, 3, 5, 9}) {
        this->build(level);
        fw::SceneObject* coin = this->spawnPoint(TypeParam::coin);
        auto* sound = this->m->coinSoundSource;
        this->enter(coin);
        EXPECT_EQ(sound->playCount, 1u);
        EXPECT_TRUE(coin->activeSelf());
        this->frames(3);
        this->enter(coin);
        EXPECT_EQ(sound->playCount, 2u);
        this->frames(2);
        EXPECT_TRUE(coin->activeSelf()) << "hidden before 0.1 s";
        this->frames(1);
        EXPECT_FALSE(coin->activeSelf()) << "the first contact hides it at 0.1 s";
        coin->setActive(true);  // shows whether the second sequence still hides it
        this->frames(2);
        EXPECT_TRUE(coin->activeSelf());
        this->frames(1);
        EXPECT_FALSE(coin->activeSelf()) << "the second contact hides it 0.1 s after itself";
        EXPECT_FALSE(coin->destroyed());
        EXPECT_EQ(fw::SavedPrefs::instance().getInt("TotalCash"), 0) << "a coin pays nothing";
    }
}

TYPED_TEST(CourseTasks, EveryFailEntryFailsTheLevelAgain) {
    this->build(4);
    auto* m = this->m;
    fw::SceneObject* zone = this->spawnPoint("Fail");
    this->enter(zone);
    // The second entry comes while the first failure is still running. The end state must be the
    // same as after one: banner gone, panel up and time stopped.
    this->enter(zone);
    EXPECT_TRUE(m->lostBanner->activeSelf());
    this->waitSeconds(3.0);
    EXPECT_FALSE(m->lostBanner->activeSelf());
    EXPECT_TRUE(m->failPanel->activeSelf());
    EXPECT_EQ(fw::timeScale(), 0.0f);

    // Back in play (the panel's button would do this), the same zone fails it again.
    m->resume();
    // Switched off by hand so that the panel seen later can only come from the new failure. Play
    // is resumed before the next contact because a sequence on game time cannot advance while the
    // time scale is zero.
    m->failPanel->setActive(false);
    EXPECT_TRUE(zone->activeSelf() && !zone->destroyed()) << "the failure zone stays";
    this->enter(zone);
    EXPECT_TRUE(m->lostBanner->activeSelf());
    // One frame short of 3 s the panel must still be off, and the next frame must show it. This
    // pins the delay to the frame, where a plain wait would also accept an early panel.
    this->frames(framesFor(3.0) - 1);
    EXPECT_FALSE(m->failPanel->activeSelf());
    this->frames(1);
    EXPECT_TRUE(m->failPanel->activeSelf());
    EXPECT_EQ(fw::timeScale(), 0.0f);
}

TYPED_TEST(CourseTasks, TagsOutsideTheVocabularyOrWithoutARowDoNothing) {
    const modes::Mode* F = &modes::farming;
    const modes::Mode* W = &modes::wheat;
    struct Case {
        const modes::Mode* mode;
        std::vector<int> levels;
        std::string tag;
    };
    // The level lists for the start, finish and gate tags are the levels missing from rows():
    // farming starts exist at 2 to 5, so 0, 1 and 6 to 9 are listed here. Giving a level a new row
    // means taking it out of this table.
    const std::vector<Case> cases = {
        {F, {0, 1, 6, 7, 8, 9}, "Destroyeee"},
        {F, {3, 4, 5}, "Complete"},
        {F, {0, 1, 4, 5, 6, 7, 8, 9}, "Gate"},
        {F, {2, 3}, "Destroyeee_Wheat"},  // the other mode's tags
        {F, {0}, "Coin_Wheat"},
        {F, {2}, "Plough"},
        {F, {3}, "Harvest"},
        {F, {1}, "complete"},  // tags match case and all
        {F, {2}, "Destroyeee "},
        {F, {0}, "Untagged"},
        {F, {1}, "Player"},
        {W, {3, 4, 6, 7, 8, 9}, "Destroyeee_Wheat"},
        {W, {0, 2, 5}, "Complete"},
        {W, {3, 4, 5, 6, 7, 8, 9}, "Gate"},
        {W, {0, 1, 2, 5}, "Destroyeee"},  // the other mode's tags
        {W, {3}, "Coin"},
        {W, {4}, "Plough_Wheat"},
        {W, {0}, "Harvest_Wheat"},
        {W, {1}, "COMPLETE"},
        {W, {0}, "Untagged"},
    };
    for (const Case& c : cases) {
        if (c.mode != &TypeParam::mode()) continue;
        for (int level : c.levels) {
            this->build(level);
            fw::SceneObject* p = this->spawnPoint(c.tag);
            // Taken after the spawn and before the contact, so a difference can come only from the
            // contact or from what it sets going.
            const auto before = this->snapshot();
            this->enter(p);
            EXPECT_EQ(this->snapshot(), before) << c.tag << " at level " << level;
            // The first comparison catches effects at the contact, this one delayed effects. A
            // plain finish would have started complete by 3.01, inside the wait.
            this->waitSeconds(3.5);
            EXPECT_EQ(this->snapshot(), before) << c.tag << " at level " << level;
            EXPECT_TRUE(p->activeSelf() && !p->destroyed()) << c.tag << " at level " << level;
        }
    }
}

// A level number past the scene's levels has no plan: set-up and contacts do nothing.
TYPED_TEST(CourseTasks, LevelNumberPastTheLevelsDoesNothing) {
    // The tables use levels 0 to 9, so 10 is the first number past them. The 25 s wait outlasts
    // even farming level 0's finish, which saves its win at 22.31.
    this->build(10);
    const auto before = this->snapshot();
    for (const char* tag : {TypeParam::taskStart, "Complete", "Gate"})
        this->enter(this->spawnPoint(tag));
    this->waitSeconds(25.0);
    EXPECT_EQ(this->snapshot(), before);
}

using FarmingCourse = CourseTasks<Farming>;
using WheatCourse = CourseTasks<Wheat>;

// Farming level 2 has two fields: its finish point carries the vehicle into the second.
TEST_F(FarmingCourse, LevelTwoCarriesTheVehicleIntoBothFieldsAndGoesOn) {
    build(2);
    // Switched on so that the second move has something to hide. Assets[2] is checked as still off
    // after the first move, which ties its later appearance to the finish point.
    levelChild(1)->setActive(true);
    fw::SceneObject* start = spawnPoint("Destroyeee");
    fw::SceneObject* finish = spawnPoint("Complete");
    enter(start);
    waitSeconds(2.0);
    EXPECT_TRUE(placedAt(0));
    EXPECT_TRUE(anims[0]->enabled() && anims[1]->enabled());
    EXPECT_FALSE(assets[2]->activeSelf());
    enter(finish);
    waitSeconds(2.0);
    EXPECT_TRUE(placedAt(1));
    EXPECT_TRUE(assets[2]->activeSelf());
    EXPECT_FALSE(levelChild(1)->activeSelf());
    EXPECT_TRUE(levelChild(2)->activeSelf());
    EXPECT_EQ(body->drag, 0.0f);
    EXPECT_TRUE(m->hud->activeSelf());
    // A plain finish would have saved its win by 6.01, so 10 s more without banner or panel shows
    // that the level really goes on.
    waitSeconds(10.0);
    EXPECT_FALSE(m->victoryBanner->activeSelf());
    EXPECT_FALSE(m->completePanel->activeSelf());
    EXPECT_EQ(fw::timeScale(), 1.0f);
}

// The wheat field objects are reached through the running manager of the scene.
TEST_F(WheatCourse, FieldObjectsComeFromTheRunningManager) {
    build(1);
    fw::SceneObject* other = &scene->addRoot(std::make_unique<fw::SceneObject>("other"));
    auto& published = other->add<Gameplay>(modes::wheat);
    // The second manager is disabled, so it can matter only by being named in the running slot.
    // The start must then show its field object and leave the one of the fixture's own manager
    // hidden.
    published.setEnabled(false);
    fw::SceneObject* field = &scene->addRoot(std::make_unique<fw::SceneObject>("field"));
    field->setActive(false);
    published.fieldObjects = {field};
    LevelHost::runningSlot(modes::wheat) = &published;
    enter(spawnPoint("Destroyeee_Wheat"));
    // Wheat level 1 shows its field object at 1.0, the moment the vehicle is placed.
    waitSeconds(1.0);
    EXPECT_TRUE(field->activeSelf());
    EXPECT_FALSE(m->fieldObjects[0]->activeSelf());
}

}  // namespace
