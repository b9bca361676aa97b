#include "platform/kits/Systems.hpp"

#include "platform/core/Engine.hpp"
#include "platform/kits/CourseGuidance.hpp"
#include "platform/kits/GhostRun.hpp"
#include "platform/kits/KitSystem.hpp"
#include "platform/kits/RunClock.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace fw {

void installPlatformSystems() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The kits run inside the physics world's step (hooks) and once a frame after it.
    PhysicsWorld& world = PhysicsWorld::instance();
    KitSystem& kits = KitSystem::instance();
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
