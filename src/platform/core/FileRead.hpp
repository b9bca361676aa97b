// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the game reads a file it is given: scenes and their includes, models, sounds,
// fonts, replays, scenarios, settings. A path may name anything (a folder, a FIFO that never
// delivers, /dev/zero, a file that grows while it is read), so only a regular file is read,
// never more than its kind may hold, and the open never waits.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fw {

enum class FileKind : std::uint8_t { Scene, Model, Sound, Font, Replay, Scenario, Settings };

// The most bytes a file of that kind may hold (docs/scene-files.md lists them): far above
// what the game ships or writes, far below what would hurt.
std::uint64_t maxFileBytes(FileKind kind);
// "a scene file", "a model", ...: for messages.
std::string_view fileKindName(FileKind kind);

class FileReadError : public std::runtime_error {
  public:
    enum class Cause : std::uint8_t { Missing, NotAFile, TooLarge, Outside, Failed };
    FileReadError(Cause c, const std::filesystem::path& file, std::string why);
    Cause cause;
    std::filesystem::path path;
    std::string reason;  // what() without the path: "it is a folder, not a file"
};

// Reads a whole regular file of at most maxFileBytes(kind) bytes. When `within` is given,
// the file (every symbolic link on the way resolved) must lie in that folder or below it.
// Throws FileReadError.
std::string readWholeFile(const std::filesystem::path& file, FileKind kind,
                          const std::filesystem::path& within = {});

// For a file another library opens itself: why what is at the path cannot be read as a file
// ("it is a FIFO, not a file"); nothing when it is a regular file or there is nothing there.
// Symbolic links are followed.
std::optional<std::string> notAFile(const std::filesystem::path& file);

// The path with every symbolic link resolved (as far as it exists), for comparing places.
std::filesystem::path canonicalKey(const std::filesystem::path& p);
// Whether a canonical path lies in a canonical folder or below it.
bool insideFolder(const std::filesystem::path& key, const std::filesystem::path& folder);

}  // namespace fw
