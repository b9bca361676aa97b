// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Behaviour.hpp"

#include "platform/core/Engine.hpp"

namespace fw {

void Behaviour::startSequence(Sequence seq) { engine().scheduler.start(*this, std::move(seq)); }

void Behaviour::invoke(const std::string& op, double seconds) {
    engine().scheduler.invoke(*this, op, seconds);
}

void Behaviour::cancelInvoke(const std::string& op) { engine().scheduler.cancelInvoke(*this, op); }

Behaviour::~Behaviour() {
    // Only a script that never joined a live scene gets here with timed work left
    // (leaving a scene drops it all).
    if (firstSequence != Scheduler::none || firstCall != Scheduler::none)
        engine().scheduler.forget(*this);
}

void Behaviour::update() {
    hasUpdate_ = false;
    refreshDispatch();
}

void Behaviour::markStarted() {
    started_ = true;
    refreshDispatch();
}

void Behaviour::refreshDispatch() {
    if (sceneIndex == UINT32_MAX) return;
    if (Scene* s = object()->scene()) s->setDispatched(sceneIndex, dispatched());
}

void Behaviour::onActivated() {
    if (!started_)
        if (Scene* s = object()->scene()) s->noteStartDue();
    onEnable();
    refreshDispatch();  // as things stand after onEnable, which may switch it off again
}

void Behaviour::onDeactivated() {
    // Sequences end with their object; switching only the script off keeps them.
    if (!object()->activeInHierarchy()) engine().scheduler.endAll(*this);
    onDisable();
    refreshDispatch();
}

void Behaviour::onAddedToScene() {
    if (auto* s = object()->scene()) s->registerBehaviour(*this);
}

void Behaviour::onRemovedFromScene() {
    engine().scheduler.endAll(*this);
    engine().scheduler.cancelAllInvokes(*this);
    if (auto* s = object()->scene()) s->unregisterBehaviour(*this);
}

}  // namespace fw
