// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Reflect.hpp"
#include "state/Modes.hpp"
#include "tasks/Checkpoint.hpp"
#include "tasks/FieldChanger.hpp"
#include "tasks/Horse.hpp"
#include "tasks/LevelPlan.hpp"
#include "tasks/Man.hpp"
#include "tasks/Player.hpp"

namespace fw {

// Adds this subsystem's script classes to the class registry; the vehicle's task script and
// the field surface changer under each mode's name.
void registerTaskScripts() {
    auto& r = ClassRegistry::instance();
    for (const modes::Mode* mode : {&modes::farming, &modes::wheat}) {
        r.add(Player::classInfo(*mode));
        r.add(FieldChanger::classInfo(*mode));
    }
    r.add(LevelPlan::classInfo());
    r.add(Horse::classInfo());
    r.add(Man::classInfo());
    r.add(Checkpoint::classInfo());
}

}  // namespace fw
