// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include "platform/store/SavedPrefs.hpp"

namespace fw {

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path defaultDataDir() {
    // The XDG base directory rules say a relative path in these variables is to be ignored.
    const char* xdg = nonEmptyEnv("XDG_DATA_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "fieldwork";
    }
    if (const char* home = nonEmptyEnv("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / "fieldwork";
    }
    if (xdg) {
        throw StoreError(std::string("Cannot find a folder for saved progress: XDG_DATA_HOME ('") +
                         xdg + "') is a relative path, which is ignored, and HOME is not set");
    }
    throw StoreError(
        "Cannot find a folder for saved progress: neither XDG_DATA_HOME nor HOME is set");
}

}  // namespace fw
