#include "platform/core/Process.hpp"
#include "platform/core/Reflect.hpp"
#include "play/Gameplay1.hpp"
#include "play/Gameplay2.hpp"
#include "play/RunTimeText.hpp"

namespace fw {

// Adds this subsystem's script classes to the class registry.
void registerPlayScripts() {
    auto& r = ClassRegistry::instance();
    r.add(Gameplay1::classInfo());
    r.add(Gameplay2::classInfo());
    r.add(RunTimeText::classInfo());
    // The running managers belong to their scene; a fresh game has none.
    onProcessReset([] {
        Gameplay1::Instance = nullptr;
        Gameplay2::Instance = nullptr;
    });
}

}  // namespace fw
