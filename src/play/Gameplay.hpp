// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level manager of a gameplay scene, one class for both modes ("Gameplay1" in the
// farming scene, "Gameplay2" in the wheat one): builds the selected level 3 s after the
// scene starts as the level's plan says (tasks/LevelPlan.hpp), runs its opening cut-in,
// ends it (won or lost) and serves the in-play buttons (pause, resume, next, restart,
// home, level selection, sky and speed presets).
#include <vector>

#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/time/Sequence.hpp"
#include "platform/ui/Widgets.hpp"
#include "state/Modes.hpp"
#include "tasks/LevelHost.hpp"
#include "tasks/LevelSteps.hpp"
#include "tasks/ModeClass.hpp"

class Gameplay : public LevelHost {
    FW_MODE_SCRIPT(Gameplay)

    std::vector<LevelPlan*> plans;              // what each level does; their count is the mode's
    std::vector<fw::SceneObject*> startPoints;  // where the vehicle starts, per level
    std::vector<fw::ObjectTemplate> vehicles;   // the showroom's vehicles, in its order
    std::vector<fw::SceneObject*> levelRoots;
    std::vector<fw::SceneObject*> markers;  // where a task carries the vehicle
    std::vector<fw::ObjectTemplate> sceneries;
    std::vector<fw::SceneObject*> fieldObjects;
    std::vector<fw::ObjectTemplate> trafficOfLevel;
    std::vector<fw::SceneObject*> skip;
    fw::SceneObject* spawned = nullptr;  // the vehicle of this run
    fw::SceneObject* instructionPanels = nullptr;
    fw::SceneObject* controls = nullptr;
    fw::SceneObject* drivingCam = nullptr;
    fw::SceneObject* advertPanel = nullptr;
    fw::SceneObject* lostBanner = nullptr;
    fw::SceneObject* blackCover = nullptr;
    fw::SceneObject* loadingPanel = nullptr;
    fw::SceneObject* failPanel = nullptr;
    fw::SceneObject* pausePanel = nullptr;
    fw::SceneObject* victoryBanner = nullptr;
    fw::SceneObject* completePanel = nullptr;
    fw::SceneObject* chaseRig = nullptr;
    fw::SceneObject* progressBar = nullptr;
    fw::SceneObject* hud = nullptr;
    fw::SceneObject* drivingCanvas = nullptr;
    fw::ObjectTemplate passersBy;
    fw::TextLabel* totalCoinsLabel = nullptr;
    fw::TextLabel* levelLabel = nullptr;
    fw::Camera* camera = nullptr;
    fw::AudioSource* coinSoundSource = nullptr;
    std::vector<fw::Animator*> gateAnimators;
    fw::Image* progressBarFill = nullptr;
    fw::Material* skySunny = nullptr;
    fw::Material* skyEvening = nullptr;
    fw::Material* skyClouds = nullptr;

    // The manager of the mode's running level, if any.
    static Gameplay* running(const modes::Mode& mode);

    void start() override;
    // The manager of a scene that has gone is nobody's: the running one never dangles.
    void onRemovedFromScene() override;

    // Builds the selected level; run 3 s after the scene starts, or earlier when called.
    void Levelss();
    // The opening cut-in of level number 0.
    fw::Sequence Cutscene_L1();

    // LevelHost
    const modes::Mode& mode() const override { return *mode_; }
    int level() const override;
    const LevelPlan* plan() const override;
    fw::SceneObject* vehicle() const override { return spawned; }
    fw::SceneObject* part(Part p, int i = 0) const override;
    fw::Animator* gateAnimator(int i) const override;
    fw::AudioSource* coinSound() const override { return coinSoundSource; }
    fw::Image* progressFill() const override { return progressBarFill; }
    void scenery(int i) override;
    void traffic() override;
    void instructionPanel(int n) override;
    void fail() override;
    fw::Sequence complete() override;

    // In-play buttons.
    void pause();
    void resume();
    void next();
    void restart();
    void Home();
    void Levelbtn();
    void Sunny();
    void Clouds();
    void Evening();
    void one_speed();
    void two_speed();
    void three_speed();

  private:
    void drivingCamera(bool on);
    void recordGhosts(const fw::ObjectTemplate& vehicle);
    levelsteps::Scope stepScope();
    fw::Sequence cutInOf(const LevelPlan* plan);
    fw::Sequence delayfail();
    fw::Sequence delayp();
    fw::Sequence delayC();
    fw::Sequence DelayNext();
    void payReward();
    void maxSpeed(float kmh);

    // The reward of a level is paid by the first delayC of a scene load only.
    bool rewardPaid_ = false;
};
