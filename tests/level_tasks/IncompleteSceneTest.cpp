// SPDX-License-Identifier: GPL-3.0-or-later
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
        hollow(t->attachments, g);
        hollow(t->implementAnimators, g);
        t->finishCamera = nullptr;
        hollow(m->markers, g);
        hollow(m->gateAnimators, g);
        hollow(m->fieldObjects, g);
        hollow(m->levelRoots, g);
        m->coinSoundSource = nullptr;
        m->chaseRig = nullptr;
        m->spawned = nullptr;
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
            EXPECT_FALSE(this->m->blackCover->activeSelf());
            EXPECT_TRUE(this->m->progressBar->activeSelf());
            EXPECT_EQ(this->body->drag, 0.0f);
            EXPECT_FALSE(start->activeSelf());
        }

        this->enter(this->spawnPoint("Complete"));
        this->waitSeconds(40.0);
        EXPECT_EQ(this->m->completePanel->activeSelf(), row.finishEnds);
        EXPECT_EQ(fw::SavedPrefs::instance().getInt(Mode::completionKey(row.level)),
                  row.finishEnds ? 1 : 0);
    }
};
using Modes = ::testing::Types<Farming, Wheat>;
TYPED_TEST_SUITE(Incomplete, Modes, ModeNames);

// Which levels of each mode carry the vehicle into a field, and which end at the finish.
const std::vector<std::pair<const modes::Mode*, LevelRow>> kCourses = {
    {&modes::farming, {0, false, true}}, {&modes::farming, {1, false, true}},
    {&modes::farming, {2, true, false}}, {&modes::farming, {3, true, false}},
    {&modes::farming, {4, true, false}}, {&modes::farming, {5, true, false}},
    {&modes::farming, {6, false, true}}, {&modes::farming, {7, false, true}},
    {&modes::farming, {8, false, true}}, {&modes::farming, {9, false, true}},
    {&modes::wheat, {0, true, false}},   {&modes::wheat, {1, true, true}},
    {&modes::wheat, {2, true, false}},   {&modes::wheat, {3, false, true}},
    {&modes::wheat, {4, false, true}},   {&modes::wheat, {5, true, false}},
    {&modes::wheat, {6, false, true}},   {&modes::wheat, {7, false, true}},
    {&modes::wheat, {8, false, true}},   {&modes::wheat, {9, false, true}},
};

TYPED_TEST(Incomplete, CourseRunsOnWithoutTheMissingPieces) {
    for (Gap g : {Gap::EmptyEntries, Gap::ShortLists})
        for (const auto& [mode, row] : kCourses) {
            if (mode != &TypeParam::mode()) continue;
            fw::SavedPrefs::instance().openInMemory();
            this->runCourse(row, g);
        }
}

// The field surface changer with the same gaps, and a crop patch without its two looks:
// the patch still counts, and the threshold still wins the level.
template <class Mode>
class IncompleteField : public Incomplete<Mode> {
  protected:
    using ChangerT = FieldChanger;

    void expectWin(int level, int threshold, Gap g) {
        const std::string label = "level " + std::to_string(level) + ", " + gapName(g);
        SCOPED_TRACE(label);
        fw::SavedPrefs::instance().openInMemory();
        this->build(level);
        auto* m = this->m;
        hollow(m->fieldObjects, g);
        hollow(m->levelRoots, g);
        m->spawned = nullptr;  // a patch counted before any vehicle was spawned
        if (g == Gap::ShortLists) m->progressBarFill = nullptr;
        auto& o = this->scene->addRoot(std::make_unique<fw::SceneObject>("Changer"));
        o.template add<fw::Collider>().isTrigger = true;
        auto& changer = o.template add<ChangerT>(Mode::mode());
        changer.vehicle = this->vehicle;
        changer.closingCamera = &o.addChild(std::make_unique<fw::SceneObject>("cam"));
        changer.patches = threshold - 1;

        fw::SceneObject* bare = this->spawnPoint(Mode::harvest, 0);
        this->contact(fw::TriggerPhase::Enter, &o, bare);
        EXPECT_EQ(changer.patches, threshold);
        EXPECT_TRUE(this->body->isKinematic());
        EXPECT_FALSE(m->controls->activeSelf());
        this->waitSeconds(9.0);
        EXPECT_TRUE(m->completePanel->activeSelf());
        EXPECT_EQ(fw::SavedPrefs::instance().getInt(Mode::completionKey(level)), 1);
    }
};
TYPED_TEST_SUITE(IncompleteField, Modes, ModeNames);

TYPED_TEST(IncompleteField, ThresholdWinsWithoutTheMissingPieces) {
    const std::vector<std::tuple<const modes::Mode*, int, int>> wins = {{&modes::farming, 3, 219},
                                                                        {&modes::farming, 2, 135},
                                                                        {&modes::wheat, 0, 210},
                                                                        {&modes::wheat, 1, 219},
                                                                        {&modes::wheat, 5, 180}};
    for (Gap g : {Gap::EmptyEntries, Gap::ShortLists})
        for (const auto& [mode, level, threshold] : wins)
            if (mode == &TypeParam::mode()) this->expectWin(level, threshold, g);
}

using FarmingIncompleteField = IncompleteField<Farming>;

// The count is a 32-bit field that a scene may start anywhere; at the largest value it
// stays there instead of wrapping round to a negative count (and an empty bar).
TEST_F(FarmingIncompleteField, CountStopsAtTheLargestValue) {
    this->build(3);
    auto& o = this->scene->addRoot(std::make_unique<fw::SceneObject>("Changer"));
    o.add<fw::Collider>().isTrigger = true;
    auto& changer = o.add<FieldChanger>(modes::farming);
    changer.vehicle = this->vehicle;
    changer.closingCamera = &o.addChild(std::make_unique<fw::SceneObject>("cam"));
    changer.patches = INT_MAX;
    this->contact(fw::TriggerPhase::Enter, &o, this->spawnPoint("Harvest", 2));
    EXPECT_EQ(changer.patches, INT_MAX);
    EXPECT_EQ(m->progressBarFill->fillAmount(), 1.0f);
    EXPECT_TRUE(this->body->isKinematic()) << "past the threshold, so the level is won";
}

}  // namespace
