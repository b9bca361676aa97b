// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's order as the drawing sees it: whatever a frame's steps switch on has run
// its start-up step by the time that frame is drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CoreTestScripts.hpp"
#include "effects/AutoTypeText.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/ui/Widgets.hpp"
#include "play/Gameplay.hpp"
#include "state/LevelChoice.hpp"
#include "support/GameFixture.hpp"
#include "tasks/Player.hpp"

using namespace fw;
using namespace fw::test;

namespace {

class FrameOrder : public GameFixture {
  protected:
    void TearDown() override {
        engine().drawHook = nullptr;
        GameFixture::TearDown();
    }
    // What the frames did, with every draw noted, leaving out the updates.
    static std::vector<std::string> steps() {
        std::vector<std::string> out;
        for (auto& j : journal())
            if (j.find(":update") == std::string::npos) out.push_back(j);
        return out;
    }
};

// A delayed call, a sequence's step and a start-up step of that pass each switch an
// object on in the middle of a frame: each object has started when the frame is drawn.
TEST_F(FrameOrder, WhatAFrameSwitchesOnStartsBeforeThatFrameIsDrawn) {
    auto scene = std::make_unique<Scene>();
    SceneObject& caller = scene->addRoot(makeObject("Caller", "caller"));
    SceneObject& byCall = scene->addRoot(makeObject("ByCall", "call"));
    SceneObject& sequencer = scene->addRoot(makeObject("Sequencer", "sequencer"));
    SceneObject& bySequence = scene->addRoot(makeObject("BySequence", "sequence"));
    SceneObject& byStart = scene->addRoot(makeObject("ByStart", "chained"));
    for (SceneObject* o : {&byCall, &bySequence, &byStart}) o->setActive(false);
    rec(caller).partner = &byCall;
    rec(sequencer).partner = &bySequence;
    rec(bySequence).partner = &byStart;
    rec(bySequence).wakePartnerOnStart = true;
    engine().setScene(std::move(scene));
    frames(1);  // the scene's start-up steps
    engine().drawHook = [] { journal().push_back("draw"); };
    rec(caller).invoke("wakePartner", 0.25);
    rec(sequencer).startSequence(rec(sequencer).wakePartnerAfter(0.5));
    journal().clear();

    frames(14);
    EXPECT_EQ(steps(), std::vector<std::string>(14, "draw"));
    journal().clear();
    frames(1);  // the call is due
    EXPECT_EQ(steps(), (std::vector<std::string>{"call:enable", "call:start", "draw"}));

    journal().clear();
    frames(14);
    EXPECT_EQ(steps(), std::vector<std::string>(14, "draw"));
    journal().clear();
    frames(1);  // the sequence's wait is over
    EXPECT_EQ(steps(), (std::vector<std::string>{"sequence:enable", "sequence:start",
                                                 "chained:enable", "chained:start", "draw"}));

    // Updates begin in the next frame, as for any behaviour new in a frame.
    journal().clear();
    frames(1);
    for (const char* who : {"call", "sequence", "chained"})
        EXPECT_NE(std::find(journal().begin(), journal().end(), std::string(who) + ":update"),
                  journal().end())
            << who;
}

// The length in bytes of the first character of a UTF-8 text.
std::size_t firstCharacter(const std::string& s) {
    if (s.empty()) return 0;
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(len, s.size());
}

// Farming level 3: the instruction panel that a cut-in's timed step shows is drawn with
// its first letter in its first frame, never with the whole sentence.
TEST_F(FrameOrder, AnInstructionPanelShownByATimedStepTypesFromItsFirstFrame) {
    fw::chosenFarmingLevel = 2;
    loadScene("Gameplay");
    ASSERT_EQ(engine().lastLoadError, "");
    std::set<const AutoTypeText*> seen;
    std::vector<std::string> firstDrawn;
    engine().drawHook = [&] {
        engine().scene()->forEachObject([&](SceneObject& o) {
            auto* typer = o.get<AutoTypeText>();
            if (!typer || !o.activeInHierarchy() || !seen.insert(typer).second) return;
            EXPECT_TRUE(typer->started()) << o.path();
            const auto* label = o.get<TextLabel>();
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(typer->word.empty()) << o.path();
            EXPECT_EQ(label->text, typer->word.substr(0, firstCharacter(typer->word))) << o.path();
            firstDrawn.push_back(label->text);
        });
    };
    waitSeconds(20.0);
    EXPECT_FALSE(firstDrawn.empty()) << "no instruction panel came up";
}

// Farming level 4: the vehicle that the set-up's delayed call spawns is drawn in its
// first frame with the level's plough and the level's chase distance.
TEST_F(FrameOrder, AVehicleSpawnedByADelayedCallIsDrawnSetUpInItsFirstFrame) {
    fw::chosenFarmingLevel = 3;
    loadScene("Gameplay");
    ASSERT_EQ(engine().lastLoadError, "");
    Gameplay* manager = Gameplay::running(modes::farming);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->chaseRig, nullptr);
    auto* chase = manager->chaseRig->get<ChaseCamera>();
    ASSERT_NE(chase, nullptr);
    int drawnWithVehicle = 0;
    bool ploughed = false;
    float distance = 0.0f;
    engine().drawHook = [&] {
        SceneObject* v = manager->spawned;
        if (!v || !v->activeInHierarchy() || drawnWithVehicle++ > 0) return;
        auto* task = v->get<Player>();
        ASSERT_NE(task, nullptr);
        ASSERT_GT(task->attachments.size(), 3u);
        ploughed = task->attachments[3]->activeInHierarchy();
        distance = chase->distance;
    };
    waitSeconds(3.5);
    ASSERT_GT(drawnWithVehicle, 0) << "the vehicle was never spawned";
    EXPECT_TRUE(ploughed);
    EXPECT_FLOAT_EQ(distance, 10.0f);
}

}  // namespace
