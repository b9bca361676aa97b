#include "tasks/Materialchanger.hpp"

#include <climits>

#include "play/Gameplay1.hpp"
#include "state/LevelChoice.hpp"
#include "tasks/Tags.hpp"
#include "tasks/TaskSteps.hpp"

using namespace tasksteps;

const fw::ClassInfo& Materialchanger::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Materialchanger>("Materialchanger")
                                          .field("materialcount", &Materialchanger::materialcount)
                                          .field("players", &Materialchanger::players)
                                          .required()
                                          .field("cam", &Materialchanger::cam)
                                          .required()
                                          .op("closeblack", &Materialchanger::closeblack)
                                          .build();
    return info;
}

namespace {
int level() {
    return fw::chosenFarmingLevel;
}
}  // namespace

void Materialchanger::onTriggerEnter(fw::Collider& other) {
    fw::SceneObject& patch = other.obj();
    if (patch.tag != tags::Harvest) return;
    Gameplay1* m = runningManager<Gameplay1>();
    if (!m) return;  // a changer outside a running farming level
    show(patch.child(0));
    hide(patch.child(1));
    // A scene may start the count anywhere; at the top it stays there rather than wrap.
    if (materialcount < INT_MAX) ++materialcount;
    if (m->progressbarfill)
        m->progressbarfill->setFillAmount(static_cast<float>(materialcount) * 0.003f);
    show(item(m->Farming_Object, 1));
    show(item(m->Farming_Object, 2));
    // "At least", not "equal": every patch after the threshold wins again.
    if ((level() == 0 || level() == 1 || level() == 3 || level() == 4) && materialcount >= 219)
        win();
    if ((level() == 5 || level() == 2) && materialcount >= 135) win();
}

void Materialchanger::win() {
    Gameplay1* m = runningManager<Gameplay1>();
    freeze(players);
    hide(m->allconttrol);
    show(m->black_panel);
    startSequence(closeblack());
}

// The closing view: 1.5 s of black, 4 s on the changer's camera, then the level ends.
fw::Sequence Materialchanger::closeblack() {
    co_await fw::wait(1.5);
    Gameplay1* m = runningManager<Gameplay1>();
    if (!m) co_return;
    hide(m->black_panel);
    drivingCamera(m->drv_cam, false);
    hide(item(m->Farming_Object, 1));
    hide(item(m->Farming_Object, 2));
    show(cam);
    hide(m->Ui);
    hide(m->progressbar);
    co_await fw::wait(4.0);
    m = runningManager<Gameplay1>();
    if (!m) co_return;
    drivingCamera(m->drv_cam, true);
    hide(cam);
    startSequence(m->complete());
}
