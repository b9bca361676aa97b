#include "tasks/Player1.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "play/Gameplay1.hpp"
#include "state/LevelChoice.hpp"
#include "tasks/Tags.hpp"
#include "tasks/TaskSteps.hpp"

using namespace tasksteps;

const fw::ClassInfo& Player1::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Player1>("Player1")
                                          .field("Assets", &Player1::Assets)
                                          .minItems(11)
                                          .field("manager", &Player1::manager)
                                          .field("Camera_END", &Player1::Camera_END)
                                          .required()
                                          .field("Anim", &Player1::Anim)
                                          .minItems(7)
                                          .op("Trolly", &Player1::Trolly)
                                          .op("Troll_L8", &Player1::Troll_L8)
                                          .op("Troll_L9", &Player1::Troll_L9)
                                          .op("Troll_L10", &Player1::Troll_L10)
                                          .build();
    return info;
}

namespace {
// Read anew before every level test.
int level() {
    return fw::chosenFarmingLevel;
}
}  // namespace

// The attachments and chase camera of the level, set before the vehicle's first frame;
// the level manager has already handed over `manager`.
void Player1::start() {
    fw::setTimeScale(1.0f);
    if (!manager) return;  // a vehicle placed in a scene by hand, not spawned by a level
    fw::SceneObject* chase = manager->DRV_Camera;
    if (level() == 0) {
        show(item(Assets, 0));
        setChaseDistance(chase, 12.0f);
    }
    if (level() == 1) {
        show(item(Assets, 0));
        startSequence(Trolly());
    }
    if (level() == 3) {
        show(item(Assets, 3));
        setChaseDistance(chase, 10.0f);
    }
    if (level() == 4) {
        show(item(Assets, 5));
        setChaseDistance(chase, 12.0f);
    }
    if (level() == 5) {
        show(item(Assets, 6));
        setChaseDistance(chase, 12.0f);
    }
    if (level() == 6) {
        // Assets[6] rides along at this level without its box collider.
        show(item(Assets, 6));
        if (fw::Collider* box = boxCollider(item(Assets, 6))) box->setEnabled(false);
        show(item(Assets, 7));
        setChaseDistance(chase, 12.0f);
    }
    if (level() == 7) startSequence(Troll_L8());
    if (level() == 8) startSequence(Troll_L9());
    if (level() == 9) startSequence(Troll_L10());
}

// The trolleys are hitched while the level's opening cut-in runs; only these waits
// decide when they appear.
fw::Sequence Player1::Trolly() {
    co_await fw::wait(14.0);
    show(item(Assets, 1));
    setChaseDistance(manager->DRV_Camera, 12.0f);
}

fw::Sequence Player1::Troll_L8() {
    co_await fw::wait(8.5);
    show(item(Assets, 0));
    show(item(Assets, 8));
    setChaseDistance(manager->DRV_Camera, 12.0f);
}

fw::Sequence Player1::Troll_L9() {
    co_await fw::wait(10.5);
    show(item(Assets, 0));
    show(item(Assets, 9));
    setChaseDistance(manager->DRV_Camera, 12.0f);
}

fw::Sequence Player1::Troll_L10() {
    co_await fw::wait(10.5);
    show(item(Assets, 0));
    show(item(Assets, 10));
    setChaseDistance(manager->DRV_Camera, 12.0f);
}

void Player1::onTriggerEnter(fw::Collider& other) {
    if (!manager) return;
    startSequence(onContact(&other.obj()));
}

// One sequence per contact. The touched object is held by pointer: the scene keeps it
// (destroyed or not) for as long as this sequence can run, and hiding or destroying an
// object that is already gone does nothing.
fw::Sequence Player1::onContact(fw::SceneObject* point) {
    Gameplay1* m = manager;
    fw::SceneObject& self = obj();

    if (point->tag == tags::Fail) m->fail();

    if (point->tag == tags::Coin) {
        if (m->Sound) m->Sound->play();
        co_await fw::wait(0.1);
        hide(point);
    }

    if (point->tag == tags::Destroyeee) {
        if (level() == 2) {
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
        if (level() == 3) {
            show(m->black_panel);
            setDrag(self, 10.0f);
            co_await fw::wait(1.0);
            placeAt(m->MyPlayer, item(m->dmmy_Pos, 2));
            co_await fw::wait(1.0);
            hide(m->black_panel);
            show(m->progressbar);
            enable(item(Anim, 2), true);
            enable(item(Anim, 3), true);
            setDrag(self, 0.0f);
            hide(point);
        }
        if (level() == 4) {
            show(m->black_panel);
            setDrag(self, 10.0f);
            co_await fw::wait(1.0);
            show(item(Assets, 4));
            hide(item(Assets, 5));
            placeAt(m->MyPlayer, item(m->dmmy_Pos, 3));
            co_await fw::wait(1.0);
            hide(m->black_panel);
            show(m->progressbar);
            setDrag(self, 0.0f);
            hide(point);
        }
        if (level() == 5) {
            show(m->black_panel);
            setDrag(self, 10.0f);
            co_await fw::wait(1.0);
            placeAt(m->MyPlayer, item(m->dmmy_Pos, 4));
            co_await fw::wait(1.0);
            hide(m->black_panel);
            show(m->progressbar);
            setDrag(self, 0.0f);
            hide(point);
        }
    }

    if (point->tag == tags::Gate) {
        if (level() == 2 || level() == 3) {
            for (int i = 0; i < 4; ++i) enable(item(m->Anim, i), true);
        }
    }

    if (point->tag == tags::Complete) {
        if (level() == 0) {
            // A closing cut-in on level child 2; the vehicle stays braked under it.
            fw::destroy(point);
            setDrag(self, 10.0f);
            hide(m->Ui);
            drivingCamera(m->drv_cam, false);
            show(childOf(item(m->Levels, level()), 2));
            co_await fw::wait(19.3);
            hide(m->black_panel);
            show(childOf(item(m->Levels, level()), 2));
            drivingCamera(m->drv_cam, true);
            startSequence(m->complete());
        }
        if (level() == 1 || level() == 6 || level() == 7 || level() == 8 || level() == 9) {
            // The finish view; the vehicle is left braked.
            fw::destroy(point);
            hide(m->Ui);
            setDrag(self, 10.0f);
            show(Camera_END);
            co_await fw::wait(3.0);
            hide(Camera_END);
            startSequence(m->complete());
        }
        if (level() == 2) {
            // Not the end: the vehicle is carried to the second field of the level.
            fw::destroy(point);
            setDrag(self, 10.0f);
            show(m->black_panel);
            co_await fw::wait(1.0);
            show(item(Assets, 2));
            placeAt(m->MyPlayer, item(m->dmmy_Pos, 1));
            hide(childOf(item(m->Levels, level()), 1));
            show(childOf(item(m->Levels, level()), 2));
            co_await fw::wait(1.0);
            hide(m->black_panel);
            setDrag(self, 0.0f);
        }
    }
}

// The implement works while the vehicle drives over a strip of the level's field.
void Player1::onTriggerStay(fw::Collider& other) {
    if (obj().tag != tags::Player) return;
    const bool plough = other.obj().tag == tags::Plough;
    if (level() == 2 && plough && moving(obj())) enable(item(Anim, 1), true);
    if (level() == 3 && plough && moving(obj())) enable(item(Anim, 3), true);
    if (level() == 4 && plough && moving(obj())) enable(item(Anim, 4), true);
    if (level() == 5 && plough && moving(obj())) {
        enable(item(Anim, 5), true);
        enable(item(Anim, 6), true);
    }
}

// Leaving any strip stops the implement, even when another strip is still underneath:
// its next stay event starts it again.
void Player1::onTriggerExit(fw::Collider& other) {
    if (obj().tag != tags::Player || other.obj().tag != tags::Plough) return;
    for (int i : {1, 3, 4, 5, 6}) enable(item(Anim, i), false);
}
