// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Gameplay.hpp"

#include <string>

#include "state/DeviceTier.hpp"
#include "state/VehicleChoice.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Notices.hpp"
#include "platform/core/Process.hpp"
#include "services/AdService.hpp"
#include "services/CourseGuidance.hpp"
#include "services/GhostRun.hpp"
#include "services/RunClock.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SaveFailure.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "state/ChosenVolume.hpp"
#include "state/Coins.hpp"
#include "state/GhostRows.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"
#include "tasks/LevelPlan.hpp"
#include "tasks/ModeClass.hpp"
#include "tasks/Player.hpp"
#include "tasks/TaskSteps.hpp"

// Lists are read through entry(): the scene loader guarantees the lengths the plans need,
// so this only keeps a scene built another way (or a level number pushed past the last
// root) from reading past the end; a missing entry is skipped.
namespace {

constexpr int Reward = 1000;

template <class T>
T entry(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : T{};
}
void show(fw::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

using tasksteps::childOf;

Gameplay* Gameplay::running(const modes::Mode& mode) {
    return static_cast<Gameplay*>(LevelHost::running(mode));
}

void Gameplay::onRemovedFromScene() {
    if (LevelHost::running(*mode_) == this) runningSlot(*mode_) = nullptr;
    fw::Behaviour::onRemovedFromScene();
}

int Gameplay::level() const {
    return mode_->levelNo();
}

const LevelPlan* Gameplay::plan() const {
    return entry(plans, level());
}

fw::SceneObject* Gameplay::part(Part p, int i) const {
    switch (p) {
        case Part::BlackCover:
            return blackCover;
        case Part::ProgressBar:
            return progressBar;
        case Part::Hud:
            return hud;
        case Part::Controls:
            return controls;
        case Part::DrivingCamera:
            return drivingCam;
        case Part::ChaseRig:
            return chaseRig;
        case Part::FieldObject:
            return entry(fieldObjects, i);
        case Part::Marker:
            return entry(markers, i);
        case Part::LevelChild:
            return childOf(entry(levelRoots, level()), i);
    }
    return nullptr;
}

fw::Animator* Gameplay::gateAnimator(int i) const {
    return entry(gateAnimators, i);
}

// The driving camera is the camera component on drivingCam.
void Gameplay::drivingCamera(bool on) {
    tasksteps::drivingCamera(drivingCam, on);
}

void Gameplay::scenery(int i) {
    fw::instantiate(entry(sceneries, i));
}

// Road traffic and passers-by only on the middle and highest device tiers.
void Gameplay::traffic() {
    const int tier = fw::currentDeviceTier;
    if (tier != 1 && tier != 2) return;
    fw::instantiate(entry(trafficOfLevel, level()));
    fw::instantiate(passersBy);
}

// Every set-up and every cut-in ends here, with the player in control: the run's clock
// waits for the panel's OK or the first drive.
void Gameplay::instructionPanel(int n) {
    fw::SceneObject* panel = childOf(instructionPanels, n);
    show(panel, true);
    fw::runClock().handOver(panel, spawned);
}

void Gameplay::start() {
    fw::setTimeScale(1.0f);
    runningSlot(*mode_) = this;
    fw::runClock().reset();
    // A level's cut-ins and closing view are seen whole the first time; once it has been
    // won they may be sped through.
    if (fw::CourseSystem::alive())
        fw::CourseSystem::instance().offerFastForward(
            fw::SavedPrefs::instance().getInt(mode_->completionKey(level())) == 1);
    if (camera) {
        switch (fw::currentDeviceTier) {
            case 0:
                camera->farClip = 70.0f;
                break;
            case 1:
                camera->farClip = 90.0f;
                break;
            case 2:
                camera->farClip = 100.0f;
                break;
            default:
                break;  // the scene's own far plane
        }
    }
    show(loadingPanel, true);
    invoke("Levelss", 3.0);
    // The label counts from 1; a level number set from outside (a scenario, a tool) may be
    // any int, so the label is worked out in 64 bits.
    if (levelLabel) levelLabel->text = std::to_string(static_cast<long long>(level()) + 1);
    fw::setScreenNeverSleeps();
    fw::AdService::instance().showTopLeftBanner();
}

// The vehicle at the start point, its task script pointed at the manager, the level root
// on; then the level's own set-up and, last, its cut-in.
void Gameplay::Levelss() {
    const LevelPlan* p = plan();
    const int chosen = p && p->vehicle >= 0 ? p->vehicle : fw::chosenVehicle;
    const fw::ObjectTemplate vehicle = entry(vehicles, chosen);
    cancelInvoke("Levelss");
    show(loadingPanel, false);
    spawned = fw::instantiate(vehicle);
    const int n = level();
    if (spawned) {
        if (fw::SceneObject* start = entry(startPoints, n)) {
            spawned->setWorldPosition(start->worldPosition());
            spawned->setWorldRotation(start->worldRotation());
        }
        // A template without its task script yet still spawns; it just has no course.
        if (auto* task = spawned->get<Player>()) task->manager = this;
        recordGhosts(vehicle);
    }
    show(entry(levelRoots, n), true);
    if (!p) return;  // a level number past the scene's levels: nothing more to set up
    levelsteps::runNow(LevelPlan::steps(p->setUp), stepScope());
    if (!p->cutIn.empty()) startSequence(cutInOf(p));
}

// The manager's own steps run on itself.
levelsteps::Scope Gameplay::stepScope() {
    levelsteps::Scope scope;
    scope.runner = this;
    scope.host = this;
    scope.mode = mode_;
    return scope;
}

fw::Sequence Gameplay::cutInOf(const LevelPlan* p) {
    return levelsteps::run(p ? LevelPlan::steps(p->cutIn) : std::vector<levelsteps::Step>{},
                           stepScope());
}

fw::Sequence Gameplay::Cutscene_L1() {
    return cutInOf(entry(plans, 0));
}

// Game-side, beside the level: this run is recorded with the index of its vehicle in the
// manager's list, and the level's best run (if any) drives as a ghost.
void Gameplay::recordGhosts(const fw::ObjectTemplate& vehicle) {
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].source == vehicle.source)
            fw::GhostRun::instance().beginRecording(static_cast<int>(i));
    fw::raceSavedGhost(fw::SavedPrefs::instance(), std::string(mode_->name), level(), vehicles);
}

// Outcomes.
void Gameplay::fail() {
    show(lostBanner, true);
    startSequence(delayfail());
}
fw::Sequence Gameplay::delayfail() {
    co_await fw::wait(3.0);
    show(lostBanner, false);
    show(failPanel, true);
    fw::setTimeScale(0.0f);
}

fw::Sequence Gameplay::complete() {
    fw::runClock().finish();
    show(hud, false);
    co_await fw::wait(0.01);
    show(victoryBanner, true);
    startSequence(delayC());
}
fw::Sequence Gameplay::delayC() {
    co_await fw::wait(3.0);
    show(victoryBanner, false);
    fw::restoreChosenVolume();
    show(completePanel, true);
    drivingCamera(false);
    show(drivingCanvas, false);
    // A finish point and a crop threshold (or several patches past it) can each start
    // complete in one play; only the first one pays and marks the level.
    if (!rewardPaid_) payReward();
    if (totalCoinsLabel)
        totalCoinsLabel->text =
            std::to_string(fw::SavedPrefs::instance().getInt(fw::keys::TotalCash));
    fw::setTimeScale(1.0f);
}

// The coins, the level flag and a faster time with its ghost and its course coins are one
// commit: a crash between them must not leave a level paid but locked, or open but unpaid,
// or a best time of a win that was never paid, or a ghost or a coin count of another run
// than the best time's.
void Gameplay::payReward() {
    auto& prefs = fw::SavedPrefs::instance();
    const int n = level();
    const std::string key = mode_->completionKey(n);
    const std::string bestKey = mode_->bestTimeKey(n);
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
            // Only a timed run counts (a win reported before the player had control has
            // none); a saved time of 0 or less is no time.
            const float best = prefs.getFloat(bestKey);
            newBest = clock.finished() && (best <= 0.0f || time < best);
            if (newBest) {
                prefs.setFloat(bestKey, time);
                prefs.setInt(mode_->bestCoinsKey(n), coins.taken);
                fw::saveRecordedGhost(prefs, std::string(mode_->name), n, time);
            }
            if (coins.all()) prefs.setInt(mode_->allCoinsKey(n), 1);
        });
        rewardPaid_ = true;
        fw::runClock().setNewBest(newBest);
    } catch (const fw::StoreError& e) {
        // Nothing was written; the panel shows the balance that is really saved.
        fw::saveFailed("The level reward", e);
    }
}

// Controls.
void Gameplay::pause() {
    fw::runClock().pause();
    show(advertPanel, true);
    startSequence(delayp());
    fw::setMasterVolume(0.0f);
}
fw::Sequence Gameplay::delayp() {
    co_await fw::wait(3.0);
    show(advertPanel, false);
    show(pausePanel, true);
    fw::setTimeScale(0.0f);
}
void Gameplay::resume() {
    fw::runClock().resume();
    fw::restoreChosenVolume();
    fw::setTimeScale(1.0f);
    show(pausePanel, false);
    fw::AdService::instance().showTopLeftBanner();
}
void Gameplay::next() {
    if (level() < static_cast<int>(levelRoots.size()) - 1)
        startSequence(DelayNext());
    else
        fw::loadScene(fw::scenes::MainMenu);
}
fw::Sequence Gameplay::DelayNext() {
    show(loadingPanel, true);
    co_await fw::wait(1.0);
    mode_->levelNo() += 1;
    fw::loadScene(fw::activeSceneIndex());
}
void Gameplay::restart() {
    fw::restoreChosenVolume();
    fw::loadScene(fw::activeSceneIndex());
    fw::setTimeScale(1.0f);
}
void Gameplay::Home() {
    fw::restoreChosenVolume();
    fw::loadScene(fw::scenes::MainMenuHome);
    fw::setTimeScale(1.0f);
}
void Gameplay::Levelbtn() {
    fw::loadScene(mode_->levelSelectionScene);
}

// Presets.
namespace {
void sky(fw::Material* material) {
    if (fw::Scene* s = fw::engine().scene()) s->sky = material;
}
}  // namespace
void Gameplay::Sunny() {
    sky(skySunny);
}
void Gameplay::Clouds() {
    sky(skyClouds);
}
void Gameplay::Evening() {
    sky(skyEvening);
}
// Before Levelss there is no vehicle, and the preset does nothing.
void Gameplay::maxSpeed(float kmh) {
    if (!spawned) return;
    if (auto* car = spawned->get<fw::CarController>()) car->maxSpeed = kmh;
}
void Gameplay::one_speed() {
    maxSpeed(40.0f);
}
void Gameplay::two_speed() {
    maxSpeed(50.0f);
}
void Gameplay::three_speed() {
    maxSpeed(60.0f);
}

namespace {

// What is wrong with a scene's levels: the lists kept per level are shorter than the
// levels, or a plan names an entry the scene does not have.
std::string levelProblems(const Gameplay& g) {
    const std::size_t levels = g.plans.size();
    if (levels == 0) return "levelPlans lists no level";
    const std::pair<const char*, std::size_t> perLevel[] = {{"strtpos", g.startPoints.size()},
                                                            {"Levels", g.levelRoots.size()},
                                                            {"Traffic", g.trafficOfLevel.size()}};
    for (const auto& [name, size] : perLevel)
        if (size < levels)
            return std::string(name) + " has " + std::to_string(size) + " entries for the " +
                   std::to_string(levels) + " levels of levelPlans";
    const std::size_t panels = g.instructionPanels ? g.instructionPanels->childCount() : 0;
    for (std::size_t n = 0; n < levels; ++n) {
        const LevelPlan* p = g.plans[n];
        if (!p) return "levelPlans[" + std::to_string(n) + "] is empty";
        if (p->vehicle >= static_cast<int>(g.vehicles.size()))
            return "the plan of level " + std::to_string(n + 1) + " plays vehicle " +
                   std::to_string(p->vehicle) + ", but Players has " +
                   std::to_string(g.vehicles.size());
        for (const LevelPlan::List& list : p->lists())
            for (const levelsteps::Step& s : LevelPlan::steps(*list.steps)) {
                using levelsteps::Target;
                using levelsteps::Verb;
                const char* name = nullptr;
                std::size_t size = 0;
                if (s.verb == Verb::Panel)
                    name = "the children of InstructionPannels", size = panels;
                else if (s.verb == Verb::Scenery)
                    name = "prefab_Lvl", size = g.sceneries.size();
                else if (s.verb == Verb::Place)
                    name = "dmmy_Pos", size = g.markers.size();
                else if (s.target == Target::Farm)
                    name = "Farming_Object", size = g.fieldObjects.size();
                else if (s.target == Target::Gate)
                    name = "Anim", size = g.gateAnimators.size();
                if (name && static_cast<std::size_t>(s.index) >= size)
                    return "the plan of level " + std::to_string(n + 1) + " names entry " +
                           std::to_string(s.index) + " of " + name + ", which has " +
                           std::to_string(size);
            }
    }
    return "";
}

fw::ClassInfo buildInfo(const modes::Mode& mode) {
    fw::ClassBuilder<Gameplay> b(mode.managerClass);
    b.field("levelPlans", &Gameplay::plans)
        .field("strtpos", &Gameplay::startPoints)
        .field("Players", &Gameplay::vehicles)
        .minItems(5)
        .field("Levels", &Gameplay::levelRoots)
        .field("dmmy_Pos", &Gameplay::markers)
        .field("prefab_Lvl", &Gameplay::sceneries)
        .field("Farming_Object", &Gameplay::fieldObjects)
        .field("Traffic", &Gameplay::trafficOfLevel)
        .field("skip", &Gameplay::skip)
        .field("MyPlayer", &Gameplay::spawned)
        .field("InstructionPannels", &Gameplay::instructionPanels)
        .required()
        .field("allconttrol", &Gameplay::controls)
        .required()
        .field("drv_cam", &Gameplay::drivingCam)
        .required()
        .field("advertisementpannel", &Gameplay::advertPanel)
        .required()
        .field("loose", &Gameplay::lostBanner)
        .required()
        .field("black_panel", &Gameplay::blackCover)
        .required()
        .field("start_Loading", &Gameplay::loadingPanel)
        .required()
        .field("failp", &Gameplay::failPanel)
        .required()
        .field("pausep", &Gameplay::pausePanel)
        .required()
        .field("victory", &Gameplay::victoryBanner)
        .required()
        .field("completep", &Gameplay::completePanel)
        .required()
        .field("DRV_Camera", &Gameplay::chaseRig)
        .required()
        .field("progressbar", &Gameplay::progressBar)
        .required()
        .field("Ui", &Gameplay::hud)
        .required()
        .field("DRV_Canvas", &Gameplay::drivingCanvas)
        .required()
        .field("Passengers", &Gameplay::passersBy)
        .field("TotalCoins", &Gameplay::totalCoinsLabel)
        .required()
        .field("LevelNO", &Gameplay::levelLabel)
        .required()
        .field("myCamera", &Gameplay::camera)
        .required()
        .field("Sound", &Gameplay::coinSoundSource)
        .required()
        .field("Anim", &Gameplay::gateAnimators)
        .field("progressbarfill", &Gameplay::progressBarFill)
        .required()
        .field("sky_Sunny", &Gameplay::skySunny)
        .required()
        .field("sky_Evening", &Gameplay::skyEvening)
        .required()
        .field("Sky_Clouds", &Gameplay::skyClouds)
        .required()
        .check(levelProblems)
        .op("Levelss", &Gameplay::Levelss)
        .op("Cutscene_L1", &Gameplay::Cutscene_L1)
        .op("fail", &Gameplay::fail)
        .op("complete", &Gameplay::complete)
        .op("pause", &Gameplay::pause)
        .op("resume", &Gameplay::resume)
        .op("next", &Gameplay::next)
        .op("restart", &Gameplay::restart)
        .op("Home", &Gameplay::Home)
        .op("Levelbtn", &Gameplay::Levelbtn)
        .op("Sunny", &Gameplay::Sunny)
        .op("Clouds", &Gameplay::Clouds)
        .op("Evening", &Gameplay::Evening)
        .op("one_speed", &Gameplay::one_speed)
        .op("two_speed", &Gameplay::two_speed)
        .op("three_speed", &Gameplay::three_speed)
        .staticField("Instance", &LevelHost::runningSlot(mode));
    return b.build();
}

}  // namespace

const fw::ClassInfo& Gameplay::classInfo(const modes::Mode& mode) {
    return modeClassInfo<Gameplay>(mode, buildInfo);
}
