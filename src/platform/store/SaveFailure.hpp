// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A write of the saved progress that failed, told to the player in their words.
#include <string>

#include "platform/store/SavedPrefs.hpp"

namespace fw {

// "Your progress could not be saved: disk full" (read-only folder, the save file refused the
// write), from the cause the store gave.
std::string saveFailureNotice(const StoreError& e);
// Shows that notice (and one stderr line) and logs the detail; what names the value ("The
// purchase", "The volume").
void saveFailed(const std::string& what, const StoreError& e);

}  // namespace fw
