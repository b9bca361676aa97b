// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace fw::test {

// A new folder under the system temp folder, removed with its contents afterwards.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fw-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a store file behind the game's back, as a tool or an older game would.
inline void runSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The first column of the first row of a query on a store file (0 when there is none).
inline sqlite3_int64 sqlNumber(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_int64 value = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// Names in dir that start with prefix, sorted.
inline std::vector<std::string> namesStartingWith(const std::filesystem::path& dir,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A forked child running body. Its report (empty when all went well) comes back through a pipe,
// since a failed assertion in the child would never reach the test framework. The child leaves
// with _exit so it runs none of the parent's exit handlers. Fork only while this process has no
// store open: SQLite's file locks do not survive into a child.
class ChildProcess {
  public:
    explicit ChildProcess(const std::function<std::string()>& body) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            close(fds[0]);
            std::string report;
            try {
                report = body();
            } catch (const std::exception& e) {
                report = std::string("child threw: ") + e.what();
            } catch (...) {
                report = "child threw something that is not a std::exception";
            }
            const char* data = report.data();
            size_t left = report.size();
            while (left > 0) {
                const ssize_t n = write(fds[1], data, left);
                if (n <= 0) _exit(3);
                data += n;
                left -= static_cast<size_t>(n);
            }
            _exit(0);
        }
        close(fds[1]);
        reportFd_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0) finish();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child; returns its report, or why it did not end normally.
    std::string finish() {
        std::string report;
        char buffer[512];
        for (ssize_t n; (n = read(reportFd_, buffer, sizeof buffer)) > 0;) {
            report.append(buffer, static_cast<size_t>(n));
        }
        close(reportFd_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return "child ended abnormally (wait status " + std::to_string(status) + ") " + report;
        }
        return report;
    }

  private:
    pid_t pid_ = -1;
    int reportFd_ = -1;
};

// Rounds for the tests that repeat a race many times: few enough by default for a fast suite,
// more when the variable asks (FW_STORE_ROUNDS=300 for a long run by hand).
inline int roundsFromEnvironment(int usual) {
    const char* text = std::getenv("FW_STORE_ROUNDS");
    const int asked = text ? std::atoi(text) : 0;
    return asked > 0 ? asked : usual;
}

// In a child process: drops root, which ignores file permissions, so that a read-only folder
// is one. Files meant to stay writable must belong to the user then (see ownForUnprivileged).
constexpr uid_t kUnprivileged = 65534;
inline std::string becomeUnprivileged() {
    if (geteuid() != 0) return {};
    if (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0) {
        return std::string("cannot drop root: ") + std::strerror(errno);
    }
    return {};
}

// Hands dir and everything in it to the user becomeUnprivileged switches to (when running as
// root), and lets it pass through dir's parents.
inline void ownForUnprivileged(const std::filesystem::path& dir) {
    if (geteuid() != 0) return;
    for (auto parent = dir.parent_path(); parent != parent.root_path();
         parent = parent.parent_path()) {
        if (parent.string().find("fw-store-") == std::string::npos) break;
        std::filesystem::permissions(parent, std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
    }
    if (chown(dir.c_str(), kUnprivileged, kUnprivileged) != 0) throw std::runtime_error("chown");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (chown(entry.path().c_str(), kUnprivileged, kUnprivileged) != 0) {
            throw std::runtime_error("chown " + entry.path().string());
        }
    }
}

// In a child process: puts a small empty disk of its own at dir (a tmpfs in a private mount
// namespace, so no other process sees it). Returns why not when the system does not allow it.
inline std::optional<std::string> mountSmallDisk(const std::filesystem::path& dir, int kilobytes) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::string("no private mount namespace: ") + std::strerror(errno);
    }
    auto put = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY);
        const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
        if (fd >= 0) ::close(fd);
        return ok;
    };
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        return std::string("cannot map the user into the namespace");
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.c_str(), "tmpfs", 0,
              ("size=" + std::to_string(kilobytes) + "k").c_str()) != 0) {
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    return std::nullopt;
}

// Writes to file until the disk has no room left.
inline void fillDisk(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    const char one = 'x';
    while (fd >= 0 && ::write(fd, &one, 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
}

}  // namespace fw::test
