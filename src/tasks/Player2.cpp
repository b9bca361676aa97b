#include "tasks/Player2.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "play/Gameplay2.hpp"
#include "state/LevelChoice.hpp"
#include "tasks/Tags.hpp"
#include "tasks/TaskSteps.hpp"

using namespace tasksteps;

const fw::ClassInfo& Player2::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Player2>("Player2")
                                          .field("Assets", &Player2::Assets)
                                          .minItems(8)
                                          .field("manager", &Player2::manager)
                                          .field("Camera_END", &Player2::Camera_END)
                                          .required()
                                          .field("Anim", &Player2::Anim)
                                          .minItems(5)
                                          .op("Troll_L4", &Player2::Troll_L4)
                                          .op("Trolly_L9", &Player2::Trolly_L9)
                                          .build();
    return info;
}

namespace {
// Read anew before every level test.
int level() {
    return fw::chosenWheatLevel;
}

// The field objects are reached through the running manager of the scene, as the level
// scripts have always done; the own reference serves when none has published itself.
std::vector<fw::SceneObject*>& farmingObjects(Gameplay2* own) {
    Gameplay2* running = runningManager<Gameplay2>();
    return (running ? running : own)->Farming_Object;
}
}  // namespace

// The attachments and chase camera of the level, set before the vehicle's first frame;
// the level manager has already handed over `manager`.
void Player2::start() {
    fw::setTimeScale(1.0f);
    if (!manager) return;  // a vehicle placed in a scene by hand, not spawned by a level
    fw::SceneObject* chase = manager->DRV_Camera;
    if (level() == 0) {
        show(item(Assets, 0));
        setChaseDistance(chase, 10.0f);
    }
    if (level() == 1) {
        show(item(Assets, 1));
        setChaseDistance(chase, 10.0f);
    }
    if (level() == 2) {
        show(item(Assets, 2));
        setChaseDistance(chase, 12.0f);
    }
    if (level() == 3) startSequence(Troll_L4());
    if (level() == 4 || level() == 5 || level() == 6) {
        // These levels are played with the manager's fourth vehicle, whatever was chosen.
        setChaseHeight(chase, 6.0f);
        setChaseDistance(chase, 12.0f);
    }
    if (level() == 7) {
        show(item(Assets, 5));
        setChaseDistance(chase, 12.0f);
    }
    if (level() == 8) startSequence(Trolly_L9());
    if (level() == 9) {
        show(item(Assets, 5));
        show(item(Assets, 7));
        setChaseDistance(chase, 12.0f);
    }
}

// The trolleys are hitched while the level's opening cut-in runs; only these waits
// decide when they appear.
fw::Sequence Player2::Troll_L4() {
    co_await fw::wait(10.5);
    show(item(Assets, 5));
    show(item(Assets, 4));
    setChaseDistance(manager->DRV_Camera, 12.0f);
}

fw::Sequence Player2::Trolly_L9() {
    show(item(Assets, 5));
    setChaseDistance(manager->DRV_Camera, 12.0f);
    co_await fw::wait(10.5);
    show(item(Assets, 6));
}

void Player2::onTriggerEnter(fw::Collider& other) {
    if (!manager) return;
    startSequence(onContact(&other.obj()));
}

// One sequence per contact. The touched object is held by pointer: the scene keeps it
// (destroyed or not) for as long as this sequence can run, and hiding or destroying an
// object that is already gone does nothing.
fw::Sequence Player2::onContact(fw::SceneObject* point) {
    Gameplay2* m = manager;
    fw::SceneObject& self = obj();

    if (point->tag == tags::Fail) m->fail();

    if (point->tag == tags::Coin_Wheat) {
        if (m->Sound) m->Sound->play();
        co_await fw::wait(0.1);
        hide(point);
    }

    if (point->tag == tags::Destroyeee_Wheat) {
        if (level() == 0) {
            show(m->black_panel);
            setDrag(self, 10.0f);
            co_await fw::wait(1.0);
            placeAt(m->MyPlayer, item(m->dmmy_Pos, 0));
            co_await fw::wait(1.0);
            hide(m->black_panel);
            show(m->progressbar);
            enable(item(Anim, 0), true);
            enable(item(Anim, 1), true);
            setDrag(self, 0.0f);
            hide(point);
        }
        if (level() == 1) {
            show(m->black_panel);
            setDrag(self, 10.0f);
            co_await fw::wait(1.0);
            show(item(farmingObjects(m), 0));
            placeAt(m->MyPlayer, item(m->dmmy_Pos, 1));
            co_await fw::wait(1.0);
            hide(m->black_panel);
            show(m->progressbar);
            enable(item(Anim, 2), true);
            enable(item(Anim, 3), true);
            setDrag(self, 0.0f);
            hide(point);
        }
        if (level() == 2) {
            // Assets[2] is off while the vehicle is moved and back 0.1 s later.
            show(m->black_panel);
            setDrag(self, 10.0f);
            co_await fw::wait(0.1);
            hide(item(Assets, 2));
            setChaseDistance(m->DRV_Camera, 11.0f);
            setChaseHeight(m->DRV_Camera, 1.2f);
            show(item(farmingObjects(m), 0));
            placeAt(m->MyPlayer, item(m->dmmy_Pos, 2));
            co_await fw::wait(0.1);
            show(item(Assets, 2));
            co_await fw::wait(2.0);
            hide(m->black_panel);
            show(m->progressbar);
            enable(item(Anim, 4), true);
            setDrag(self, 0.0f);
            hide(point);
            co_await fw::wait(3.0);
            show(item(Assets, 3));
        }
        if (level() == 5) {
            // The vehicle starts working where it stands.
            show(m->black_panel);
            setDrag(self, 10.0f);
            co_await fw::wait(2.0);
            setDrag(self, 0.0f);
            hide(m->black_panel);
            show(m->progressbar);
            enable(item(Anim, 0), true);
            show(item(Assets, 0));
            hide(point);
        }
    }

    if (point->tag == tags::Gate) {
        if (level() == 0 || level() == 1 || level() == 2) {
            enable(item(m->Anim, 0), true);
            enable(item(m->Anim, 1), true);
        }
    }

    if (point->tag == tags::Complete) {
        if (level() == 1 || level() == 4 || level() == 6 || level() == 7 || level() == 8 ||
            level() == 9) {
            // The finish view; the vehicle is left braked.
            fw::destroy(point);
            hide(m->Ui);
            setDrag(self, 10.0f);
            show(Camera_END);
            co_await fw::wait(3.0);
            hide(Camera_END);
            startSequence(m->complete());
        }
        if (level() == 3) {
            // A closing cut-in on level children 1 and 2; the finish point stays.
            show(m->black_panel);
            hide(m->Ui);
            setDrag(self, 10.0f);
            co_await fw::wait(0.1);
            hide(item(Assets, 5));
            hide(item(Assets, 4));
            placeAt(m->MyPlayer, item(m->dmmy_Pos, 3));
            co_await fw::wait(2.0);
            hide(m->black_panel);
            drivingCamera(m->drv_cam, false);
            show(childOf(item(m->Levels, level()), 1));
            setAnimator(childOf(item(m->Levels, level()), 2), true);
            co_await fw::wait(31.0);
            drivingCamera(m->drv_cam, true);
            hide(childOf(item(m->Levels, level()), 1));
            hide(childOf(item(m->Levels, level()), 2));
            startSequence(m->complete());
        }
    }
}

// The implement works while the vehicle drives over a strip of the level's field.
void Player2::onTriggerStay(fw::Collider& other) {
    if (obj().tag != tags::Player) return;
    const bool plough = other.obj().tag == tags::Plough_Wheat;
    if (level() == 0 && plough && moving(obj())) enable(item(Anim, 1), true);
    if (level() == 1 && plough && moving(obj())) enable(item(Anim, 3), true);
    if (level() == 5 && plough && moving(obj())) {
        enable(item(Anim, 0), true);
        show(item(Assets, 0));
    }
}

// Two independent tests: the level-5 header is put away whatever carries this script,
// the other implements only on the player's vehicle.
void Player2::onTriggerExit(fw::Collider& other) {
    const bool plough = other.obj().tag == tags::Plough_Wheat;
    if (level() == 5 && plough) {
        enable(item(Anim, 0), false);
        hide(item(Assets, 0));
    }
    if (obj().tag == tags::Player && plough) {
        enable(item(Anim, 1), false);
        enable(item(Anim, 3), false);
    }
}
