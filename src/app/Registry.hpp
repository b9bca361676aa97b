// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace fw {

// Adds every component and script class to the class registry (once).
void registerEverything();

}  // namespace fw
