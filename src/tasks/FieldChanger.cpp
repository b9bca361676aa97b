// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/FieldChanger.hpp"

#include <climits>

#include "tasks/LevelHost.hpp"
#include "tasks/LevelPlan.hpp"
#include "tasks/ModeClass.hpp"
#include "tasks/TaskSteps.hpp"

using namespace tasksteps;

namespace {

fw::ClassInfo buildInfo(const modes::Mode& mode) {
    fw::ClassInfo info = fw::ClassBuilder<FieldChanger>(mode.changerClass)
                             .field("materialcount", &FieldChanger::patches)
                             .field("players", &FieldChanger::vehicle)
                             .required()
                             .field("cam", &FieldChanger::closingCamera)
                             .required()
                             .build();
    return info;
}

}  // namespace

const fw::ClassInfo& FieldChanger::classInfo(const modes::Mode& mode) {
    return modeClassInfo<FieldChanger>(mode, buildInfo);
}

void FieldChanger::onTriggerEnter(fw::Collider& other) {
    fw::SceneObject& patch = other.obj();
    if (patch.tag != mode_->patchTag) return;
    LevelHost* m = LevelHost::running(*mode_);
    if (!m) return;  // a changer outside a running level of its mode
    show(patch.child(0));
    hide(patch.child(1));
    // A scene may start the count anywhere; at the top it stays there rather than wrap.
    if (patches < INT_MAX) ++patches;
    if (fw::Image* fill = m->progressFill())
        fill->setFillAmount(static_cast<float>(patches) * 0.003f);
    show(m->part(LevelHost::Part::FieldObject, 1));
    show(m->part(LevelHost::Part::FieldObject, 2));
    // "At least", not "equal": every patch after the target wins again.
    const LevelPlan* p = m->plan();
    if (p && p->cropTarget > 0 && patches >= p->cropTarget) win();
}

// The vehicle stops under a black cover; the level's closing view follows on the
// changer's camera, with the mode's running manager after each of its waits.
void FieldChanger::win() {
    LevelHost* m = LevelHost::running(*mode_);
    freeze(vehicle);
    hide(m->part(LevelHost::Part::Controls));
    show(m->part(LevelHost::Part::BlackCover));
    levelsteps::Scope s;
    s.runner = this;
    s.host = m;
    s.mode = mode_;
    s.followRunning = true;
    s.fieldObjectsOfRunning = true;
    s.endCamera = closingCamera;
    startSequence(levelsteps::run(LevelPlan::steps(m->plan()->cropWon), s));
}
