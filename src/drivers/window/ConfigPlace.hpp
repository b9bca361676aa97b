// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the window keeps its settings file: the desktop's config folder, apart from the
// saved progress in the data folder. Earlier builds kept settings.ini next to the saves;
// such a file is moved over once.
#include <filesystem>
#include <string>

namespace fw::drivers {

// $XDG_CONFIG_HOME/fieldwork, or ~/.config/fieldwork when that variable is unset, empty or
// relative (the desktop's rules ignore a relative one). Empty when neither can be found.
std::filesystem::path defaultConfigDir();

// Moves `oldFile` to `newFile` when the old one exists and the new one does not. Returns
// the one line to tell the player (what moved, or why it could not), empty when there was
// nothing to move.
std::string moveOldSettings(const std::filesystem::path& oldFile,
                            const std::filesystem::path& newFile);

// Replaces `file` with `text` so that a crash leaves either the old file or the new one,
// never a part: a temporary file beside it, flushed to the disk, renamed over it, then the
// folder flushed. Creates the folder. Returns false with the reason in `error`.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                         std::string* error = nullptr);

}  // namespace fw::drivers
