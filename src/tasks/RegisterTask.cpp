/*
 * Hands the classInfo() of each task script to the one shared class registry; a further script
 * class needs an include and an add line here.
 */
#include "platform/core/Reflect.hpp"
#include "tasks/Checkpoint.hpp"
#include "tasks/Horse.hpp"
#include "tasks/Man.hpp"
#include "tasks/Materialchanger.hpp"
#include "tasks/Materialchanger1.hpp"
#include "tasks/Player1.hpp"
#include "tasks/Player2.hpp"

namespace fw {

// Adds this subsystem's script classes to the class registry.
void registerTaskScripts() {
    // Bound by reference, so the additions reach the shared registry.
    auto& r = ClassRegistry::instance();
    r.add(Player1::classInfo());
    r.add(Player2::classInfo());
    r.add(Materialchanger::classInfo());
    r.add(Materialchanger1::classInfo());
    r.add(Horse::classInfo());
    r.add(Man::classInfo());
    r.add(Checkpoint::classInfo());
}

}  // namespace fw
