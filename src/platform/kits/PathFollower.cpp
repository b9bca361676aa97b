#include "platform/kits/PathFollower.hpp"

namespace fw {

const ClassInfo& PathFollower::classInfo() {
    static const ClassInfo info = ClassBuilder<PathFollower>("PathFollower")
                                      .field("waypoints", &PathFollower::waypoints)
                                      .field("speed", &PathFollower::speed)
                                      .field("mode", &PathFollower::mode)
                                      .build();
    return info;
}

void registerPathFollower() { ClassRegistry::instance().add(PathFollower::classInfo()); }

}  // namespace fw
