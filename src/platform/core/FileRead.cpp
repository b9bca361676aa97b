// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/FileRead.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace fw {

namespace fs = std::filesystem;

namespace {

// Reads a whole file into a string after checking that it is a regular file within its kind's size
// cap. readWholeFile first resolves and confines the path if a folder is given, then opens it,
// checks the open descriptor, and reads until the end of the file or one byte past the cap; each
// refusal becomes a FileReadError with a cause and a reason. The table of caps and names is
// indexed by FileKind and serves both the limit and the wording of messages. notAFile makes the
// same type check by path alone.
constexpr std::uint64_t kMiB = 1024 * 1024;

struct KindInfo {
    std::uint64_t cap;
    std::string_view name;
};
// In the order of FileKind.
constexpr KindInfo kKinds[] = {
    {32 * kMiB, "a scene file"},    {64 * kMiB, "a model"},  {8 * kMiB, "a sound"},
    {32 * kMiB, "a font"},          {64 * kMiB, "a replay"}, {4 * kMiB, "a scenario file"},
    {64 * 1024, "a settings file"},
};
// Settings must stay the last kind: a kind added before it without a row here stops the build,
// where the table would otherwise be indexed past its end.
static_assert(std::size(kKinds) == static_cast<std::size_t>(FileKind::Settings) + 1);

std::string typeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

std::string notAFileReason(mode_t mode) {
    return "it is " + typeName(mode) + ", not a file";
}

// Uses the largest unit that divides evenly, so the text is exact: 65536 gives "64 KiB", while
// 1536 stays "1536 bytes".
std::string sizeText(std::uint64_t bytes) {
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Closes the descriptor on return and on every throw after the open. It must not be copied, as
// both copies would close the same number.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::uint64_t maxFileBytes(FileKind kind) {
    return kKinds[static_cast<std::size_t>(kind)].cap;
}

std::string_view fileKindName(FileKind kind) {
    return kKinds[static_cast<std::size_t>(kind)].name;
}

// The base class is initialised first, so `why` is still whole when the message is built and is
// moved into `reason` only afterwards.
FileReadError::FileReadError(Cause c, const fs::path& file, std::string why)
    : std::runtime_error(file.string() + ": " + why),
      cause(c),
      path(file),
      reason(std::move(why)) {}

fs::path canonicalKey(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    // If resolving fails, the path is only made absolute and tidied as text, with its links left
    // unresolved.
    if (ec) c = fs::absolute(p, ec).lexically_normal();
    return c;
}

// Compares whole path components, not characters: /a/b/c against /a gives "b/c" and is inside,
// /a2/x gives "../a2/x" and is not. The folder itself gives "." and counts as inside; paths with
// no relative form give an empty path and do not.
bool insideFolder(const fs::path& key, const fs::path& folder) {
    const fs::path inside = key.lexically_relative(folder);
    return !inside.empty() && *inside.begin() != "..";
}

std::optional<std::string> notAFile(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // A link whose target is gone also ends here, since stat follows links.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        return std::string("it cannot be looked at: ") + std::strerror(errno);
    }
    if (S_ISREG(st.st_mode)) return std::nullopt;
    return notAFileReason(st.st_mode);
}

std::string readWholeFile(const fs::path& file, FileKind kind, const fs::path& within) {
    using Cause = FileReadError::Cause;
    fs::path open = file;
    // O_NONBLOCK lets a FIFO without a writer open at once, to be refused by the type check below.
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!within.empty()) {
        // The resolved path is opened, and without following a last link, so that what is
        // read is what was checked.
        open = canonicalKey(file);
        if (!insideFolder(open, canonicalKey(within)))
            throw FileReadError(
                Cause::Outside, file,
                "it leads outside the folder " + within.string() + " (to " + open.string() + ")");
        flags |= O_NOFOLLOW;
    }
    Fd f;
    f.fd = ::open(open.c_str(), flags);
    if (f.fd < 0) {
        // Kept aside because the stat below may overwrite errno.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            throw FileReadError(Cause::Missing, file, "there is no such file");
        if (err == ELOOP) throw FileReadError(Cause::NotAFile, file, notAFileReason(S_IFLNK));
        struct stat st {};
        if (err == ENXIO && ::stat(open.c_str(), &st) == 0)  // a socket cannot be opened
            throw FileReadError(Cause::NotAFile, file, notAFileReason(st.st_mode));
        throw FileReadError(Cause::Failed, file,
                            std::string("it cannot be opened: ") + std::strerror(err));
    }
    struct stat st {};
    // The descriptor is examined, not the path, so the type and size belong to the file that will
    // be read even if the path is replaced meanwhile.
    if (::fstat(f.fd, &st) != 0)
        throw FileReadError(Cause::Failed, file,
                            std::string("it cannot be looked at: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw FileReadError(Cause::NotAFile, file, notAFileReason(st.st_mode));
    const std::uint64_t cap = maxFileBytes(kind);
    auto tooLarge = [&](const std::string& what) {
        return FileReadError(Cause::TooLarge, file,
                             what + ", more than " + std::string(fileKindName(kind)) + " may be (" +
                                 sizeText(cap) + ")");
    };
    // A negative size would turn into a huge one in the unsigned type.
    const auto statSize = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
    if (statSize > cap) throw tooLarge("it is " + std::to_string(statSize) + " bytes");
    // A regular file never blocks; reads are made blocking again so that a slow file system
    // cannot end them early with EAGAIN.
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);

    // One byte more than the cap is asked for, so that a file growing while it is read is
    // caught too.
    std::string out(static_cast<std::size_t>(std::min(statSize, cap) + 1), '\0');
    std::size_t got = 0;
    for (;;) {
        // The buffer never exceeds cap + 1 bytes. A file reported as 10 bytes gets 11, so the end
        // is found without growing; one reported as 0 starts with 1 byte and grows to 4098 when
        // that fills.
        if (got == out.size()) {
            if (got > cap) break;
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(cap + 1, got * 2 + 4096)));
        }
        const ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw FileReadError(Cause::Failed, file,
                                std::string("reading it failed: ") + std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > cap) throw tooLarge("it held more than " + sizeText(cap) + " when read");
    out.resize(got);
    return out;
}

}  // namespace fw
