// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the task scripts see of the level manager that runs their level. The manager (in
// src/play) is the only implementation; the tasks reach it through this, so that they
// know nothing of how a level is set up or ended.
#include <array>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/time/Sequence.hpp"
#include "platform/ui/Widgets.hpp"
#include "state/Modes.hpp"

class LevelPlan;

class LevelHost : public fw::Behaviour {
  public:
    // The scene objects a level's steps name (docs/levels.md lists the steps).
    enum class Part {
        BlackCover,
        ProgressBar,
        Hud,
        Controls,
        DrivingCamera,  // the object whose camera is the driving camera
        ChaseRig,       // the object whose chase camera follows the vehicle
        FieldObject,    // entry i of the mode's field objects
        Marker,         // entry i of the places the vehicle is carried to
        LevelChild,     // child i of the root of the level being played
    };

    virtual const modes::Mode& mode() const = 0;
    // The level being played, counted from 0, and what its scene says it does (nothing
    // when the scene has no level of that number).
    virtual int level() const = 0;
    virtual const LevelPlan* plan() const = 0;
    virtual fw::SceneObject* vehicle() const = 0;
    virtual fw::SceneObject* part(Part p, int i = 0) const = 0;
    virtual fw::Animator* gateAnimator(int i) const = 0;
    virtual fw::AudioSource* coinSound() const = 0;
    virtual fw::Image* progressFill() const = 0;

    // The level's set-up, done by the manager only.
    virtual void scenery(int i) = 0;
    virtual void traffic() = 0;
    virtual void instructionPanel(int n) = 0;

    // The level's ends; the caller starts the returned sequence on its own object.
    virtual void fail() = 0;
    virtual fw::Sequence complete() = 0;

    // The manager of the mode's level that is running, if any: a manager publishes itself
    // when its scene starts and withdraws when it leaves, so this never dangles.
    static LevelHost* running(const modes::Mode& m) { return slots_[m.slot]; }
    static LevelHost*& runningSlot(const modes::Mode& m) { return slots_[m.slot]; }

  private:
    inline static std::array<LevelHost*, 2> slots_{};
};
