#include "tasks/Materialchanger1.hpp"

#include <climits>

#include "play/Gameplay2.hpp"
#include "state/LevelChoice.hpp"
#include "tasks/Tags.hpp"
#include "tasks/TaskSteps.hpp"

using namespace tasksteps;

const fw::ClassInfo& Materialchanger1::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Materialchanger1>("Materialchanger1")
                                          .field("materialcount", &Materialchanger1::materialcount)
                                          .field("players", &Materialchanger1::players)
                                          .required()
                                          .field("cam", &Materialchanger1::cam)
                                          .required()
                                          .op("closeblack", &Materialchanger1::closeblack)
                                          .build();
    return info;
}

namespace {
int level() {
    return fw::chosenWheatLevel;
}
}  // namespace

void Materialchanger1::onTriggerEnter(fw::Collider& other) {
    fw::SceneObject& patch = other.obj();
    if (patch.tag != tags::Harvest_Wheat) return;
    Gameplay2* m = runningManager<Gameplay2>();
    if (!m) return;  // a changer outside a running wheat level
    show(patch.child(0));
    hide(patch.child(1));
    // A scene may start the count anywhere; at the top it stays there rather than wrap.
    if (materialcount < INT_MAX) ++materialcount;
    if (m->progressbarfill)
        m->progressbarfill->setFillAmount(static_cast<float>(materialcount) * 0.003f);
    show(item(m->Farming_Object, 1));
    show(item(m->Farming_Object, 2));
    // "At least", not "equal": every patch after the threshold wins again.
    if ((level() == 1 || level() == 2) && materialcount >= 219) win();
    if (level() == 0 && materialcount >= 210) win();
    if (level() == 5 && materialcount >= 180) win();
}

void Materialchanger1::win() {
    Gameplay2* m = runningManager<Gameplay2>();
    freeze(players);
    hide(m->allconttrol);
    show(m->black_panel);
    if (level() == 5) hide(childOf(m->MyPlayer, 0));
    startSequence(closeblack());
}

// The closing view: 1.5 s of black, 4 s on the changer's camera, then the level ends.
// The wheat fields also swap their worked and unworked parts under the black.
fw::Sequence Materialchanger1::closeblack() {
    co_await fw::wait(1.5);
    Gameplay2* m = runningManager<Gameplay2>();
    if (!m) co_return;
    hide(m->black_panel);
    drivingCamera(m->drv_cam, false);
    hide(item(m->Farming_Object, 0));
    hide(item(m->Farming_Object, 1));
    hide(item(m->Farming_Object, 2));
    show(item(m->Farming_Object, 5));
    if (level() == 0 || level() == 1 || level() == 2) {
        fw::SceneObject* root = item(m->Levels, level());
        hide(childOf(root, 3));
        hide(childOf(root, 4));
        show(childOf(root, 5));
    }
    show(cam);
    hide(m->Ui);
    hide(m->progressbar);
    co_await fw::wait(4.0);
    m = runningManager<Gameplay2>();
    if (!m) co_return;
    drivingCamera(m->drv_cam, true);
    hide(cam);
    startSequence(m->complete());
}
