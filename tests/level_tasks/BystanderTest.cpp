// SPDX-License-Identifier: GPL-3.0-or-later
// Bystanders that stop for the vehicle and walk on after it, and checkpoints that give
// way when the vehicle reaches them.
#include <gtest/gtest.h>

#include "TaskFixture.hpp"
#include "platform/kits/PathFollower.hpp"
#include "tasks/Checkpoint.hpp"
#include "tasks/Horse.hpp"
#include "tasks/Man.hpp"

using namespace tasktest;

namespace {

// Scene shared by the tests: a vehicle tagged Player and a car without that tag, both parked far
// from the walkers. Contacts are sent by hand through send(), so no test has to drive objects into
// each other.
class Bystanders : public CodeSceneFixture {
  protected:
    // Plain pointers into the scene that is handed to the engine; they are good as long as that
    // scene exists.
    fw::Scene* scene = nullptr;
    fw::SceneObject* player = nullptr;
    fw::SceneObject* stranger = nullptr;

    void SetUp() override {
        CodeSceneFixture::SetUp();
        auto s = std::make_unique<fw::Scene>();
        player = &s->addRoot(std::make_unique<fw::SceneObject>("Vehicle"));
        player->tag = "Player";
        player->add<fw::Collider>().isTrigger = false;
        player->setWorldPosition({-500.0f, 0.0f, 0.0f});
        stranger = &s->addRoot(std::make_unique<fw::SceneObject>("Car"));
        stranger->tag = "Untagged";
        stranger->add<fw::Collider>();
        stranger->setWorldPosition({-600.0f, 0.0f, 0.0f});
        // Taken before the move, after which s is empty.
        scene = s.get();
        fw::engine().setScene(std::move(s));
        frames(1);
    }
    // Makes a walker with a path 20 units long along x. z grows with the number of roots: the two
    // parked objects give 80 for the first walker, and a second one would get 120. The horse test
    // reads child(4) and so needs at least 5 children.
    fw::SceneObject& walker(const std::string& name, int children) {
        auto o = std::make_unique<fw::SceneObject>(name);
        const float z = static_cast<float>(scene->roots().size()) * 40.0f;
        o->setWorldPosition({500.0f, 0.0f, z});
        o->add<fw::Animator>();
        auto& path = o->add<fw::PathFollower>();
        path.waypoints = {{500.0f, 0.0f, z}, {520.0f, 0.0f, z}};
        o->add<fw::Collider>().isTrigger = true;
        for (int i = 0; i < children; ++i) {
            auto& c = o->addChild(std::make_unique<fw::SceneObject>("c" + std::to_string(i)));
            c.add<fw::Animator>();
        }
        return scene->addRoot(std::move(o));
    }
    // Delivers a trigger event directly, with no overlap needed, so an Exit can be sent without an
    // Enter before it. The other object must have a collider, as its pointer is dereferenced here.
    static void send(fw::TriggerPhase phase, fw::SceneObject& receiver, fw::SceneObject& other) {
        fw::Engine::sendTrigger(phase, receiver, *other.get<fw::Collider>());
    }
};

TEST_F(Bystanders, HorseStandsWhileTheVehicleIsNearAndWalksOnThreeSecondsLater) {
    fw::SceneObject& horse = walker("Horse", 5);
    horse.add<Horse>();
    // The horse's own animator, its path and the animator of its child 4 have to switch together,
    // so they are compared as one list.
    auto walking = [&] {
        return std::vector<bool>{horse.get<fw::Animator>()->enabled(),
                                 horse.get<fw::PathFollower>()->enabled(),
                                 horse.child(4)->get<fw::Animator>()->enabled()};
    };
    const std::vector<bool> on{true, true, true}, off{false, false, false};
    send(fw::TriggerPhase::Enter, horse, *stranger);
    send(fw::TriggerPhase::Exit, horse, *stranger);
    waitSeconds(4.0);
    EXPECT_EQ(walking(), on) << "an object without the tag is ignored";

    send(fw::TriggerPhase::Enter, horse, *player);
    EXPECT_EQ(walking(), off);
    const glm::vec3 stoodAt = horse.worldPosition();
    waitSeconds(1.0);
    EXPECT_EQ(horse.worldPosition(), stoodAt) << "a stopped horse stays where it is";
    send(fw::TriggerPhase::Exit, horse, *player);
    waitSeconds(1.0);
    send(fw::TriggerPhase::Enter, horse, *player);  // back within the 3 s
    EXPECT_EQ(walking(), off);
    // The exit was 1 s ago and its resume is due after 3 s, so 2 s are left. The second Enter
    // neither cancels nor delays it.
    frames(framesFor(2.0) - 1);
    EXPECT_EQ(walking(), off);
    frames(1);
    EXPECT_EQ(walking(), on) << "the pending resume runs although the vehicle is near";
    const glm::vec3 resumedAt = horse.worldPosition();
    waitSeconds(0.5);
    EXPECT_NE(horse.worldPosition(), resumedAt) << "and it walks its path again";

    // An exit right after the enter waits the full 3 s again, counted from this exit.
    send(fw::TriggerPhase::Enter, horse, *player);
    send(fw::TriggerPhase::Exit, horse, *player);
    frames(framesFor(3.0) - 1);
    EXPECT_EQ(walking(), off);
    frames(1);
    EXPECT_EQ(walking(), on) << "the next exit starts another resume";
}

TEST_F(Bystanders, ManStopsWhileTheVehicleIsNearAndWalksOnOneSecondLater) {
    fw::SceneObject& man = walker("Man", 0);
    man.add<Man>();
    auto* anim = man.get<fw::Animator>();
    auto* path = man.get<fw::PathFollower>();
    send(fw::TriggerPhase::Enter, man, *stranger);
    EXPECT_FALSE(anim->getBool("walk"));
    EXPECT_TRUE(path->enabled());

    send(fw::TriggerPhase::Enter, man, *player);
    // The animator's "walk" value reads the other way round: true while the man is stopped, false
    // while he walks.
    EXPECT_TRUE(anim->getBool("walk"));
    EXPECT_FALSE(path->enabled());
    EXPECT_TRUE(anim->enabled()) << "the man's controller keeps running";
    send(fw::TriggerPhase::Exit, man, *player);
    frames(30);
    send(fw::TriggerPhase::Enter, man, *player);  // back within the 1 s
    // Half of the 1 s has passed since the exit, so the resume is due after another 0.5 s in spite
    // of the new contact.
    frames(framesFor(0.5) - 1);
    EXPECT_TRUE(anim->getBool("walk"));
    EXPECT_FALSE(path->enabled());
    frames(1);
    EXPECT_FALSE(anim->getBool("walk"));
    EXPECT_TRUE(path->enabled());

    send(fw::TriggerPhase::Exit, man, *stranger);
    send(fw::TriggerPhase::Enter, man, *player);
    send(fw::TriggerPhase::Exit, man, *stranger);
    // Twice his 1 s delay, so a resume started by the stranger's exit would have shown by now.
    waitSeconds(2.0);
    EXPECT_TRUE(anim->getBool("walk")) << "only the vehicle's exit lets him walk on";
}

TEST_F(Bystanders, CheckpointGivesWayAndIsDestroyedOnceTwoSecondsAfterTheFirstContact) {
    auto o = std::make_unique<fw::SceneObject>("Checkpoint");
    o->setWorldPosition({0.0f, 0.0f, 800.0f});
    o->add<fw::Collider>().isTrigger = true;
    auto& marker = o->addChild(std::make_unique<fw::SceneObject>("marker"));
    auto& str = o->addChild(std::make_unique<fw::SceneObject>("str"));
    str.setActive(false);
    auto& cp = o->add<Checkpoint>();
    cp.checkpoint = &marker;
    cp.str = &str;
    fw::SceneObject& point = scene->addRoot(std::move(o));
    // Baseline for the last check, which counts removals and so would notice a second one.
    const std::size_t gone = scene->destroyedCount();

    send(fw::TriggerPhase::Enter, point, *stranger);
    waitSeconds(3.0);
    EXPECT_FALSE(point.destroyed());
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_FALSE(str.activeSelf());

    send(fw::TriggerPhase::Enter, point, *player);
    EXPECT_TRUE(str.activeSelf());
    EXPECT_FALSE(marker.activeSelf());
    waitSeconds(1.0);
    // Undoes the swap by hand; otherwise the second contact would have nothing visible to change.
    marker.setActive(true);
    str.setActive(false);
    send(fw::TriggerPhase::Enter, point, *player);
    EXPECT_TRUE(str.activeSelf()) << "a second contact switches them again";
    EXPECT_FALSE(marker.activeSelf());
    // 1 s has passed since the first contact, so one more completes its 2 s. The second contact
    // does not restart the count.
    frames(framesFor(1.0) - 1);
    EXPECT_FALSE(point.destroyed());
    frames(1);
    EXPECT_TRUE(point.destroyed());
    // A removal scheduled by the second contact would be due 1 s from here, well within this wait.
    waitSeconds(3.0);
    EXPECT_EQ(scene->destroyedCount(), gone + 1);
}

}  // namespace

namespace {

// A checkpoint whose scene left both objects out still removes itself on time.
TEST_F(Bystanders, CheckpointWithoutItsObjectsStillGoesAfterTwoSeconds) {
    auto o = std::make_unique<fw::SceneObject>("Checkpoint");
    o->setWorldPosition({0.0f, 0.0f, 900.0f});
    o->add<fw::Collider>().isTrigger = true;
    // Neither checkpoint nor str is assigned, so the contact has no objects to swap and the
    // removal has to work without them.
    o->add<Checkpoint>();
    fw::SceneObject& point = scene->addRoot(std::move(o));
    send(fw::TriggerPhase::Enter, point, *player);
    frames(framesFor(2.0) - 1);
    EXPECT_FALSE(point.destroyed());
    frames(1);
    EXPECT_TRUE(point.destroyed());
}

}  // namespace
