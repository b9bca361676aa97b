// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/Horse.hpp"

#include "platform/core/Components.hpp"
#include "platform/kits/PathFollower.hpp"
#include "platform/physics/Collider.hpp"
#include "tasks/Tags.hpp"

const fw::ClassInfo& Horse::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<Horse>("Horse").op("Delay_3sec", &Horse::Delay_3sec).build();
    return info;
}

// The horse's own controller, its path follower, then the controller on child 4, always
// in this order.
void Horse::setWalking(bool walking) {
    if (auto* a = obj().get<fw::Animator>()) a->setEnabled(walking);
    if (auto* path = obj().get<fw::PathFollower>()) path->setEnabled(walking);
    if (fw::SceneObject* rider = obj().child(4))
        if (auto* a = rider->get<fw::Animator>()) a->setEnabled(walking);
}

void Horse::onTriggerEnter(fw::Collider& other) {
    if (other.obj().tag == tags::Player) setWalking(false);
}

void Horse::onTriggerExit(fw::Collider& other) {
    if (other.obj().tag == tags::Player) startSequence(Delay_3sec());
}

// Not cancelled by a later enter: the horse walks on when the wait runs out even if the
// vehicle came back meanwhile.
fw::Sequence Horse::Delay_3sec() {
    co_await fw::wait(3.0);
    setWalking(true);
}
