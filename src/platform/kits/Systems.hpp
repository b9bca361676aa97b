#pragma once

namespace fw {

// Adds the platform's frame systems (physics world, vehicle kit, traffic, path
// followers) to the engine, once per process.
void installPlatformSystems();

}  // namespace fw
