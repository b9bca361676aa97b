#pragma once
// A gameplay scene of either mode for the level-play tests, plus the look-ups the tests
// make in it (which template an object came from, how many copies of a template exist).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/AdService.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "play/Gameplay1.hpp"
#include "play/Gameplay2.hpp"
#include "state/DeviceTier.hpp"
#include "state/LevelChoice.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"
#include "state/VehicleChoice.hpp"
#include "support/GameFixture.hpp"
#include "tasks/Player1.hpp"
#include "tasks/Player2.hpp"

namespace playtest {

enum class Mode { Farming, Wheat };

inline const char* sceneName(Mode m) {
    return m == Mode::Farming ? fw::scenes::GameplayFarming : fw::scenes::GameplayWheat;
}
inline int& levelNo(Mode m) {
    return m == Mode::Farming ? fw::chosenFarmingLevel : fw::chosenWheatLevel;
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

// Reads the same fields of either manager.
struct View {
    Gameplay1* g1 = nullptr;
    Gameplay2* g2 = nullptr;

#define PLAY_FIELD(name)                     \
    auto name() const->decltype(g1->name)& { \
        return g1 ? g1->name : g2->name;     \
    }
    PLAY_FIELD(strtpos)
    PLAY_FIELD(Players)
    PLAY_FIELD(Levels)
    PLAY_FIELD(prefab_Lvl)
    PLAY_FIELD(Farming_Object)
    PLAY_FIELD(Traffic)
    PLAY_FIELD(MyPlayer)
    PLAY_FIELD(InstructionPannels)
    PLAY_FIELD(drv_cam)
    PLAY_FIELD(advertisementpannel)
    PLAY_FIELD(loose)
    PLAY_FIELD(black_panel)
    PLAY_FIELD(start_Loading)
    PLAY_FIELD(failp)
    PLAY_FIELD(pausep)
    PLAY_FIELD(victory)
    PLAY_FIELD(completep)
    PLAY_FIELD(Ui)
    PLAY_FIELD(progressbar)
    PLAY_FIELD(DRV_Canvas)
    PLAY_FIELD(Passengers)
    PLAY_FIELD(TotalCoins)
    PLAY_FIELD(LevelNO)
    PLAY_FIELD(myCamera)
    PLAY_FIELD(sky_Sunny)
    PLAY_FIELD(sky_Evening)
    PLAY_FIELD(Sky_Clouds)
#undef PLAY_FIELD

    fw::Behaviour& script() const {
        if (g1) return *g1;
        return *g2;
    }
    void Levelss() const {
        g1 ? g1->Levelss() : g2->Levelss();
    }
    void fail() const {
        g1 ? g1->fail() : g2->fail();
    }
    fw::Sequence complete() const {
        return g1 ? g1->complete() : g2->complete();
    }
    void pause() const {
        g1 ? g1->pause() : g2->pause();
    }
    void resume() const {
        g1 ? g1->resume() : g2->resume();
    }
    void next() const {
        g1 ? g1->next() : g2->next();
    }
    void restart() const {
        g1 ? g1->restart() : g2->restart();
    }
    void Home() const {
        g1 ? g1->Home() : g2->Home();
    }
    void Levelbtn() const {
        g1 ? g1->Levelbtn() : g2->Levelbtn();
    }
    void Sunny() const {
        g1 ? g1->Sunny() : g2->Sunny();
    }
    void Clouds() const {
        g1 ? g1->Clouds() : g2->Clouds();
    }
    void Evening() const {
        g1 ? g1->Evening() : g2->Evening();
    }
    void one_speed() const {
        g1 ? g1->one_speed() : g2->one_speed();
    }
    void two_speed() const {
        g1 ? g1->two_speed() : g2->two_speed();
    }
    void three_speed() const {
        g1 ? g1->three_speed() : g2->three_speed();
    }

    // Index of the vehicle template the spawned vehicle came from, -1 if none.
    int spawnedTemplate() const {
        if (!MyPlayer()) return -1;
        for (std::size_t i = 0; i < Players().size(); ++i)
            if (MyPlayer()->madeFrom() == Players()[i].source) return static_cast<int>(i);
        return -1;
    }
    int shownInstructionPanel() const {
        int shown = -1, count = 0;
        for (std::size_t i = 0; i < InstructionPannels()->childCount(); ++i)
            if (InstructionPannels()->child(i)->activeSelf()) {
                shown = static_cast<int>(i);
                ++count;
            }
        return count > 1 ? -2 : shown;
    }
    fw::SceneObject* levelChild(int level, int k) const {
        return Levels()[level]->child(k);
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
            if (!v.g1) v.g1 = o.get<Gameplay1>();
            if (!v.g2) v.g2 = o.get<Gameplay2>();
        });
        return v;
    }
    // Steps frames until the level has been set up (the vehicle exists).
    static void untilSetUp(const View& v) {
        for (int i = 0; i < 400 && !v.MyPlayer(); ++i) frames(1);
        ASSERT_NE(v.MyPlayer(), nullptr) << "the level was never set up";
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
