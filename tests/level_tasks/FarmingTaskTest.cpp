// The farming vehicle's reactions to the points of its course: task starts, finishes,
// gates, coins and failure zones, step by step on the game clock.
#include <gtest/gtest.h>

#include "TaskFixture.hpp"
#include "platform/store/SavedPrefs.hpp"

using namespace tasktest;

namespace {

// Checks what a contact with a tagged point does to the farming vehicle, and when. A table row
// names a level, a tag and a list of timed expectations; the test builds the level, brings the
// scene to a known state, spawns the point, and the fixture's expectTimeline makes the contact and
// tests each expectation at its time. The step lambdas capture the fixture, so they read the scene
// when they run, not when the list is made. Other tests chain contacts in one scene, repeat them,
// or compare snapshots to show that a contact changed nothing.
class FarmingTasks : public TaskFixture<Farming> {
  protected:
    // One contact to play. The steps come from a function because the point they test is spawned
    // only after the level has been built, long after the table is written.
    struct Row {
        // Passed to build, and also selects the completion key that must stay 0 when the row does
        // not end the level.
        int level;
        std::string tag;
        // True when the contact must lead to m->completep being shown; false also demands that the
        // victory banner stays off.
        bool endsLevel;
        std::function<void()> prepare;  // scene state the step list starts from
        std::function<std::vector<Step>(fw::SceneObject* point)> steps;
    };

    // Gives the steps shared by the task starts: brake and black out at once, move at 1.0 s behind
    // the black panel, then release the vehicle at 2.0 s. The marker is an index for placedAt, and
    // anim indexes the task script's own animations, not the m->Anim list that gates use. The
    // point must be hidden but not destroyed, unlike a finish point.
    std::vector<Step> taskStart(fw::SceneObject* p, int marker, std::vector<int> anim) {
        std::vector<Step> s = {
            {0.0, "faded out", [this] { return m->black_panel->activeSelf(); }},
            {0.0, "braked", [this] { return body->drag == 10.0f; }},
            {1.0, "placed", [this, marker] { return placedAt(marker); }},
            {2.0, "faded in", [this] { return !m->black_panel->activeSelf(); }},
            {2.0, "progress shown", [this] { return m->progressbar->activeSelf(); }},
            {2.0, "released", [this] { return body->drag == 0.0f; }},
            {2.0, "point hidden", [p] { return !p->activeSelf() && !p->destroyed(); }},
        };
        // The index is captured by value, since the check runs after this loop has ended.
        for (int i : anim)
            s.push_back({2.0, "Anim[" + std::to_string(i) + "] on",
                         [this, i] { return anims[i]->enabled(); }});
        return s;
    }
    // Gives the steps of a finish with a camera view: the view lasts 3 s, complete starts 0.01 s
    // later, and the level is saved as completed 3 s after that, so 3 + 0.01 + 3 = 6.01 s.
    std::vector<Step> finishView(fw::SceneObject* p, int level) {
        return {
            {0.0, "point removed", [p] { return p->destroyed(); }},
            {0.0, "Ui hidden", [this] { return !m->Ui->activeSelf(); }},
            {0.0, "braked", [this] { return body->drag == 10.0f; }},
            {0.0, "Camera_END shown", [this] { return task->Camera_END->activeSelf(); }},
            {3.0, "Camera_END hidden", [this] { return !task->Camera_END->activeSelf(); }},
            {3.01, "complete started", [this] { return m->victory->activeSelf(); }},
            {6.01, "level completed",
             [level] {
                 return fw::SavedPrefs::instance().getInt(Farming::completionKey(level)) == 1;
             }},
        };
    }
};

TEST_F(FarmingTasks, TaskStartFinishAndGateRowsRunOnTime) {
    // Levels 2 and 3 have a start and a gate, and level 2 also has a finish that leads on to more
    // play instead of ending the level.
    const std::vector<Row> rows = {
        {2, "Destroyeee", false, nullptr,
         [this](auto* p) {
             return taskStart(p, 0, {0, 1});
         }},
        {3, "Destroyeee", false, nullptr,
         [this](auto* p) {
             return taskStart(p, 2, {2, 3});
         }},
        {4, "Destroyeee", false, nullptr,
         [this](auto* p) {
             auto s = taskStart(p, 3, {});
             // The asset swap falls at 1.0 s, together with the move, while the screen is still
             // black. These steps come after the 2.0 s ones in the list, so the list is not sorted
             // by time.
             s.push_back({1.0, "Assets[4] shown", [this] { return assets[4]->activeSelf(); }});
             s.push_back({1.0, "Assets[5] hidden", [this] { return !assets[5]->activeSelf(); }});
             return s;
         }},
        {5, "Destroyeee", false, nullptr, [this](auto* p) { return taskStart(p, 4, {}); }},
        {0, "Complete", true, [this] { m->black_panel->setActive(true); },
         [this](auto* p) {
             // Level 0 has a longer view of its own: 19.3 s, then 0.01 s, then 3 s make 22.31 s.
             // The panel is switched on beforehand, as the check at 19.3 s would otherwise pass
             // without anything having turned it off.
             return std::vector<Step>{
                 {0.0, "point removed", [p] { return p->destroyed(); }},
                 {0.0, "braked", [this] { return body->drag == 10.0f; }},
                 {0.0, "Ui hidden", [this] { return !m->Ui->activeSelf(); }},
                 {0.0, "driving camera off", [this] { return !drivingCamera->enabled(); }},
                 {0.0, "level child 2 shown", [this] { return levelChild(2)->activeSelf(); }},
                 {19.3, "faded in", [this] { return !m->black_panel->activeSelf(); }},
                 {19.3, "driving camera on", [this] { return drivingCamera->enabled(); }},
                 {19.31, "complete started", [this] { return m->victory->activeSelf(); }},
                 {22.31, "level completed",
                  [] { return fw::SavedPrefs::instance().getInt("Level0") == 1; }},
             };
         }},
        {1, "Complete", true, nullptr, [this](auto* p) { return finishView(p, 1); }},
        {6, "Complete", true, nullptr, [this](auto* p) { return finishView(p, 6); }},
        {7, "Complete", true, nullptr, [this](auto* p) { return finishView(p, 7); }},
        {8, "Complete", true, nullptr, [this](auto* p) { return finishView(p, 8); }},
        {9, "Complete", true, nullptr, [this](auto* p) { return finishView(p, 9); }},
        {2, "Complete", false, [this] { levelChild(1)->setActive(true); },
         [this](auto* p) {
             // The vehicle is moved to the second field at 1.0 s and released at 2.0 s. Level
             // child 1 is shown beforehand so that its hiding can be seen.
             return std::vector<Step>{
                 {0.0, "point removed", [p] { return p->destroyed(); }},
                 {0.0, "braked", [this] { return body->drag == 10.0f; }},
                 {0.0, "faded out", [this] { return m->black_panel->activeSelf(); }},
                 {1.0, "Assets[2] shown", [this] { return assets[2]->activeSelf(); }},
                 {1.0, "placed at dmmy_Pos[1]", [this] { return placedAt(1); }},
                 {1.0, "level child 1 hidden", [this] { return !levelChild(1)->activeSelf(); }},
                 {1.0, "level child 2 shown", [this] { return levelChild(2)->activeSelf(); }},
                 {2.0, "faded in", [this] { return !m->black_panel->activeSelf(); }},
                 {2.0, "released", [this] { return body->drag == 0.0f; }},
             };
         }},
        {2, "Gate", false, nullptr,
         [this](auto*) {
             // Gate animations must be on at the contact itself, with no delay.
             std::vector<Step> s;
             for (int i = 0; i < 4; ++i)
                 s.push_back({0.0, "gate Anim[" + std::to_string(i) + "] on",
                              [this, i] { return m->Anim[i]->enabled(); }});
             return s;
         }},
        {3, "Gate", false, nullptr,
         [this](auto*) {
             std::vector<Step> s;
             for (int i = 0; i < 4; ++i)
                 s.push_back({0.0, "gate Anim[" + std::to_string(i) + "] on",
                              [this, i] { return m->Anim[i]->enabled(); }});
             return s;
         }},
    };
    for (const Row& row : rows) {
        // Building comes first because prepare and spawnPoint work on the scene that it makes.
        build(row.level);
        if (row.prepare) row.prepare();
        fw::SceneObject* p = spawnPoint(row.tag);
        const std::string label = "level " + std::to_string(row.level) + " " + row.tag;
        // The contact is passed as a lambda so that the helper decides when time zero is, whereas
        // row.steps(p) is evaluated before the helper is entered.
        expectTimeline(
            label, [&] { enter(p); }, row.steps(p));
        // Extra time lets a complete that should not have started show itself; it needs about 3 s
        // from the banner to the saved result.
        waitSeconds(5.0);
        EXPECT_EQ(m->completep->activeSelf(), row.endsLevel) << label;
        if (row.tag == "Gate") {
            EXPECT_TRUE(p->activeSelf() && !p->destroyed()) << label << ": the gate stays";
        }
        if (!row.endsLevel) {
            EXPECT_FALSE(m->victory->activeSelf()) << label << ": the level goes on";
            EXPECT_EQ(fw::SavedPrefs::instance().getInt(Farming::completionKey(row.level)), 0)
                << label;
        }
    }
}

// Plays the start and the finish of level 2 in one scene, so the second contact meets the state
// that the first one left behind.
TEST_F(FarmingTasks, LevelTwoCarriesTheVehicleIntoBothFieldsAndGoesOn) {
    build(2);
    levelChild(1)->setActive(true);
    fw::SceneObject* start = spawnPoint("Destroyeee");
    fw::SceneObject* finish = spawnPoint("Complete");
    enter(start);
    waitSeconds(2.0);
    EXPECT_TRUE(placedAt(0));
    EXPECT_TRUE(anims[0]->enabled() && anims[1]->enabled());
    // Still hidden after the start, which shows that the finish is what brings this asset in.
    EXPECT_FALSE(assets[2]->activeSelf());
    enter(finish);
    waitSeconds(2.0);
    EXPECT_TRUE(placedAt(1));
    EXPECT_TRUE(assets[2]->activeSelf());
    EXPECT_FALSE(levelChild(1)->activeSelf());
    EXPECT_TRUE(levelChild(2)->activeSelf());
    EXPECT_EQ(body->drag, 0.0f);
    EXPECT_TRUE(m->Ui->activeSelf());
    // Longer than the 6.01 s of a finish view, so an unwanted ending would have come by now.
    waitSeconds(10.0);
    EXPECT_FALSE(m->victory->activeSelf());
    EXPECT_FALSE(m->completep->activeSelf());
    EXPECT_EQ(fw::timeScale(), 1.0f);
}

// Looks at the state after the level has ended: only the camera view is undone, while the brake
// and the hidden Ui stay.
TEST_F(FarmingTasks, FinishViewLeavesTheVehicleBrakedAndTheUiHidden) {
    build(1);
    fw::SceneObject* finish = spawnPoint("Complete");
    enter(finish);
    waitSeconds(10.0);
    EXPECT_TRUE(m->completep->activeSelf());
    EXPECT_EQ(body->drag, 10.0f);
    EXPECT_FALSE(m->Ui->activeSelf());
    EXPECT_FALSE(task->Camera_END->activeSelf());
    // Finishing level 1 pays 1000.
    EXPECT_EQ(fw::SavedPrefs::instance().getInt("TotalCash"), 1000);
}

// The first 0.01 s of complete is hosted by the vehicle: a vehicle switched off at that
// moment never shows the victory banner.
TEST_F(FarmingTasks, CompleteIsHostedByTheTaskScript) {
    build(6);
    enter(spawnPoint("Complete"));
    // Stops on the frame where the 3 s view ends, with the 0.01 s wait before complete still to
    // run.
    frames(framesFor(3.0));
    // Confirms that the contact took effect; otherwise the absence of a banner below would prove
    // nothing.
    ASSERT_FALSE(m->Ui->activeSelf());
    vehicle->setActive(false);
    waitSeconds(5.0);
    EXPECT_FALSE(m->victory->activeSelf());
    EXPECT_FALSE(m->completep->activeSelf());
}

// Two contacts three frames apart each start a 0.1 s wait, which is six frames. The first hides
// the coin on frame 6, the second on frame 9.
TEST_F(FarmingTasks, CoinTouchedTwiceWithinATenthPlaysTwiceAndBothSequencesHideIt) {
    for (int level : {0, 5, 9}) {
        build(level);
        fw::SceneObject* coin = spawnPoint("Coin");
        enter(coin);
        EXPECT_EQ(m->Sound->playCount, 1u);
        EXPECT_TRUE(coin->activeSelf());
        frames(3);
        enter(coin);
        EXPECT_EQ(m->Sound->playCount, 2u);
        frames(2);
        EXPECT_TRUE(coin->activeSelf()) << "hidden before 0.1 s";
        frames(1);
        EXPECT_FALSE(coin->activeSelf()) << "the first contact hides it at 0.1 s";
        coin->setActive(true);  // shows whether the second sequence still hides it
        frames(2);
        EXPECT_TRUE(coin->activeSelf());
        frames(1);
        EXPECT_FALSE(coin->activeSelf()) << "the second contact hides it 0.1 s after itself";
        EXPECT_FALSE(coin->destroyed());
        EXPECT_EQ(fw::SavedPrefs::instance().getInt("TotalCash"), 0) << "a coin pays nothing";
    }
}

// The failure zone has no one-time guard: it stays in the scene, and a second contact runs the
// whole 3 s sequence again.
TEST_F(FarmingTasks, EveryFailEntryFailsTheLevelAgain) {
    build(4);
    fw::SceneObject* zone = spawnPoint("Fail");
    enter(zone);
    EXPECT_TRUE(m->loose->activeSelf());
    waitSeconds(3.0);
    EXPECT_FALSE(m->loose->activeSelf());
    EXPECT_TRUE(m->failp->activeSelf());
    EXPECT_EQ(fw::timeScale(), 0.0f);

    // Back in play (the panel's button would do this), the same zone fails it again.
    m->resume();
    // Hidden by hand, so that seeing the panel later can only come from the second failure.
    m->failp->setActive(false);
    EXPECT_TRUE(zone->activeSelf() && !zone->destroyed()) << "the failure zone stays";
    enter(zone);
    EXPECT_TRUE(m->loose->activeSelf());
    // One frame short of 3 s the panel must still be hidden, and the next frame must show it,
    // which pins the delay to a single frame.
    frames(framesFor(3.0) - 1);
    EXPECT_FALSE(m->failp->activeSelf());
    frames(1);
    EXPECT_TRUE(m->failp->activeSelf());
    EXPECT_EQ(fw::timeScale(), 0.0f);
}

TEST_F(FarmingTasks, TagsOutsideTheVocabularyOrWithoutARowDoNothing) {
    struct Case {
        std::vector<int> levels;
        std::string tag;
    };
    // The level lists of the first three tags are exactly the levels from 0 to 9 that have no row
    // for that tag in the timeline table above.
    const std::vector<Case> cases = {
        {{0, 1, 6, 7, 8, 9}, "Destroyeee"},
        {{3, 4, 5}, "Complete"},
        {{0, 1, 4, 5, 6, 7, 8, 9}, "Gate"},
        {{2, 3}, "Destroyeee_Wheat"},  // the wheat mode's tags
        {{0}, "Coin_Wheat"},
        {{2}, "Plough"},
        {{3}, "Harvest"},
        {{1}, "complete"},  // tags match case and all
        {{2}, "Destroyeee "},
        {{0}, "Untagged"},
        {{1}, "Player"},
    };
    for (const Case& c : cases)
        for (int level : c.levels) {
            build(level);
            fw::SceneObject* p = spawnPoint(c.tag);
            // Taken after the spawn, so adding the point does not count as a change.
            const auto before = snapshot();
            enter(p);
            EXPECT_EQ(snapshot(), before) << c.tag << " at level " << level;
            // Compared again later because many reactions are delayed; 3.5 s is past the 3.01 s at
            // which a finish view starts complete.
            waitSeconds(3.5);
            EXPECT_EQ(snapshot(), before) << c.tag << " at level " << level;
            EXPECT_TRUE(p->activeSelf() && !p->destroyed()) << c.tag << " at level " << level;
        }
}

// A level number outside 0 to 9 matches no row: set-up and contacts do nothing.
TEST_F(FarmingTasks, LevelNumberOutsideTheTablesDoesNothing) {
    build(10);
    const auto before = snapshot();
    for (const char* tag : {"Destroyeee", "Complete", "Gate"}) enter(spawnPoint(tag));
    // Outlasts the longest sequence, level 0's finish at 22.31 s.
    waitSeconds(25.0);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
