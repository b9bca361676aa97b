#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

}  // namespace fw::test
