// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu music track, shared by every screen's player so that a new screen goes on with
// the track chosen on the last one; never saved.
namespace fw {

inline int menuMusicTrack = 0;

}  // namespace fw
