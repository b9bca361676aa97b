// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of the game's files: what it refuses, and what it reads.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/FileRead.hpp"

namespace fw {
namespace {

namespace fs = std::filesystem;
using Cause = FileReadError::Cause;

class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "fw-read-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error(std::strerror(errno));
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The error readWholeFile throws, or none.
std::optional<FileReadError> refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const FileReadError& e) {
        return e;
    }
    return std::nullopt;
}

TEST(FileRead, ReadsARegularFileWhole) {
    TempDir dir;
    std::string bytes = "line one\n";
    bytes += '\0';
    bytes += "\xff after a zero byte";
    write(dir / "f", bytes);
    EXPECT_EQ(readWholeFile(dir / "f", FileKind::Scene), bytes);
    write(dir / "empty", "");
    EXPECT_EQ(readWholeFile(dir / "empty", FileKind::Scene), "");
    // A file whose size is not known before it is read (procfs says 0) is read to its end.
    EXPECT_NE(readWholeFile("/proc/self/status", FileKind::Settings).find("Name:"),
              std::string::npos);
    // A link is followed when no folder is named.
    fs::create_symlink(dir / "f", dir / "link");
    EXPECT_EQ(readWholeFile(dir / "link", FileKind::Replay), bytes);
}

// None of these is read: a FIFO would wait for a writer for ever, /dev/zero never ends.
TEST(FileRead, WhatIsNotAFileIsNamedForWhatItIs) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("/dev/zero", dir / "zero");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (dir / "sock").string();
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    struct Case {
        fs::path path;
        Cause cause;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {dir / "fifo", Cause::NotAFile, "it is a FIFO (named pipe), not a file"},
        {dir / "folder", Cause::NotAFile, "it is a folder, not a file"},
        {dir / "zero", Cause::NotAFile, "it is a character device, not a file"},
        {"/dev/null", Cause::NotAFile, "it is a character device, not a file"},
        {dir / "sock", Cause::NotAFile, "it is a socket, not a file"},
        {dir / "none", Cause::Missing, "there is no such file"},
        {dir / "none" / "deeper", Cause::Missing, "there is no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto e = refusal([&] { readWholeFile(c.path, FileKind::Scenario); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->cause, c.cause);
        EXPECT_EQ(e->reason, c.reason);
        EXPECT_EQ(std::string(e->what()), c.path.string() + ": " + c.reason);
        // The same test for a file another library opens itself; nothing there is no fault.
        const auto why = notAFile(c.path);
        if (c.cause == Cause::Missing)
            EXPECT_FALSE(why.has_value());
        else
            EXPECT_EQ(why.value_or(""), c.reason);
    }
    ::close(sock);
    write(dir / "file", "x");
    EXPECT_FALSE(notAFile(dir / "file").has_value());
}

TEST(FileRead, AFileAboveItsKindsCapIsRefusedUnread) {
    TempDir dir;
    const std::uint64_t cap = maxFileBytes(FileKind::Settings);
    write(dir / "at-cap", std::string(cap, 'a'));
    EXPECT_EQ(readWholeFile(dir / "at-cap", FileKind::Settings).size(), cap);
    write(dir / "above", std::string(cap + 1, 'a'));
    const auto e = refusal([&] { readWholeFile(dir / "above", FileKind::Settings); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->cause, Cause::TooLarge);
    EXPECT_EQ(e->reason, "it is " + std::to_string(cap + 1) +
                             " bytes, more than a settings file may be (64 KiB)");
    // A sparse file costs nothing to make and would cost its whole size to read.
    write(dir / "sparse", "");
    fs::resize_file(dir / "sparse", maxFileBytes(FileKind::Model) + 1);
    const auto s = refusal([&] { readWholeFile(dir / "sparse", FileKind::Model); });
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->cause, Cause::TooLarge);
    EXPECT_NE(s->reason.find("more than a model may be (64 MiB)"), std::string::npos) << s->reason;
}

// Within a folder, every link on the way is resolved before the check, and the resolved file
// is what is opened.
TEST(FileRead, WithinAFolderNoPathOrLinkLeadsOut) {
    TempDir dir;
    fs::create_directories(dir / "models" / "sub");
    write(dir / "models" / "a.glb", "inside");
    write(dir / "models" / "sub" / "b.glb", "deeper");
    write(dir / "outside.glb", "outside");
    fs::create_symlink(dir / "models" / "sub" / "b.glb", dir / "models" / "to-inside.glb");
    fs::create_symlink(dir / "outside.glb", dir / "models" / "to-outside.glb");
    fs::create_symlink("../outside.glb", dir / "models" / "relative-out.glb");
    fs::create_symlink(dir.path(), dir / "models" / "up");
    // The folder itself may be reached through a link: its target is what counts.
    fs::create_symlink(dir / "models", dir / "linked-models");
    const fs::path models = dir / "models";
    struct Case {
        fs::path file;
        fs::path within;
        const char* reads;  // nullptr: refused as outside
    };
    const std::vector<Case> cases = {
        {models / "a.glb", models, "inside"},
        {models / "sub" / "b.glb", models, "deeper"},
        {models / "to-inside.glb", models, "deeper"},
        {models / "sub" / ".." / "a.glb", models, "inside"},
        {dir / "linked-models" / "a.glb", dir / "linked-models", "inside"},
        {dir / "linked-models" / "a.glb", models, "inside"},
        {models / "to-outside.glb", models, nullptr},
        {models / "relative-out.glb", models, nullptr},
        {models / ".." / "outside.glb", models, nullptr},
        {models / "up" / "outside.glb", models, nullptr},
        {models / "sub" / ".." / ".." / "outside.glb", models / "sub", nullptr},
        {models / "a.glb", models / "sub", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + " within " + c.within.string());
        if (c.reads) {
            EXPECT_EQ(readWholeFile(c.file, FileKind::Model, c.within), c.reads);
            continue;
        }
        const auto e = refusal([&] { readWholeFile(c.file, FileKind::Model, c.within); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->cause, Cause::Outside);
        EXPECT_EQ(e->reason.rfind("it leads outside the folder " + c.within.string(), 0), 0u)
            << e->reason;
    }
    // Without a folder to stay in, the same links are followed.
    EXPECT_EQ(readWholeFile(models / "to-outside.glb", FileKind::Model), "outside");
}

}  // namespace
}  // namespace fw
