// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/PanelCloser.hpp"

// Ties a close button to one required panel and an optional list of objects: Close hides the
// panel, then activates each listed object, and an empty list just leaves the panel hidden.
const fw::ClassInfo& PanelCloser::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<PanelCloser>("PanelCloser")
                                          .field("panel", &PanelCloser::panel)
                                          .required()
                                          .field("showAgain", &PanelCloser::showAgain)
                                          .op("Close", &PanelCloser::Close)
                                          .build();
    return info;
}

void PanelCloser::Close() {
    panel->setActive(false);
    for (fw::SceneObject* o : showAgain) o->setActive(true);
}
