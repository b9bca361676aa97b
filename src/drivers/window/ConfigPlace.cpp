// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/window/ConfigPlace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fw::drivers {

namespace {

// Finds the folder for the settings, moves an old settings file there, and replaces a file's
// contents in one step. defaultConfigDir only computes a path, while moveOldSettings and
// writeFileAtomically create the folders they need and put the finished file in place with a
// rename. Failures come back as text or a flag built from std::error_code and errno.
const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so p and left advance by what it took, and a call
        // interrupted by a signal is repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path defaultConfigDir() {
    const char* xdg = nonEmptyEnv("XDG_CONFIG_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "fieldwork";
    if (const char* home = nonEmptyEnv("HOME"))
        return std::filesystem::path(home) / ".config" / "fieldwork";
    return {};
}

std::string moveOldSettings(const std::filesystem::path& oldFile,
                            const std::filesystem::path& newFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(oldFile, ec)) return {};
    // An error while looking counts as present: the rename would replace newFile, so nothing moves
    // while its absence is uncertain.
    if (std::filesystem::exists(newFile, ec) || ec) return {};
    std::filesystem::create_directories(newFile.parent_path(), ec);
    if (!ec) std::filesystem::rename(oldFile, newFile, ec);
    if (ec && ec == std::errc::cross_device_link) {
        // Another disk: copy it over atomically, then take the old one away.
        ec.clear();
        std::string why;
        std::filesystem::copy_file(oldFile, newFile.string() + ".moving", ec);
        if (!ec) std::filesystem::rename(newFile.string() + ".moving", newFile, ec);
        if (!ec) std::filesystem::remove(oldFile, ec);
    }
    if (ec)
        return "the settings in " + oldFile.string() + " could not be moved to " +
               newFile.string() + " (" + ec.message() + "); they are read from the old place";
    return "settings moved from " + oldFile.string() + " to " + newFile.string();
}

bool writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                         std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write " + file.string() + ": " + why;
        return false;
    };
    std::error_code ec;
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(ec.message());
    std::string tmp = file.string() + ".XXXXXX";
    // mkstemp fills in the X characters inside tmp itself, so tmp holds the real name from here
    // on.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return fail(std::strerror(errno));
    ::fchmod(fd, 0644);
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        // The reason is read before close and unlink, which may change errno. A write that returns
        // 0 sets no errno, hence the EIO.
        std::string why = std::strerror(errno ? errno : EIO);
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::close(fd) != 0 || ::rename(tmp.c_str(), file.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // The rename itself is only durable once the folder is.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so failing to open or flush the folder does not
    // change the result.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace fw::drivers
