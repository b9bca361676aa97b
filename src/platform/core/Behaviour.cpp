#include "platform/core/Behaviour.hpp"

#include "platform/core/Engine.hpp"

namespace fw {

void Behaviour::startSequence(Sequence seq) { engine().scheduler.start(*this, std::move(seq)); }

void Behaviour::invoke(const std::string& op, double seconds) {
    engine().scheduler.invoke(*this, op, seconds);
}

void Behaviour::cancelInvoke(const std::string& op) { engine().scheduler.cancelInvoke(*this, op); }

void Behaviour::onActivated() { onEnable(); }

void Behaviour::onDeactivated() {
    // Sequences end with their object; switching only the script off keeps them.
    if (!object()->activeInHierarchy()) engine().scheduler.endAll(*this);
    onDisable();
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
