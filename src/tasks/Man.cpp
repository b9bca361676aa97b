// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/Man.hpp"

#include "platform/core/Components.hpp"
#include "platform/kits/PathFollower.hpp"
#include "platform/physics/Collider.hpp"
#include "tasks/Tags.hpp"

const fw::ClassInfo& Man::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<Man>("Man").op("Delay_3sec", &Man::Delay_3sec).build();
    return info;
}

void Man::vehicleNear(bool near) {
    if (auto* a = obj().get<fw::Animator>()) a->setBool("walk", near);
    if (auto* path = obj().get<fw::PathFollower>()) path->setEnabled(!near);
}

// Unlike the horse, the man's controller keeps running: only its "walk" parameter is
// switched, true while the vehicle is near.
void Man::onTriggerEnter(fw::Collider& other) {
    if (other.obj().tag == tags::Player) vehicleNear(true);
}

void Man::onTriggerExit(fw::Collider& other) {
    if (other.obj().tag == tags::Player) startSequence(Delay_3sec());
}

// The name is the scene's; the man waits only 1 s. A later enter does not cancel it.
fw::Sequence Man::Delay_3sec() {
    co_await fw::wait(1.0);
    vehicleNear(false);
}
