// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/ControlSchemeChoice.hpp"

#include "platform/kits/VehicleKit.hpp"

namespace fw {

const ClassInfo& ControlSchemeChoice::classInfo() {
    static const ClassInfo info = ClassBuilder<ControlSchemeChoice>("ControlSchemeChoice")
                                      .field("scheme", &ControlSchemeChoice::scheme)
                                      .field("mark", &ControlSchemeChoice::mark)
                                      .required()
                                      .build();
    return info;
}

void ControlSchemeChoice::start() {
    update();
}

// Every frame, so that a choice made by any button (or a setting read at launch) shows.
void ControlSchemeChoice::update() {
    const bool chosen = static_cast<int>(controlScheme()) == scheme;
    if (mark->activeSelf() != chosen) mark->setActive(chosen);
}

}  // namespace fw
