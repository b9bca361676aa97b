// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a small healthy store into the folder given, as the seed of fuzz_store.
#include <cstdio>

#include "platform/store/SavedPrefs.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_store_seed FOLDER\n");
        return 2;
    }
    fw::SavedPrefs prefs;
    prefs.open(argv[1]);
    prefs.transaction([&] {
        prefs.setInt("TotalCash", 1200);
        prefs.setInt("Level0", 1);
        prefs.setInt("Level1", 1);
        prefs.setFloat("VolumeValue", 0.3f);
        prefs.setInt("Tractor2", 1);
    });
    prefs.close();
    return 0;
}
