// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/Checkpoint.hpp"

#include "platform/core/Scene.hpp"
#include "platform/physics/Collider.hpp"
#include "tasks/Tags.hpp"

const fw::ClassInfo& Checkpoint::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<Checkpoint>("Checkpoint")
                                          .field("checkpoint", &Checkpoint::checkpoint)
                                          .required()
                                          .field("str", &Checkpoint::str)
                                          .required()
                                          .build();
    return info;
}

// Every contact runs its own sequence; the first one to finish destroys the object,
// which ends the others with it, so the checkpoint goes exactly once.
void Checkpoint::onTriggerEnter(fw::Collider& other) {
    startSequence(reached(other.obj().tag == tags::Player));
}

fw::Sequence Checkpoint::reached(bool byPlayer) {
    if (!byPlayer) co_return;
    if (str) str->setActive(true);
    if (checkpoint) checkpoint->setActive(false);
    co_await fw::wait(2.0);
    fw::destroy(object());
}
