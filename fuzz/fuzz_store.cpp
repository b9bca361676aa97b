// SPDX-License-Identifier: GPL-3.0-or-later
// The saved-store opener on a damaged folder: the input becomes saves.db (first byte
// even) or, with no saves.db, its backup saves.db.bak (first byte odd). Opening either
// gives a usable store or a StoreError; the store then takes a write and reads it back.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.hpp"
#include "platform/store/SavedPrefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto& dir = fw::fuzz::freshScratch();
    const bool asBackup = (data[0] & 1) != 0;
    fw::fuzz::writeFile(dir / (asBackup ? "saves.db.bak" : "saves.db"),
                        fw::fuzz::asText(data + 1, size - 1));
    fw::SavedPrefs prefs;
    try {
        prefs.open(dir);
        prefs.takeWarnings();
        for (const auto& e : prefs.all()) (void)e;
        prefs.setInt("FuzzWrite", 7);
        if (prefs.getInt("FuzzWrite") != 7) __builtin_trap();
    } catch (const fw::StoreError&) {
    }
    prefs.close();
    return 0;
}
