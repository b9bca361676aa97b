// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/belnarotat.hpp"

#include "platform/core/Engine.hpp"

namespace fw {

const belnarotat::Spin belnarotat::kAboutZ{"belnarotat", {0.0f, 0.0f, 1.0f}, 200};
const belnarotat::Spin belnarotat::kAboutYBackwards{"belnarotat1", {0.0f, 1.0f, 0.0f}, -200};

namespace {

ClassInfo buildInfo(const belnarotat::Spin& spin) {
    // The rate is fixed in the script, so it is not a scene setting.
    ClassInfo info = ClassBuilder<belnarotat>(spin.script).build();
    info.make = [&spin] { return std::make_unique<belnarotat>(spin); };
    return info;
}

}  // namespace

const ClassInfo& belnarotat::classInfo(const Spin& spin) {
    static const ClassInfo aboutZ = buildInfo(kAboutZ);
    static const ClassInfo aboutYBackwards = buildInfo(kAboutYBackwards);
    return &spin == &kAboutYBackwards ? aboutYBackwards : aboutZ;
}

void belnarotat::update() {
    obj().rotateLocal(spin_->axis, static_cast<float>(deltaTime()) * static_cast<float>(speed));
}

}  // namespace fw
