// The wheat vehicle's reactions to the points of its course, step by step on the game
// clock.
#include <gtest/gtest.h>

#include "TaskFixture.hpp"
#include "platform/store/SavedPrefs.hpp"

using namespace tasktest;

namespace {

// Follows what the wheat vehicle's script does to the scene, frame by frame, after the vehicle
// enters a tagged point. The helpers build Step values, each a time and a condition, and a table
// joins them into the timeline for a level and tag. For each row the test builds the level, spawns
// the point and lets expectTimeline() send the contact and check the steps. The conditions read
// the fixture's members when called, not when created, so a table written before the first build()
// still looks at the current scene. Other tests cover coins, fail zones, the published manager and
// tags that must do nothing.
class WheatTasks : public TaskFixture<Wheat> {
  protected:
    // The steps come from a function because they need the point, which exists only after the
    // row's level is built. endsLevel tells whether the completion panel must be up five seconds
    // after the last step.
    struct Row {
        int level;
        std::string tag;
        bool endsLevel;
        std::function<std::vector<Step>(fw::SceneObject* point)> steps;
    };

    // Times become frames by rounding up: 3.0 s is frame 180 and 3.01 s is 180.6, so frame 181.
    // The completion therefore starts one frame after the end camera is hidden.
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
                 // The key must not hold 1 a frame earlier either. Each finish row uses a
                 // different level and so a different key, which keeps a value saved by one row
                 // from upsetting the next.
                 return fw::SavedPrefs::instance().getInt(Wheat::completionKey(level)) == 1;
             }},
        };
    }
    Step anim(double at, int i) {
        return {at, "Anim[" + std::to_string(i) + "] on",
                [this, i] { return anims[i]->enabled(); }};
    }
    // Because a step must fail one frame before it is due, this also proves that the brake set at
    // the contact was held until then.
    Step released(double at) {
        return {at, "released", [this] { return body->drag == 0.0f; }};
    }
    Step fadedIn(double at) {
        return {at, "faded in", [this] { return !m->black_panel->activeSelf(); }};
    }
    Step progress(double at) {
        return {at, "progress shown", [this] { return m->progressbar->activeSelf(); }};
    }
    // Hidden means inactive but still existing, unlike the finish points in finishView(), which
    // must be destroyed.
    Step hidden(double at, fw::SceneObject* p) {
        return {at, "point hidden", [p] { return !p->activeSelf() && !p->destroyed(); }};
    }
    // Steps at 0.0 must be false before the contact and true right after it, with no frame in
    // between.
    std::vector<Step> begun() {
        return {{0.0, "faded out", [this] { return m->black_panel->activeSelf(); }},
                {0.0, "braked", [this] { return body->drag == 10.0f; }}};
    }
    // The first list is taken by value and extended. Order in the result does not matter, as
    // expectTimeline() looks up each step by its own due frame.
    static std::vector<Step> plus(std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(WheatTasks, TaskStartFinishAndGateRowsRunOnTime) {
    const std::vector<Row> rows = {
        {0, "Destroyeee_Wheat", false,
         [this](auto* p) {
             // The vehicle is moved at frame 60, while the screen is still black, and the picture,
             // animators and brake follow together at frame 120.
             return plus(begun(), {{1.0, "placed", [this] { return placedAt(0); }},
                                   fadedIn(2.0),
                                   progress(2.0),
                                   anim(2.0, 0),
                                   anim(2.0, 1),
                                   released(2.0),
                                   hidden(2.0, p)});
         }},
        {1, "Destroyeee_Wheat", false,
         [this](auto* p) {
             return plus(begun(), {{1.0, "Farming_Object[0] shown",
                                    [this] { return m->Farming_Object[0]->activeSelf(); }},
                                   {1.0, "placed", [this] { return placedAt(1); }},
                                   fadedIn(2.0),
                                   progress(2.0),
                                   anim(2.0, 2),
                                   anim(2.0, 3),
                                   released(2.0),
                                   hidden(2.0, p)});
         }},
        {2, "Destroyeee_Wheat", false,
         [this](auto* p) {
             // The attachment shown by the set-up is off from frame 6 to frame 12, around the
             // move. The camera values differ from the set-up's 12 and 3, so the steps see a real
             // change. Assets[3] follows three seconds after the point is hidden, so the routine
             // must outlast that.
             return plus(begun(),
                         {{0.1, "Assets[2] off", [this] { return !assets[2]->activeSelf(); }},
                          {0.1, "chase distance 11", [this] { return chase->distance == 11.0f; }},
                          {0.1, "chase height 1.2", [this] { return chase->height == 1.2f; }},
                          {0.1, "Farming_Object[0] shown",
                           [this] { return m->Farming_Object[0]->activeSelf(); }},
                          {0.1, "placed", [this] { return placedAt(2); }},
                          {0.2, "Assets[2] back", [this] { return assets[2]->activeSelf(); }},
                          fadedIn(2.2),
                          progress(2.2),
                          anim(2.2, 4),
                          released(2.2),
                          hidden(2.2, p),
                          {5.2, "Assets[3] shown", [this] { return assets[3]->activeSelf(); }}});
         }},
        {5, "Destroyeee_Wheat", false,
         [this](auto* p) {
             // This row has no placing step, because the work starts where the vehicle stands; its
             // position is checked after the timeline.
             return plus(begun(),
                         {released(2.0),
                          fadedIn(2.0),
                          progress(2.0),
                          anim(2.0, 0),
                          {2.0, "Assets[0] shown", [this] { return assets[0]->activeSelf(); }},
                          hidden(2.0, p)});
         }},
        {3, "Complete", true,
         [this](auto*) {
             // The driving camera is off from 2.1 s to 33.1 s, frames 126 to 1986, and the
             // completion starts on frame 1987. The two attachments must be on beforehand, or
             // their "off" steps would already hold before they are due.
             return plus(
                 begun(),
                 {{0.0, "Ui hidden", [this] { return !m->Ui->activeSelf(); }},
                  {0.1, "Assets[5] off", [this] { return !assets[5]->activeSelf(); }},
                  {0.1, "Assets[4] off", [this] { return !assets[4]->activeSelf(); }},
                  {0.1, "placed", [this] { return placedAt(3); }},
                  fadedIn(2.1),
                  {2.1, "driving camera off", [this] { return !drivingCamera->enabled(); }},
                  {2.1, "level child 1 shown", [this] { return levelChild(1)->activeSelf(); }},
                  {2.1, "level child 2 animating",
                   [this] { return levelChild(2)->get<fw::Animator>()->enabled(); }},
                  {33.1, "driving camera on", [this] { return drivingCamera->enabled(); }},
                  {33.1, "level child 1 hidden", [this] { return !levelChild(1)->activeSelf(); }},
                  {33.1, "level child 2 hidden", [this] { return !levelChild(2)->activeSelf(); }},
                  {33.11, "complete started", [this] { return m->victory->activeSelf(); }}});
         }},
        {1, "Complete", true, [this](auto* p) { return finishView(p, 1); }},
        {4, "Complete", true, [this](auto* p) { return finishView(p, 4); }},
        {6, "Complete", true, [this](auto* p) { return finishView(p, 6); }},
        {7, "Complete", true, [this](auto* p) { return finishView(p, 7); }},
        {8, "Complete", true, [this](auto* p) { return finishView(p, 8); }},
        {9, "Complete", true, [this](auto* p) { return finishView(p, 9); }},
    };
    for (const Row& row : rows) {
        build(row.level);
        if (row.level == 3) {
            // The finish comes after the trolley is hitched (Assets[4], Assets[5]); level
            // child 2 is on, so that its hiding at the end shows.
            waitSeconds(10.5);
            levelChild(2)->setActive(true);
        }
        fw::SceneObject* p = spawnPoint(row.tag);
        const std::string label = "level " + std::to_string(row.level) + " " + row.tag;
        // The contact is passed as a function so that expectTimeline() can test the 0.0 steps
        // before sending it.
        expectTimeline(
            label, [&] { enter(p); }, row.steps(p));
        waitSeconds(5.0);
        EXPECT_EQ(m->completep->activeSelf(), row.endsLevel) << label;
        // A row that does not end the level must not even have started the completion.
        if (!row.endsLevel) {
            EXPECT_FALSE(m->victory->activeSelf()) << label << ": the level goes on";
        }
        if (row.level == 3) {
            EXPECT_TRUE(p->activeSelf() && !p->destroyed()) << label << ": the finish point stays";
        }
        if (row.level == 5) {
            // build() gives the vehicle no position, so the origin is where it began.
            EXPECT_EQ(vehicle->worldPosition(), glm::vec3(0.0f)) << label << ": worked in place";
        }
    }
    for (int level : {0, 1, 2}) {
        build(level);
        fw::SceneObject* gate = spawnPoint("Gate");
        enter(gate);
        // These are the manager's gate animators, not the vehicle's anims. The first pair must
        // open on the contact itself, without a frame passing.
        EXPECT_TRUE(m->Anim[0]->enabled() && m->Anim[1]->enabled()) << "gate at level " << level;
        EXPECT_FALSE(m->Anim[2]->enabled() || m->Anim[3]->enabled()) << "gate at level " << level;
        EXPECT_TRUE(gate->activeSelf() && !gate->destroyed());
    }
}

// The wheat field objects are reached through the running manager of the scene.
TEST_F(WheatTasks, FieldObjectsComeFromTheRunningManager) {
    build(1);
    fw::SceneObject* other = &scene->addRoot(std::make_unique<fw::SceneObject>("other"));
    auto& published = other->add<Gameplay2>();
    published.setEnabled(false);
    fw::SceneObject* field = &scene->addRoot(std::make_unique<fw::SceneObject>("field"));
    field->setActive(false);
    published.Farming_Object = {field};
    // The swap must follow build(), which publishes the fixture's own manager. The script's
    // manager field still points to that one, so showing the new field object proves the lookup
    // goes through Instance.
    Gameplay2::Instance = &published;
    enter(spawnPoint("Destroyeee_Wheat"));
    waitSeconds(1.0);
    EXPECT_TRUE(field->activeSelf());
    EXPECT_FALSE(m->Farming_Object[0]->activeSelf());
}

TEST_F(WheatTasks, CoinsAndFailZonesOfTheWheatMode) {
    build(3);
    fw::SceneObject* coin = spawnPoint("Coin_Wheat");
    enter(coin);
    EXPECT_EQ(m->Sound->playCount, 1u);
    // The sound plays at once but the coin goes on the sixth frame, 0.1 s after the contact.
    frames(5);
    EXPECT_TRUE(coin->activeSelf());
    frames(1);
    EXPECT_FALSE(coin->activeSelf());

    fw::SceneObject* farmingCoin = spawnPoint("Coin");
    enter(farmingCoin);
    waitSeconds(0.5);
    // The count is still 1 from the wheat coin, so the farming tag made no sound.
    EXPECT_EQ(m->Sound->playCount, 1u);
    EXPECT_TRUE(farmingCoin->activeSelf());

    fw::SceneObject* zone = spawnPoint("Fail");
    enter(zone);
    // A second contact with the zone must not keep the failure from ending in its panel and a
    // stopped clock.
    enter(zone);
    EXPECT_TRUE(m->loose->activeSelf());
    waitSeconds(3.0);
    EXPECT_TRUE(m->failp->activeSelf());
    EXPECT_EQ(fw::timeScale(), 0.0f);
}

TEST_F(WheatTasks, TagsOutsideTheVocabularyOrWithoutARowDoNothing) {
    struct Case {
        std::vector<int> levels;
        std::string tag;
    };
    // Several cases pair a tag with levels where it has no row, others use a tag this mode does
    // not know. "COMPLETE" is tried at level 1, where "Complete" does work, so only the letter
    // case differs.
    const std::vector<Case> cases = {
        {{3, 4, 6, 7, 8, 9}, "Destroyeee_Wheat"},
        {{0, 2, 5}, "Complete"},
        {{3, 4, 5, 6, 7, 8, 9}, "Gate"},
        {{0, 1, 2, 5}, "Destroyeee"},  // the farming mode's tags
        {{4}, "Plough_Wheat"},
        {{0}, "Harvest_Wheat"},
        {{1}, "COMPLETE"},
        {{0}, "Untagged"},
    };
    for (const Case& c : cases)
        for (int level : c.levels) {
            build(level);
            fw::SceneObject* p = spawnPoint(c.tag);
            const auto before = snapshot();
            enter(p);
            EXPECT_EQ(snapshot(), before) << c.tag << " at level " << level;
            // The wait is long enough for a wrongly started routine to show its changes at 2.0 or
            // 2.2 s, yet shorter than the 10.5 s after which the set-up itself hitches trolleys at
            // levels 3 and 8.
            waitSeconds(3.5);
            EXPECT_EQ(snapshot(), before) << c.tag << " at level " << level;
            // The snapshot does not include the point, so it is checked on its own.
            EXPECT_TRUE(p->activeSelf() && !p->destroyed()) << c.tag << " at level " << level;
        }
}

}  // namespace
