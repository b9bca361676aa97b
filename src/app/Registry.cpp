// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Registry.hpp"

#include "app/AutopilotRoute.hpp"

#include "platform/core/Components.hpp"
#include "platform/kits/CameraClearance.hpp"
#include "platform/kits/PathFollower.hpp"
#include "platform/kits/TrafficKit.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/CourseGuidance.hpp"

namespace fw {

// Fills the class registry in one ordered list of calls, from the platform's components and kits
// to the scripts and the autopilot.
void registerMenuScripts();
void registerPlayScripts();
void registerTaskScripts();
void registerEffectScripts();

void registerEverything() {
    // The initialiser of a function-local static runs on the first call, and later calls find it
    // done and skip the list. Should a registration throw, the static stays unset and the next
    // call starts again from the top.
    static const bool done = [] {
        registerCoreComponents();
        registerUiComponents();
        registerPhysicsComponents();
        registerVehicleKit();
        registerPathFollower();
        registerTrafficKit();
        registerCourseGuidance();
        registerCameraClearance();
        registerMenuScripts();
        registerPlayScripts();
        registerTaskScripts();
        registerEffectScripts();
        registerAutopilot();
        return true;
    }();
    (void)done;
}

}  // namespace fw
