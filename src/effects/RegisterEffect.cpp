#include "platform/core/Reflect.hpp"

namespace fw {

// Adds this subsystem's script classes to the class registry.
void registerEffectScripts() {
    [[maybe_unused]] auto& r = ClassRegistry::instance();
}

}  // namespace fw
