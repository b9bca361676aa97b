#pragma once
// The machinery that the two level managers share: start-up, the common part of the
// level set-up, the traffic step, the cut-in building blocks, the outcomes and the
// in-play controls. Each manager supplies its mode (level number, completion key,
// level-selection scene, task script) by specialising Mode<Manager> in its own .cpp,
// and keeps its own per-level table and cut-ins.
//
// Lists are read through entry(): the scene loader guarantees the lengths the tables
// need, so this only keeps a scene built another way (or a level number pushed past
// the last root) from reading past the end; a missing entry is skipped.
#include <string>
#include <vector>

#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Notices.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/AdService.hpp"
#include "platform/kits/CourseGuidance.hpp"
#include "platform/kits/GhostRun.hpp"
#include "platform/kits/RunClock.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SaveFailure.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/time/Sequence.hpp"
#include "state/ChosenVolume.hpp"
#include "state/Coins.hpp"
#include "state/DeviceTier.hpp"
#include "state/GhostRows.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

namespace levelplay {

// Specialised by each manager: static int& levelNo(), std::string completionKey(int),
// std::string bestTimeKey(int), bestCoinsKey(int), allCoinsKey(int), const char* ghostMode,
// const char* levelSelection, using Task = <task script class>.
template <class M>
struct Mode;

inline constexpr int Reward = 1000;

inline fw::SceneObject* entry(const std::vector<fw::SceneObject*>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : nullptr;
}
inline fw::ObjectTemplate entry(const std::vector<fw::ObjectTemplate>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : fw::ObjectTemplate{};
}
inline void show(fw::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
inline fw::SceneObject* childOf(fw::SceneObject* o, int k) {
    return o && k >= 0 ? o->child(static_cast<std::size_t>(k)) : nullptr;
}

template <class M>
struct Flow {
    using ModeT = Mode<M>;

    static int level() { return ModeT::levelNo(); }
    static fw::SceneObject* levelRoot(M& m) { return entry(m.Levels, level()); }
    // Child k of the root of the level being played.
    static fw::SceneObject* levelChild(M& m, int k) { return childOf(levelRoot(m), k); }

    // The driving camera is the camera component on drv_cam.
    static void drivingCamera(M& m, bool on) {
        if (!m.drv_cam) return;
        if (auto* c = m.drv_cam->template get<fw::Camera>()) c->setEnabled(on);
    }
    // Every set-up and every cut-in ends here, with the player in control: the run's
    // clock waits for the panel's OK or the first drive.
    static void instructionPanel(M& m, int n) {
        fw::SceneObject* panel = childOf(m.InstructionPannels, n);
        show(panel, true);
        fw::runClock().handOver(panel, m.MyPlayer);
    }
    static void scenery(M& m, int i) { fw::instantiate(entry(m.prefab_Lvl, i)); }

    // Road traffic and passers-by only on the middle and highest device tiers.
    static void trafficStep(M& m) {
        const int tier = fw::currentDeviceTier;
        if (tier != 1 && tier != 2) return;
        fw::instantiate(entry(m.Traffic, level()));
        fw::instantiate(m.Passengers);
    }

    // Scene start-up step.
    static void startUp(M& m) {
        fw::setTimeScale(1.0f);
        M::Instance = &m;
        fw::runClock().reset();
        // A level's cut-ins and closing view are seen whole the first time; once it has
        // been won they may be sped through.
        if (fw::CourseSystem::alive())
            fw::CourseSystem::instance().offerFastForward(
                fw::SavedPrefs::instance().getInt(ModeT::completionKey(level())) == 1);
        if (m.myCamera) {
            switch (fw::currentDeviceTier) {
                case 0:
                    m.myCamera->farClip = 70.0f;
                    break;
                case 1:
                    m.myCamera->farClip = 90.0f;
                    break;
                case 2:
                    m.myCamera->farClip = 100.0f;
                    break;
                default:
                    break;  // the scene's own far plane
            }
        }
        show(m.start_Loading, true);
        m.invoke("Levelss", 3.0);
        // The label counts from 1; a level number set from outside (a scenario, a tool) may
        // be any int, so the label is worked out in 64 bits.
        if (m.LevelNO) m.LevelNO->text = std::to_string(static_cast<long long>(level()) + 1);
        fw::setScreenNeverSleeps();
        fw::AdService::instance().showTopLeftBanner();
    }

    // The part of Levelss before the per-level row: the vehicle at the start point, its
    // task script pointed at the manager, the level root on.
    static void spawn(M& m, const fw::ObjectTemplate& vehicle) {
        m.cancelInvoke("Levelss");
        show(m.start_Loading, false);
        m.MyPlayer = fw::instantiate(vehicle);
        const int n = level();
        if (m.MyPlayer) {
            if (fw::SceneObject* start = entry(m.strtpos, n)) {
                m.MyPlayer->setWorldPosition(start->worldPosition());
                m.MyPlayer->setWorldRotation(start->worldRotation());
            }
            // A template without its task script yet still spawns; it just has no course.
            if (auto* task = m.MyPlayer->template get<typename ModeT::Task>()) task->manager = &m;
            ghosts(m, vehicle);
        }
        show(entry(m.Levels, n), true);
    }
    // Game-side, beside the level: this run is recorded with the index of its vehicle in
    // the manager's list, and the level's best run (if any) drives as a ghost.
    static void ghosts(M& m, const fw::ObjectTemplate& vehicle) {
        for (std::size_t i = 0; i < m.Players.size(); ++i)
            if (m.Players[i].source == vehicle.source)
                fw::GhostRun::instance().beginRecording(static_cast<int>(i));
        fw::raceSavedGhost(fw::SavedPrefs::instance(), ModeT::ghostMode, level(), m.Players);
    }

    // Cut-in building blocks; each cut-in of a manager is one of these with its own waits
    // and instruction panel.

    // Kind A: the cut-in set plays, then hands over without a black cover.
    static fw::Sequence cutInA(M& m, double firstWait, int panel, bool hideFarmObject3) {
        show(levelChild(m, 0), true);
        co_await fw::wait(firstWait);
        drivingCamera(m, true);
        show(m.black_panel, false);
        show(levelChild(m, 0), false);
        show(levelChild(m, 1), true);
        if (hideFarmObject3) show(entry(m.Farming_Object, 3), false);
        trafficStep(m);
        instructionPanel(m, panel);
    }
    // Kind B: builds the scenery itself, then a black cover over the switch to driving.
    static fw::Sequence cutInB(M& m, double firstWait, double secondWait, int panel) {
        scenery(m, 1);
        drivingCamera(m, false);
        show(levelChild(m, 0), true);
        co_await fw::wait(firstWait);
        show(m.black_panel, true);
        drivingCamera(m, true);
        show(levelChild(m, 0), false);
        co_await fw::wait(secondWait);
        show(m.black_panel, false);
        trafficStep(m);
        instructionPanel(m, panel);
    }
    // Kind C: the cut-in set is farm objects 4 and 5, shown by the set-up; the level
    // root's child 0 comes on when the cut-in is over.
    static fw::Sequence cutInC(M& m, double firstWait, double secondWait, int panel) {
        co_await fw::wait(firstWait);
        show(entry(m.Farming_Object, 4), false);
        show(entry(m.Farming_Object, 5), false);
        show(m.black_panel, true);
        drivingCamera(m, true);
        co_await fw::wait(secondWait);
        show(m.black_panel, false);
        show(levelChild(m, 0), true);
        instructionPanel(m, panel);
    }
    // Kind D: the set-up has shown the cut-in set (level root child 0).
    static fw::Sequence cutInD(M& m, double firstWait, double secondWait, int panel) {
        co_await fw::wait(firstWait);
        show(levelChild(m, 0), false);
        show(m.black_panel, true);
        drivingCamera(m, true);
        co_await fw::wait(secondWait);
        show(m.black_panel, false);
        instructionPanel(m, panel);
    }

    // Outcomes.
    static void fail(M& m) {
        show(m.loose, true);
        m.startSequence(delayfail(m));
    }
    static fw::Sequence delayfail(M& m) {
        co_await fw::wait(3.0);
        show(m.loose, false);
        show(m.failp, true);
        fw::setTimeScale(0.0f);
    }

    static fw::Sequence complete(M& m) {
        fw::runClock().finish();
        show(m.Ui, false);
        co_await fw::wait(0.01);
        show(m.victory, true);
        m.startSequence(delayC(m));
    }
    static fw::Sequence delayC(M& m) {
        co_await fw::wait(3.0);
        show(m.victory, false);
        fw::restoreChosenVolume();
        show(m.completep, true);
        drivingCamera(m, false);
        show(m.DRV_Canvas, false);
        // A finish point and a crop threshold (or several patches past it) can each
        // start complete in one play; only the first one pays and marks the level.
        if (!m.rewardPaid_) payReward(m);
        if (m.TotalCoins)
            m.TotalCoins->text =
                std::to_string(fw::SavedPrefs::instance().getInt(fw::keys::TotalCash));
        fw::setTimeScale(1.0f);
    }
    // The coins, the level flag and a faster time with its ghost and its course coins are
    // one commit: a crash between them must not leave a level paid but locked, or open but
    // unpaid, or a best time of a win that was never paid, or a ghost or a coin count of
    // another run than the best time's.
    static void payReward(M& m) {
        auto& prefs = fw::SavedPrefs::instance();
        const std::string key = ModeT::completionKey(level());
        const std::string bestKey = ModeT::bestTimeKey(level());
        const fw::RunClock& clock = fw::runClock();
        const float time = static_cast<float>(clock.seconds());
        // The course's coins count for the player's record only; the reward stays as it is.
        const fw::CoinTally coins =
            fw::CourseSystem::alive() ? fw::CourseSystem::instance().coins() : fw::CoinTally{};
        bool newBest = false;
        try {
            prefs.transaction([&] {
                prefs.setInt(fw::keys::TotalCash,
                             fw::addCoins(prefs.getInt(fw::keys::TotalCash), Reward));
                prefs.setInt(key, 1);
                // Only a timed run counts (a win reported before the player had control
                // has none); a saved time of 0 or less is no time.
                const float best = prefs.getFloat(bestKey);
                newBest = clock.finished() && (best <= 0.0f || time < best);
                if (newBest) {
                    prefs.setFloat(bestKey, time);
                    prefs.setInt(ModeT::bestCoinsKey(level()), coins.taken);
                    fw::saveRecordedGhost(prefs, ModeT::ghostMode, level(), time);
                }
                if (coins.all()) prefs.setInt(ModeT::allCoinsKey(level()), 1);
            });
            m.rewardPaid_ = true;
            fw::runClock().setNewBest(newBest);
        } catch (const fw::StoreError& e) {
            // Nothing was written; the panel shows the balance that is really saved.
            fw::saveFailed("The level reward", e);
        }
    }

    // Controls.
    static void pause(M& m) {
        fw::runClock().pause();
        show(m.advertisementpannel, true);
        m.startSequence(delayp(m));
        fw::setMasterVolume(0.0f);
    }
    static fw::Sequence delayp(M& m) {
        co_await fw::wait(3.0);
        show(m.advertisementpannel, false);
        show(m.pausep, true);
        fw::setTimeScale(0.0f);
    }
    static void resume(M& m) {
        fw::runClock().resume();
        fw::restoreChosenVolume();
        fw::setTimeScale(1.0f);
        show(m.pausep, false);
        fw::AdService::instance().showTopLeftBanner();
    }
    static void next(M& m) {
        if (level() < static_cast<int>(m.Levels.size()) - 1)
            m.startSequence(DelayNext(m));
        else
            fw::loadScene(fw::scenes::MainMenu);
    }
    static fw::Sequence DelayNext(M& m) {
        show(m.start_Loading, true);
        co_await fw::wait(1.0);
        ModeT::levelNo() += 1;
        fw::loadScene(fw::activeSceneIndex());
    }
    static void restart() {
        fw::restoreChosenVolume();
        fw::loadScene(fw::activeSceneIndex());
        fw::setTimeScale(1.0f);
    }
    static void Home() {
        fw::restoreChosenVolume();
        fw::loadScene(fw::scenes::MainMenuHome);
        fw::setTimeScale(1.0f);
    }
    static void Levelbtn() { fw::loadScene(ModeT::levelSelection); }

    // Presets.
    static void sky(fw::Material* material) {
        if (fw::Scene* s = fw::engine().scene()) s->sky = material;
    }
    // Before Levelss there is no vehicle, and the preset does nothing.
    static void maxSpeed(M& m, float kmh) {
        if (!m.MyPlayer) return;
        if (auto* car = m.MyPlayer->template get<fw::CarController>()) car->maxSpeed = kmh;
    }
};

}  // namespace levelplay
