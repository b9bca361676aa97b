// Scenes that leave out what the field-task scripts reach for: empty entries in the lists
// (a scene file may write ~ for an item), lists shorter than the tables index, level roots
// without children, crop patches without their two looks, no spawned vehicle, no coin
// sound. The scripts skip each missing piece and carry on with the rest of their steps, so
// the level still ends the way its table says.
#include <gtest/gtest.h>

#include <climits>

#include "TaskFixture.hpp"
#include "platform/store/SavedPrefs.hpp"

using namespace tasktest;

namespace {

enum class Gap { EmptyEntries, ShortLists };

const char* gapName(Gap g) {
    return g == Gap::EmptyEntries ? "empty entries" : "short lists";
}

template <class T>
void hollow(std::vector<T*>& list, Gap g) {
    if (g == Gap::EmptyEntries)
        std::fill(list.begin(), list.end(), nullptr);
    else
        list.clear();
}

struct LevelRow {
    int level;
    bool taskStart;  // a task start row moves the vehicle into its field
    bool finishEnds;
};

template <class Mode>
class Incomplete : public TaskFixture<Mode> {
  protected:
    // Everything the task script reaches through a list, a child index or an optional
    // reference, taken away.
    void hollowScene(Gap g) {
        auto* m = this->m;
        auto* t = this->task;
        hollow(t->Assets, g);
        hollow(t->Anim, g);
        t->Camera_END = nullptr;
        hollow(m->dmmy_Pos, g);
        hollow(m->Anim, g);
        hollow(m->Farming_Object, g);
        hollow(m->Levels, g);
        m->Sound = nullptr;
        m->DRV_Camera = nullptr;
        m->MyPlayer = nullptr;
    }

    void runCourse(const LevelRow& row, Gap g) {
        const std::string label = "level " + std::to_string(row.level) + ", " + gapName(g);
        SCOPED_TRACE(label);
        this->build(row.level, [&] { hollowScene(g); });
        this->waitSeconds(11.0);  // the trolley routines of the set-up have run

        fw::SceneObject* coin = this->spawnPoint(Mode::coin);
        this->enter(coin);
        fw::SceneObject* strip = this->spawnPoint(Mode::plough);
        this->car->overrideSpeed(10.0f);
        this->enter(strip);
        this->stay(strip);
        this->exit(strip);
        this->enter(this->spawnPoint("Gate"));
        fw::SceneObject* start = this->spawnPoint(Mode::taskStart);
        this->enter(start);
        this->waitSeconds(6.0);
        EXPECT_FALSE(coin->activeSelf()) << "the coin is picked up without a sound";
        if (row.taskStart) {
            EXPECT_FALSE(this->m->black_panel->activeSelf());
            EXPECT_TRUE(this->m->progressbar->activeSelf());
            EXPECT_EQ(this->body->drag, 0.0f);
            EXPECT_FALSE(start->activeSelf());
        }

        this->enter(this->spawnPoint("Complete"));
        this->waitSeconds(40.0);
        EXPECT_EQ(this->m->completep->activeSelf(), row.finishEnds);
        EXPECT_EQ(fw::SavedPrefs::instance().getInt(Mode::completionKey(row.level)),
                  row.finishEnds ? 1 : 0);
    }
};
using FarmingIncomplete = Incomplete<Farming>;
using WheatIncomplete = Incomplete<Wheat>;

TEST_F(FarmingIncomplete, CourseRunsOnWithoutTheMissingPieces) {
    for (Gap g : {Gap::EmptyEntries, Gap::ShortLists})
        for (const LevelRow& row : std::vector<LevelRow>{{0, false, true},
                                                         {1, false, true},
                                                         {2, true, false},
                                                         {3, true, false},
                                                         {4, true, false},
                                                         {5, true, false},
                                                         {6, false, true},
                                                         {7, false, true},
                                                         {8, false, true},
                                                         {9, false, true}}) {
            fw::SavedPrefs::instance().openInMemory();
            runCourse(row, g);
        }
}

TEST_F(WheatIncomplete, CourseRunsOnWithoutTheMissingPieces) {
    for (Gap g : {Gap::EmptyEntries, Gap::ShortLists})
        for (const LevelRow& row : std::vector<LevelRow>{{0, true, false},
                                                         {1, true, true},
                                                         {2, true, false},
                                                         {3, false, true},
                                                         {4, false, true},
                                                         {5, true, false},
                                                         {6, false, true},
                                                         {7, false, true},
                                                         {8, false, true},
                                                         {9, false, true}}) {
            fw::SavedPrefs::instance().openInMemory();
            runCourse(row, g);
        }
}

// The field surface changer with the same gaps, and a crop patch without its two looks:
// the patch still counts, and the threshold still wins the level.
template <class Mode>
class IncompleteField : public Incomplete<Mode> {
  protected:
    using ChangerT = typename Mode::Changer;

    void expectWin(int level, int threshold, Gap g) {
        const std::string label = "level " + std::to_string(level) + ", " + gapName(g);
        SCOPED_TRACE(label);
        fw::SavedPrefs::instance().openInMemory();
        this->build(level);
        auto* m = this->m;
        hollow(m->Farming_Object, g);
        hollow(m->Levels, g);
        m->MyPlayer = nullptr;  // a patch counted before any vehicle was spawned
        if (g == Gap::ShortLists) m->progressbarfill = nullptr;
        auto& o = this->scene->addRoot(std::make_unique<fw::SceneObject>("Changer"));
        o.template add<fw::Collider>().isTrigger = true;
        auto& changer = o.template add<ChangerT>();
        changer.players = this->vehicle;
        changer.cam = &o.addChild(std::make_unique<fw::SceneObject>("cam"));
        changer.materialcount = threshold - 1;

        fw::SceneObject* bare = this->spawnPoint(Mode::harvest, 0);
        this->contact(fw::TriggerPhase::Enter, &o, bare);
        EXPECT_EQ(changer.materialcount, threshold);
        EXPECT_TRUE(this->body->isKinematic());
        EXPECT_FALSE(m->allconttrol->activeSelf());
        this->waitSeconds(9.0);
        EXPECT_TRUE(m->completep->activeSelf());
        EXPECT_EQ(fw::SavedPrefs::instance().getInt(Mode::completionKey(level)), 1);
    }
};
using FarmingIncompleteField = IncompleteField<Farming>;
using WheatIncompleteField = IncompleteField<Wheat>;

TEST_F(FarmingIncompleteField, ThresholdWinsWithoutTheMissingPieces) {
    for (Gap g : {Gap::EmptyEntries, Gap::ShortLists}) {
        expectWin(3, 219, g);
        expectWin(2, 135, g);
    }
}

TEST_F(WheatIncompleteField, ThresholdWinsWithoutTheMissingPieces) {
    for (Gap g : {Gap::EmptyEntries, Gap::ShortLists}) {
        expectWin(0, 210, g);
        expectWin(1, 219, g);
        expectWin(5, 180, g);
    }
}

// The count is a 32-bit field that a scene may start anywhere; at the largest value it
// stays there instead of wrapping round to a negative count (and an empty bar).
TEST_F(FarmingIncompleteField, CountStopsAtTheLargestValue) {
    this->build(3);
    auto& o = this->scene->addRoot(std::make_unique<fw::SceneObject>("Changer"));
    o.add<fw::Collider>().isTrigger = true;
    auto& changer = o.add<Materialchanger>();
    changer.players = this->vehicle;
    changer.cam = &o.addChild(std::make_unique<fw::SceneObject>("cam"));
    changer.materialcount = INT_MAX;
    this->contact(fw::TriggerPhase::Enter, &o, this->spawnPoint("Harvest", 2));
    EXPECT_EQ(changer.materialcount, INT_MAX);
    EXPECT_EQ(m->progressbarfill->fillAmount(), 1.0f);
    EXPECT_TRUE(this->body->isKinematic()) << "past the threshold, so the level is won";
}

}  // namespace
