// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small gameplay scene built in code for the field-task scripts: a real level manager
// (its start-up left out: the component is switched off, so the engine never starts it,
// and the fixture fills what Levelss would have filled), the player's vehicle with the
// mode's task script, and helpers to deliver contacts and follow the clock frame by frame.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShippedPlans.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/ui/Widgets.hpp"
#include "play/Gameplay.hpp"
#include "state/Modes.hpp"
#include "state/LevelChoice.hpp"
#include "support/GameFixture.hpp"
#include "tasks/FieldChanger.hpp"
#include "tasks/Player.hpp"

namespace tasktest {

struct Farming {
    static constexpr const char* name = "farming";
    static const modes::Mode& mode() { return modes::farming; }
    static int& levelNo() { return mode().levelNo(); }
    static constexpr int assets = 11;
    static constexpr int anims = 7;
    static constexpr const char* coin = "Coin";
    static constexpr const char* taskStart = "Destroyeee";
    static constexpr const char* plough = "Plough";
    static constexpr const char* harvest = "Harvest";
    static std::string completionKey(int n) { return "Level" + std::to_string(n); }
};

struct Wheat {
    static constexpr const char* name = "wheat";
    static const modes::Mode& mode() { return modes::wheat; }
    static int& levelNo() { return mode().levelNo(); }
    static constexpr int assets = 8;
    static constexpr int anims = 5;
    static constexpr const char* coin = "Coin_Wheat";
    static constexpr const char* taskStart = "Destroyeee_Wheat";
    static constexpr const char* plough = "Plough_Wheat";
    static constexpr const char* harvest = "Harvest_Wheat";
    static std::string completionKey(int n) { return "Level_Wheat" + std::to_string(n); }
};

// Names the typed tests' runs by their mode.
struct ModeNames {
    template <class M>
    static std::string GetName(int) {
        return M::name;
    }
};

inline constexpr float SceneDistance = 8.0f;  // the chase camera as the scene has it
inline constexpr float SceneHeight = 3.0f;

// Frames of 1/60 s from a contact until a step that waits `seconds` in total has run.
inline int framesFor(double seconds) {
    return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}

// A step of a routine that should first hold `at` seconds after the contact: it must
// not hold one frame earlier and must hold on that frame.
struct Step {
    double at;
    std::string what;
    std::function<bool()> holds;
};

// The scenes of these tests are built in code, so the game is booted on a scene list of
// its own, in a temporary folder, and does not depend on the shipped scene files.
class CodeSceneFixture : public fw::test::GameFixture {
  protected:
    std::filesystem::path assetDir;
    void SetUp() override {
        assetDir = std::filesystem::temp_directory_path() /
                   ("fw-level-tasks-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assetDir / "scenes");
        std::ofstream(assetDir / "scenes" / "scenes.yaml")
            << "- file: empty.yaml\n  names: [Splash]\n";
        std::ofstream(assetDir / "scenes" / "empty.yaml") << "# the tests build their scenes\n";
        fw::BootOptions o;
        o.assetDir = assetDir;
        o.inMemoryStore = true;
        o.memoryMB = 4096;
        fw::bootGame(o);
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::filesystem::remove_all(assetDir);
    }
};

template <class Mode>
class TaskFixture : public CodeSceneFixture {
  protected:
    using Manager = Gameplay;
    using Task = Player;

    fw::Scene* scene = nullptr;
    Manager* m = nullptr;
    fw::SceneObject* vehicle = nullptr;
    Task* task = nullptr;
    fw::RigidBody* body = nullptr;
    fw::CarController* car = nullptr;
    fw::ChaseCamera* chase = nullptr;
    fw::Camera* drivingCamera = nullptr;
    std::vector<fw::SceneObject*> assets;
    std::vector<fw::Animator*> anims;
    int pointCount = 0;

    static fw::SceneObject& add(fw::SceneObject& parent, const std::string& name,
                                bool active = true) {
        auto& o = parent.addChild(std::make_unique<fw::SceneObject>(name));
        o.setActive(active);
        return o;
    }
    static fw::SceneObject& root(fw::Scene& s, const std::string& name, bool active = true) {
        auto& o = s.addRoot(std::make_unique<fw::SceneObject>(name));
        o.setActive(active);
        return o;
    }

    // Builds the level scene for a level number and runs its first frame (the task
    // script's set-up runs there); `beforeFirstFrame` may change the scene before that.
    void build(int level, const std::function<void()>& beforeFirstFrame = {}) {
        Mode::levelNo() = level;
        auto s = std::make_unique<fw::Scene>();
        s->name = "tasks";

        auto& mo = root(*s, "Manager");
        auto& mgr = mo.add<Manager>(Mode::mode());
        mgr.setEnabled(false);  // its own start-up is not part of these tests
        m = &mgr;
        auto& ui = root(*s, "Canvas");
        m->blackCover = &add(ui, "black_panel", false);
        m->hud = &add(ui, "Ui");
        m->progressBar = &add(ui, "progressbar", false);
        m->progressBarFill = &add(*m->progressBar, "fill").template add<fw::Image>();
        m->progressBarFill->setFillAmount(0.0f);
        m->controls = &add(ui, "allconttrol");
        m->lostBanner = &add(ui, "loose", false);
        m->failPanel = &add(ui, "failp", false);
        m->pausePanel = &add(ui, "pausep", false);
        m->victoryBanner = &add(ui, "victory", false);
        m->completePanel = &add(ui, "completep", false);
        m->advertPanel = &add(ui, "advertisementpannel", false);
        m->loadingPanel = &add(ui, "start_Loading", false);
        m->drivingCanvas = &add(ui, "DRV_Canvas");
        m->totalCoinsLabel = &add(ui, "TotalCoins").template add<fw::TextLabel>();
        m->levelLabel = &add(ui, "LevelNO").template add<fw::TextLabel>();
        m->instructionPanels = &add(ui, "InstructionPannels");
        for (int i = 0; i < 10; ++i) add(*m->instructionPanels, "panel" + std::to_string(i), false);

        m->drivingCam = &root(*s, "drv_cam");
        drivingCamera = &m->drivingCam->template add<fw::Camera>();
        m->camera = drivingCamera;
        m->chaseRig = &root(*s, "DRV_Camera");
        chase = &m->chaseRig->template add<fw::ChaseCamera>();
        chase->distance = SceneDistance;
        chase->height = SceneHeight;
        m->coinSoundSource = &mo.template add<fw::AudioSource>();

        auto& markers = root(*s, "markers");
        for (int k = 0; k < 5; ++k) {
            auto& d = add(markers, "dmmy_Pos" + std::to_string(k));
            d.setWorldPosition({100.0f + 20.0f * k, 0.0f, -50.0f - 7.0f * k});
            d.rotateLocal({0.0f, 1.0f, 0.0f}, 30.0f + 25.0f * k);
            m->markers.push_back(&d);
        }
        auto& levels = root(*s, "Levels");
        for (int n = 0; n < 10; ++n) {
            auto& l = add(levels, "Level" + std::to_string(n), n == level);
            for (int k = 0; k < 6; ++k) {
                auto& c = add(l, "child" + std::to_string(k), false);
                if (k == 2) c.template add<fw::Animator>().setEnabled(false);
            }
            m->levelRoots.push_back(&l);
        }
        shipped::addPlans(*m, m->levelRoots);
        auto& farm = root(*s, "Farming_Object");
        for (int k = 0; k < 6; ++k)
            m->fieldObjects.push_back(&add(farm, "fo" + std::to_string(k), false));
        auto& gates = root(*s, "Gates");
        for (int k = 0; k < 4; ++k) {
            auto& a = add(gates, "gate" + std::to_string(k)).template add<fw::Animator>();
            a.setEnabled(false);
            m->gateAnimators.push_back(&a);
        }

        auto& v = root(*s, "Vehicle");
        v.tag = "Player";
        vehicle = &v;
        body = &v.template add<fw::RigidBody>();
        car = &v.template add<fw::CarController>();
        auto& t = v.template add<Task>(Mode::mode());
        task = &t;
        assets.clear();
        anims.clear();
        for (int i = 0; i < Mode::assets; ++i) {
            auto& a = add(v, "asset" + std::to_string(i), false);
            a.template add<fw::Collider>();  // the box collider of an attachment
            assets.push_back(&a);
        }
        for (int i = 0; i < Mode::anims; ++i) {
            auto& a = add(v, "anim" + std::to_string(i)).template add<fw::Animator>();
            a.setEnabled(false);
            anims.push_back(&a);
        }
        t.attachments = assets;
        t.implementAnimators = anims;
        t.finishCamera = &add(v, "Camera_END", false);
        t.manager = m;
        m->spawned = &v;

        scene = s.get();
        fw::engine().setScene(std::move(s));
        LevelHost::runningSlot(Mode::mode()) = m;
        if (beforeFirstFrame) beforeFirstFrame();
        frames(1);
    }

    // A trigger object of the course, out of reach of every other collider.
    fw::SceneObject* spawnPoint(const std::string& tag, int children = 0) {
        auto o = std::make_unique<fw::SceneObject>("point" + std::to_string(pointCount));
        o->tag = tag;
        o->setWorldPosition({-1000.0f - 30.0f * pointCount, 0.0f, 1000.0f});
        ++pointCount;
        o->template add<fw::Collider>().isTrigger = true;
        for (int i = 0; i < children; ++i)
            o->addChild(std::make_unique<fw::SceneObject>("c" + std::to_string(i)));
        return &scene->addRoot(std::move(o));
    }

    void contact(fw::TriggerPhase phase, fw::SceneObject* receiver, fw::SceneObject* other) {
        fw::Engine::sendTrigger(phase, *receiver, *other->template get<fw::Collider>());
    }
    void enter(fw::SceneObject* point) { contact(fw::TriggerPhase::Enter, vehicle, point); }
    void stay(fw::SceneObject* strip) { contact(fw::TriggerPhase::Stay, vehicle, strip); }
    void exit(fw::SceneObject* strip) { contact(fw::TriggerPhase::Exit, vehicle, strip); }

    fw::SceneObject* levelChild(int k) const { return m->levelRoots[Mode::levelNo()]->child(k); }
    bool at(const fw::SceneObject* marker) const {
        return glm::distance(vehicle->worldPosition(), marker->worldPosition()) < 1e-3f &&
               std::abs(glm::dot(vehicle->worldRotation(), marker->worldRotation())) > 0.9999f;
    }
    bool placedAt(int k) const { return at(m->markers[k]); }

    // Everything the task scripts can change, for "nothing happened" checks.
    std::vector<double> snapshot() const {
        std::vector<double> s;
        auto flag = [&](const fw::SceneObject* o) { s.push_back(o->activeSelf() ? 1 : 0); };
        for (auto* o : {m->blackCover, m->hud, m->progressBar, m->controls, m->lostBanner,
                        m->failPanel, m->victoryBanner, m->completePanel, task->finishCamera})
            flag(o);
        for (auto* o : assets) flag(o);
        for (auto* o : m->fieldObjects) flag(o);
        for (auto* l : m->levelRoots)
            for (std::size_t k = 0; k < l->childCount(); ++k) flag(l->child(k));
        for (auto* a : anims) s.push_back(a->enabled());
        for (auto* a : m->gateAnimators) s.push_back(a->enabled());
        s.push_back(body->drag);
        s.push_back(body->isKinematic());
        s.push_back(drivingCamera->enabled());
        s.push_back(chase->distance);
        s.push_back(chase->height);
        auto p = vehicle->worldPosition();
        s.insert(s.end(), {p.x, p.y, p.z});
        s.push_back(static_cast<double>(m->coinSoundSource->playCount));
        s.push_back(fw::timeScale());
        return s;
    }

    // Delivers `begin` (a contact) and checks every step on the frame it is due and on
    // the frame before.
    void expectTimeline(const std::string& label, const std::function<void()>& begin,
                        const std::vector<Step>& steps) {
        int last = 0;
        for (auto& st : steps) last = std::max(last, framesFor(st.at));
        for (auto& st : steps) {
            if (framesFor(st.at) == 0) {
                EXPECT_FALSE(st.holds()) << label << ": " << st.what << " before the contact";
            }
        }
        begin();
        for (int f = 0; f <= last; ++f) {
            if (f > 0) frames(1);
            for (auto& st : steps) {
                const int due = framesFor(st.at);
                if (due == f + 1) {
                    EXPECT_FALSE(st.holds())
                        << label << ": " << st.what << " already at " << f << " frames";
                }
                if (due == f) {
                    EXPECT_TRUE(st.holds()) << label << ": " << st.what << " at " << st.at << " s";
                }
            }
        }
    }
};

}  // namespace tasktest
