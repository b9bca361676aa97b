// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/Player.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "tasks/LevelHost.hpp"
#include "tasks/LevelPlan.hpp"
#include "tasks/ModeClass.hpp"
#include "tasks/Tags.hpp"
#include "tasks/TaskSteps.hpp"

using namespace tasksteps;

namespace {

fw::ClassInfo buildInfo(const modes::Mode& mode) {
    fw::ClassInfo info = fw::ClassBuilder<Player>(mode.taskClass)
                             .field("Assets", &Player::attachments)
                             .minItems(static_cast<std::size_t>(mode.attachments))
                             .field("manager", &Player::manager)
                             .field("Camera_END", &Player::finishCamera)
                             .required()
                             .field("Anim", &Player::implementAnimators)
                             .minItems(static_cast<std::size_t>(mode.implementAnimators))
                             .build();
    return info;
}

}  // namespace

const fw::ClassInfo& Player::classInfo(const modes::Mode& mode) {
    return modeClassInfo<Player>(mode, buildInfo);
}

levelsteps::Scope Player::scope(fw::SceneObject* point) {
    levelsteps::Scope s;
    s.runner = this;
    s.host = manager;
    s.mode = mode_;
    s.fieldObjectsOfRunning = true;
    s.assets = &attachments;
    s.anims = &implementAnimators;
    s.endCamera = finishCamera;
    s.point = point;
    return s;
}

// The attachments and chase camera of the level, set before the vehicle's first frame (its
// trolleys may come later, while the opening cut-in runs); the level manager has already
// handed over `manager`.
void Player::start() {
    fw::setTimeScale(1.0f);
    if (!manager) return;  // a vehicle placed in a scene by hand, not spawned by a level
    if (const LevelPlan* p = manager->plan(); p && !p->vehicleSetUp.empty())
        startSequence(levelsteps::run(LevelPlan::steps(p->vehicleSetUp), scope()));
}

// The touched object is held by pointer: the scene keeps it (destroyed or not) for as long
// as a sequence can run, and hiding or destroying an object that is already gone does
// nothing.
void Player::onTriggerEnter(fw::Collider& other) {
    if (!manager) return;
    fw::SceneObject* point = &other.obj();
    if (point->tag == tags::Fail) manager->fail();
    if (point->tag == mode_->coinTag) startSequence(pickUp(point));
    const LevelPlan* p = manager->plan();
    if (!p) return;
    if (point->tag == mode_->taskPointTag)
        startSequence(levelsteps::run(LevelPlan::steps(p->taskPoint), scope(point)));
    if (point->tag == tags::Gate) levelsteps::runNow(LevelPlan::steps(p->gate), scope(point));
    if (point->tag == tags::Complete)
        startSequence(levelsteps::run(LevelPlan::steps(p->finish), scope(point)));
}

fw::Sequence Player::pickUp(fw::SceneObject* coin) {
    if (fw::AudioSource* sound = manager->coinSound()) sound->play();
    co_await fw::wait(0.1);
    hide(coin);
}

// The strips answer to the level being played, whoever spawned the vehicle: its own
// manager, or else the mode's running one.
const LevelPlan* Player::stripPlan() const {
    const LevelHost* host = manager ? manager : LevelHost::running(*mode_);
    return host ? host->plan() : nullptr;
}

// The implement works while the vehicle drives over a strip of the level's field.
void Player::onTriggerStay(fw::Collider& other) {
    if (obj().tag != tags::Player) return;
    if (other.obj().tag != mode_->stripTag || !moving(obj())) return;
    if (const LevelPlan* p = stripPlan())
        levelsteps::runNow(LevelPlan::steps(p->working), scope(&other.obj()));
}

// Leaving any strip stops the vehicle's implements, even when another strip is still
// underneath: its next stay event starts them again. What the level adds is done whatever
// carries this script.
void Player::onTriggerExit(fw::Collider& other) {
    if (other.obj().tag != mode_->stripTag) return;
    if (const LevelPlan* p = stripPlan())
        levelsteps::runNow(LevelPlan::steps(p->leaveStrip), scope(&other.obj()));
    if (obj().tag != tags::Player) return;
    for (int i : mode_->stoppedOnLeave) enable(item(implementAnimators, i), false);
}
