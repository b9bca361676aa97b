// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The volume the player chose on a volume slider, kept under "VolumeValue". Every place
// that gives the game its sound back (a resume, a restart, a win, the way home, a volume
// slider starting) asks here, so a chosen volume is never thrown away for full volume.
namespace fw {

// The saved volume; full volume while the player has never chosen one (a fresh install
// must not start silent). A chosen 0.0 (muted) is kept as it is.
float chosenVolume();
// Sets the master volume to chosenVolume().
void restoreChosenVolume();

}  // namespace fw
