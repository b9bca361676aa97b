// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Process.hpp"
#include "platform/core/Reflect.hpp"
#include "play/Gameplay.hpp"
#include "play/RunTimeText.hpp"

namespace fw {

// Adds this subsystem's script classes to the class registry, the level manager under each
// mode's name.
void registerPlayScripts() {
    auto& r = ClassRegistry::instance();
    for (const modes::Mode* mode : {&modes::farming, &modes::wheat})
        r.add(Gameplay::classInfo(*mode));
    r.add(RunTimeText::classInfo());
    // The running managers belong to their scene; a fresh game has none.
    onProcessReset([] {
        for (const modes::Mode* mode : {&modes::farming, &modes::wheat})
            LevelHost::runningSlot(*mode) = nullptr;
    });
}

}  // namespace fw
