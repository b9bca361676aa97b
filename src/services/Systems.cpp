// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Systems.hpp"

#include "platform/core/Engine.hpp"
#include "platform/kits/KitSystem.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "services/CourseGuidance.hpp"
#include "services/GhostRun.hpp"
#include "services/RunClock.hpp"
#include "services/UiInput.hpp"

namespace fw {

void installPlatformSystems() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The kits run inside the physics world's step (hooks) and once a frame after it.
    PhysicsWorld& world = PhysicsWorld::instance();
    KitSystem& kits = KitSystem::instance();
    // Behind a modal panel or a full-screen advert the driving input reads as released.
    kits.screenHeld = &fw::screenHeld;
    world.addHook(&kits);
    engine().addSystem(&world);
    engine().addSystem(&kits);
    // After the kits: the course follows where the cars and cameras ended the frame.
    engine().addSystem(&CourseSystem::instance());
    // Before the ghost: a run that starts this frame has its first sample in it.
    engine().addSystem(&runClockWatch());
    // Last: it records where the player's vehicle ended the frame, and changes nothing.
    engine().addSystem(&GhostRun::instance());
}

}  // namespace fw
