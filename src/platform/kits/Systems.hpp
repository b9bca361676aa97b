#pragma once

namespace fw {

// Adds the platform's frame systems (the physics world, and the kits: car controllers,
// traffic, passers-by, path followers, driving controls, chase cameras) to the engine,
// once per process. They stay across resetProcess(); each rebuilds its state from the
// scene that the engine installs.
void installPlatformSystems();

}  // namespace fw
