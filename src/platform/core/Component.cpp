/*
 * Turns changes of a component's own flag into activation callbacks, which fire only while its
 * object is active in the hierarchy.
 */
#include "platform/core/Component.hpp"

#include "platform/core/Object.hpp"

namespace fw {

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (object_ && object_->activeInHierarchy()) {
        if (e) onActivated();
        else onDeactivated();
    }
}

bool Component::live() const { return enabled_ && object_ && object_->activeInHierarchy(); }

}  // namespace fw
