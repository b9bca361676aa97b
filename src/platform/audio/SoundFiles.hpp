// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's sounds as files: Ogg Vorbis clips under assets/sounds/, one a clip name
// ("engine_low.ogg" is the clip "engine_low"). Every file is checked as it is read; one
// that is missing or broken is reported by its path and the game plays on without it
// (the synthesised stand-in of the few clips that have one is kept).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Clip.hpp"

namespace fw::audio {

// Decoded clips longer than this are refused, whatever the file claims.
constexpr double kMaxClipSeconds = 180.0;

// The clip names the game asks for, and so the files it expects under assets/sounds/.
const std::vector<std::string>& soundNames();

// The bytes of one sound file, or an error naming it. The one place sounds are read from
// the disk, so that they follow the game's file rules wherever those are kept.
std::optional<std::vector<unsigned char>> readSoundFile(const std::filesystem::path& file,
                                                        std::string& error);

// One Ogg Vorbis stream as a mono clip (channels averaged), or an error that starts with
// `where`. Never throws and never reads outside the bytes given.
std::optional<Clip> decodeVorbis(const unsigned char* data, std::size_t size,
                                 const std::string& name, const std::string& where,
                                 std::string& error);

// The bank the game plays: the synthesised clips, each replaced by its file where the
// file is good, and every other clip of soundNames() from its file. One message per
// file that could not be used.
ClipBank loadGameClips(const std::filesystem::path& soundDir, int sampleRate,
                       std::vector<std::string>& problems);

}  // namespace fw::audio
