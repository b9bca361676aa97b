// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A gameplay scene of either mode for the level-play tests, plus the look-ups the tests
// make in it (which template an object came from, how many copies of a template exist).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "state/DeviceTier.hpp"
#include "state/VehicleChoice.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "play/Gameplay.hpp"
#include "state/LevelChoice.hpp"
#include "services/AdService.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"
#include "support/GameFixture.hpp"
#include "tasks/Player.hpp"

namespace playtest {

enum class Mode { Farming, Wheat };

inline const char* sceneName(Mode m) {
    return m == Mode::Farming ? fw::scenes::GameplayFarming : fw::scenes::GameplayWheat;
}
inline const modes::Mode& modeOf(Mode m) {
    return m == Mode::Farming ? modes::farming : modes::wheat;
}
inline int& levelNo(Mode m) {
    return modeOf(m).levelNo();
}
inline std::string modeName(Mode m) {
    return m == Mode::Farming ? "farming" : "wheat";
}

// Counts the live objects of the loaded scene made from a template.
inline int instances(const fw::ObjectTemplate& t) {
    int n = 0;
    if (!t.source) return 0;
    fw::engine().scene()->forEachObject([&](fw::SceneObject& o) {
        if (o.madeFrom() == t.source && !o.destroyed()) ++n;
    });
    return n;
}

// Where an object stands on the ground plane (x, z).
inline glm::vec2 ground(const fw::SceneObject* o) {
    return {o->worldPosition().x, o->worldPosition().z};
}

inline bool cameraOn(fw::SceneObject* o) {
    auto* c = o ? o->get<fw::Camera>() : nullptr;
    return c && c->enabled();
}

// The manager of the loaded scene, whichever its mode.
struct View {
    Gameplay* g = nullptr;

    bool farming() const { return g && &g->mode() == &modes::farming; }

#define PLAY_FIELD(name)                    \
    auto name() const->decltype(g->name)& { \
        return g->name;                     \
    }
    PLAY_FIELD(startPoints)
    PLAY_FIELD(vehicles)
    PLAY_FIELD(levelRoots)
    PLAY_FIELD(sceneries)
    PLAY_FIELD(fieldObjects)
    PLAY_FIELD(trafficOfLevel)
    PLAY_FIELD(spawned)
    PLAY_FIELD(instructionPanels)
    PLAY_FIELD(drivingCam)
    PLAY_FIELD(advertPanel)
    PLAY_FIELD(lostBanner)
    PLAY_FIELD(blackCover)
    PLAY_FIELD(loadingPanel)
    PLAY_FIELD(failPanel)
    PLAY_FIELD(pausePanel)
    PLAY_FIELD(victoryBanner)
    PLAY_FIELD(completePanel)
    PLAY_FIELD(hud)
    PLAY_FIELD(progressBar)
    PLAY_FIELD(drivingCanvas)
    PLAY_FIELD(passersBy)
    PLAY_FIELD(totalCoinsLabel)
    PLAY_FIELD(levelLabel)
    PLAY_FIELD(camera)
    PLAY_FIELD(skySunny)
    PLAY_FIELD(skyEvening)
    PLAY_FIELD(skyClouds)
#undef PLAY_FIELD

    fw::Behaviour& script() const {
        return *g;
    }
    void Levelss() const {
        g->Levelss();
    }
    void fail() const {
        g->fail();
    }
    fw::Sequence complete() const {
        return g->complete();
    }
    void pause() const {
        g->pause();
    }
    void resume() const {
        g->resume();
    }
    void next() const {
        g->next();
    }
    void restart() const {
        g->restart();
    }
    void Home() const {
        g->Home();
    }
    void Levelbtn() const {
        g->Levelbtn();
    }
    void Sunny() const {
        g->Sunny();
    }
    void Clouds() const {
        g->Clouds();
    }
    void Evening() const {
        g->Evening();
    }
    void one_speed() const {
        g->one_speed();
    }
    void two_speed() const {
        g->two_speed();
    }
    void three_speed() const {
        g->three_speed();
    }

    // Index of the vehicle template the spawned vehicle came from, -1 if none.
    int spawnedTemplate() const {
        if (!spawned()) return -1;
        for (std::size_t i = 0; i < vehicles().size(); ++i)
            if (spawned()->madeFrom() == vehicles()[i].source) return static_cast<int>(i);
        return -1;
    }
    int shownInstructionPanel() const {
        int shown = -1, count = 0;
        for (std::size_t i = 0; i < instructionPanels()->childCount(); ++i)
            if (instructionPanels()->child(i)->activeSelf()) {
                shown = static_cast<int>(i);
                ++count;
            }
        return count > 1 ? -2 : shown;
    }
    fw::SceneObject* levelChild(int level, int k) const {
        return levelRoots()[level]->child(k);
    }
    int instancesOf(const fw::ObjectTemplate& t) const {
        return instances(t);
    }
};

// The gameplay scene of a mode, as the game ships it.
class PlayFixture : public fw::test::GameFixture {
  protected:
    // Loads the gameplay scene of the mode at a level, as the level selection would, and
    // runs its first frame (the start-up step). Level set-up follows 3 s later.
    View open(Mode m, int level, int tier = 1, int vehicle = 0) {
        levelNo(m) = level;
        fw::currentDeviceTier = tier;
        fw::chosenVehicle = vehicle;
        loadScene(sceneName(m));
        return view();
    }
    static View view() {
        View v;
        fw::Scene* s = fw::engine().scene();
        if (!s) return v;
        s->forEachObject([&](fw::SceneObject& o) {
            if (!v.g) v.g = o.get<Gameplay>();
        });
        return v;
    }
    // Steps frames until the level has been set up (the vehicle exists).
    static void untilSetUp(const View& v) {
        for (int i = 0; i < 400 && !v.spawned(); ++i) frames(1);
        ASSERT_NE(v.spawned(), nullptr) << "the level was never set up";
    }
    // Steps frames until the game clock has reached t (it must be running).
    static void advanceTo(double t) {
        for (int i = 0; i < 60 * 120 && fw::gameTime() < t; ++i) frames(1);
        ASSERT_GE(fw::gameTime(), t) << "the game clock stood still";
    }
    static constexpr double kFrame = 1.0 / 60.0;
    // Exact to the frame: a wait that ends at game time `due` ends in the first frame
    // whose game time reaches it (to 1e-6 s, as the scheduler counts). These step to the
    // frame before that one, and to that one; the clock must be running.
    static void toFrameBefore(double due) {
        const double step = kFrame * static_cast<double>(fw::timeScale());
        ASSERT_GT(step, 0.0) << "the game clock stands still";
        for (int i = 0; i < 60 * 120 && fw::gameTime() + step + 1e-6 < due; ++i) frames(1);
        ASSERT_LT(fw::gameTime() + 1e-6, due) << "already in or past the frame it ends in";
        ASSERT_GE(fw::gameTime() + step + 1e-6, due) << "the game clock never got there";
    }
    static void toDueFrame(double due) {
        toFrameBefore(due);
        frames(1);
    }
    static int coins() { return fw::SavedPrefs::instance().getInt(fw::keys::TotalCash); }
    static std::string sceneNow() {
        return fw::engine().scene() ? fw::engine().scene()->name : std::string();
    }
};

}  // namespace playtest
