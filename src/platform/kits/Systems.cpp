#include "platform/kits/Systems.hpp"

namespace fw {

void installPlatformSystems() {}

}  // namespace fw
