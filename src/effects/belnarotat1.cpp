/*
 * Turns its object about local y by speed times the frame's game time: -200 over 0.05 s gives -10
 * degrees.
 */
#include "effects/belnarotat1.hpp"

#include "platform/core/Engine.hpp"

namespace fw {

const ClassInfo& belnarotat1::classInfo() {
    static const ClassInfo info = ClassBuilder<belnarotat1>("belnarotat1").build();
    return info;
}

void belnarotat1::update() {
    obj().rotateLocal({0.0f, 1.0f, 0.0f}, static_cast<float>(deltaTime()) * static_cast<float>(speed));
}

}  // namespace fw
