// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the interface's typeface is on this machine.
#include <string>

namespace fw::drivers {

// The file of `family` (its regular face) as the system's font configuration knows it, or
// `fallback` when it knows no font of that family or the build has no font configuration.
// Another family in its place would not do: the interface is laid out with this one.
std::string findFontFile(const std::string& family, const std::string& fallback);

// DejaVu Sans, where the system keeps it; Debian's fonts-dejavu-core path otherwise.
std::string interfaceFontFile();

}  // namespace fw::drivers
