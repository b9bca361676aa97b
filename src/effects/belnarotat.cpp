#include "effects/belnarotat.hpp"

#include "platform/core/Engine.hpp"

namespace fw {

const ClassInfo& belnarotat::classInfo() {
    // The rate is fixed in the script, so it is not a scene setting.
    static const ClassInfo info = ClassBuilder<belnarotat>("belnarotat").build();
    return info;
}

void belnarotat::update() {
    obj().rotateLocal({0.0f, 0.0f, 1.0f}, static_cast<float>(deltaTime()) * static_cast<float>(speed));
}

}  // namespace fw
