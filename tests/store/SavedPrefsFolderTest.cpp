// SPDX-License-Identifier: GPL-3.0-or-later
// Folders the store cannot write to, a disk that is full, and reading saves without changing
// anything: each failure must say what is wrong, and looking must leave the folder as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "StoreTestSupport.hpp"
#include "platform/store/SavedPrefs.hpp"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::TempDir;

// Every file in dir with its bytes, to show that nothing was added, removed or changed. The
// log's index is shared memory that every reader marks, so only its presence counts.
std::map<std::string, std::string> contentsOf(const fs::path& dir) {
    // Sorted by name, so two snapshots compare equal whatever order the directory iterator happens
    // to give.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // A folder gets a placeholder too, since it has no bytes to read; one of the damaged cases
        // puts a folder where the backup belongs.
        files[name] = name.ends_with("-shm") ? "index"
                      : entry.is_directory() ? "folder"
                                             : test::readBytes(entry.path());
    }
    return files;
}

// Sizes stand in for the bytes, which are binary and too long for a failure message. A change that
// keeps a file's size therefore fails the comparison without showing here.
std::string names(const std::map<std::string, std::string>& files) {
    std::string out;
    for (const auto& [name, bytes] : files)
        out += name + " (" + std::to_string(bytes.size()) + ") ";
    return out;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A store with "coins" 7 closed cleanly, then a game killed after writing "late" 2, which
// leaves the write to its log only.
void playAndGetKilled(const fs::path& dir) {
    {
        SavedPrefs store;
        store.open(dir);
        store.setInt("coins", 7);
    }
    // The child's returned string is its report to the parent, and an empty one means that all
    // went well.
    ChildProcess killed([&]() -> std::string {
        SavedPrefs store;
        store.open(dir);
        store.setInt("late", 2);
        // Skips the destructors, so the store is never closed. A clean close would let SQLite fold
        // the log into saves.db and delete it, and nothing would be left to recover.
        _exit(0);
    });
    ASSERT_EQ(killed.finish(), "");
}

// Each case ends with coins 7 and late 2, but in different places: in saves.db after a clean
// close, or with late only in the log after a kill. The reader must find both values without being
// able to create a file in the folder.
TEST(SavedPrefsFolders, ReadingChangesNothingEvenInAReadOnlyFolder) {
    struct Case {
        const char* name;
        bool killed;     // the last game left its log
        bool keepIndex;  // ... and the log's index beside it
    };
    for (const Case c : {Case{"a store closed cleanly", false, false},
                         Case{"a killed game's log and index", true, true},
                         Case{"a killed game's log without its index", true, false}}) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path dir = tmp / "data";
        fs::create_directory(dir);
        if (c.killed) {
            playAndGetKilled(dir);
            // Proves that the kill left a log behind; without one, the two killed cases would no
            // longer test reading from it.
            ASSERT_TRUE(fs::exists(dir / "saves.db-wal"));
            if (!c.keepIndex) fs::remove(dir / "saves.db-shm");
        } else {
            SavedPrefs store;
            store.open(dir);
            store.setInt("coins", 7);
            store.setInt("late", 2);
        }
        test::ownForUnprivileged(dir);
        // With no option given, permissions() replaces the mode, here with 0555: the entries can
        // be listed and opened, but none can be created, renamed or removed.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
        const auto before = contentsOf(dir);

        // Giving up privileges lasts for the rest of a process, so a child does it and the parent
        // keeps the rights it needs to clean up.
        ChildProcess reader([&]() -> std::string {
            // Root is not held back by permission bits, so the read-only folder would prove
            // nothing if the reader still ran as root.
            if (std::string why = test::becomeUnprivileged(); !why.empty()) return why;
            SavedPrefs store;
            store.openReadOnly(dir);
            // A reader that looked at saves.db alone would miss late in the killed cases, as that
            // write is still in the log.
            if (store.getInt("coins") != 7 || store.getInt("late") != 2) {
                return "read coins " + std::to_string(store.getInt("coins")) + " and late " +
                       std::to_string(store.getInt("late"));
            }
            if (store.path() != dir / "saves.db") return "path() is " + store.path().string();
            // The write has to throw, and with the ReadOnly cause; a StoreError with another cause
            // is reported by its message.
            try {
                store.setInt("coins", 8);
                return "a store opened for reading took a write";
            } catch (const StoreError& e) {
                if (e.cause() != StoreError::Cause::ReadOnly) return std::string(e.what());
            }
            if (!store.takeWarnings().empty()) return "reading gave a warning";
            return {};
        });
        EXPECT_EQ(reader.finish(), "");
        // Adds the owner's bits to the others, 0555 becoming 0755, so that the temporary folder
        // can be emptied afterwards.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        const auto after = contentsOf(dir);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both maps, database bytes
        // included.
        EXPECT_TRUE(before == after) << "before: " << names(before) << "\nafter: " << names(after);
    }
}

// Each way of spoiling the store must make openReadOnly() throw, with a message that gives the
// file's path and what the next start will do, or that there is no save file. The folder must stay
// exactly as it was spoiled.
TEST(SavedPrefsFolders, ReadingADamagedOrMissingStoreRepairsNothing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"damaged", [](const fs::path& dir) { test::writeBytes(dir / "saves.db", "coins = 5\n"); },
         "It was left as it is; the next start of the game moves it aside and restores the last "
         "good backup."},
        {"damaged without a backup",
         [](const fs::path& dir) {
             test::writeBytes(dir / "saves.db", "coins = 5\n");
             fs::remove(dir / "saves.db.bak");
         },
         "moves it aside and starts with empty saved progress, since there is no backup."},
        // What --show-saves tells must be what the next start does (see SavedPrefsRecovery).
        {"damaged beside a folder named as the backup",
         [](const fs::path& dir) {
             test::writeBytes(dir / "saves.db", "coins = 5\n");
             fs::remove(dir / "saves.db.bak");
             fs::create_directory(dir / "saves.db.bak");
         },
         "saves.db.bak' cannot be restored (it is a folder, not a file)."},
        {"missing beside its backup", [](const fs::path& dir) { fs::remove(dir / "saves.db"); },
         "no save file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Two sessions, because open() backs up the store it finds: the second one finds coins 7,
        // then writes 8. The cases need that backup to be there, or to be taken away on purpose.
        for (int session = 0; session < 2; ++session) {
            SavedPrefs store;
            store.open(dir.path());
            store.setInt("coins", 7 + session);
        }
        c.spoil(dir.path());
        // Taken after the spoiling, so the damage belongs to the state that must be kept.
        const auto before = contentsOf(dir.path());
        SavedPrefs store;
        try {
            store.openReadOnly(dir.path());
            // Does not end the test, so the folder is still compared when the opening wrongly
            // succeeds.
            ADD_FAILURE() << "reading succeeded";
        } catch (const StoreError& e) {
            EXPECT_TRUE(contains(e.what(), c.says)) << e.what();
            EXPECT_TRUE(contains(e.what(), (dir / "saves.db").string())) << e.what();
        }
        EXPECT_TRUE(contentsOf(dir.path()) == before) << names(contentsOf(dir.path()));
    }
}

// SQLite would wait on a FIFO for ever and call a folder "unable to open database file":
// whatever stands where the store belongs is named for what it is, before SQLite opens it.
TEST(SavedPrefsFolders, AStorePathThatIsNotAFileIsNamed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    // The link case shows that the target's type is what gets named: the entry itself is a
    // symlink, yet the message speaks of a character device.
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f); },
         "cannot be used: it is a folder, not a file"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "cannot be used: it is a FIFO (named pipe), not a file"},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "cannot be used: it is a character device, not a file"},
    };
    for (const Case& c : cases) {
        // Opening to play and opening to read must refuse the path with the same words.
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (readOnly ? ", read only" : ""));
            TempDir dir;
            c.make(dir / "saves.db");
            const std::string quoted = "The save file '" + (dir / "saves.db").string() + "' ";
            SavedPrefs store;
            try {
                readOnly ? store.openReadOnly(dir.path()) : store.open(dir.path());
                ADD_FAILURE() << "the store opened";
            } catch (const StoreError& e) {
                EXPECT_TRUE(contains(e.what(), quoted + c.says)) << e.what();
            }
            // The entry made above must be the only one left: no log, index or backup, and nothing
            // moved aside under another name.
            std::vector<std::string> left;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                left.push_back(entry.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string>{"saves.db"}) << "nothing made beside it";
        }
    }
}

TEST(SavedPrefsFolders, AReadOnlyFolderIsCalledThat) {
    TempDir tmp;
    const fs::path dir = tmp / "data";
    fs::create_directory(dir);
    playAndGetKilled(dir);
    test::ownForUnprivileged(dir);
    // Takes away only the write bits, so the saves can still be read and the refusal can only be
    // about writing.
    fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto before = contentsOf(dir);
    ChildProcess game([&]() -> std::string {
        if (std::string why = test::becomeUnprivileged(); !why.empty()) return why;
        SavedPrefs store;
        try {
            store.open(dir);
            return "opening a read-only folder for writing succeeded";
        } catch (const StoreError& e) {
            const std::string message = e.what();
            // The whole text is compared, so a further detail added to the message fails here as
            // well.
            if (message != "Cannot write saves in '" + dir.string() + "': the folder is read-only")
                return "the message is: " + message;
            if (e.cause() != StoreError::Cause::ReadOnly) return "the cause is not ReadOnly";
        }
        return {};
    });
    EXPECT_EQ(game.finish(), "");
    // Write permission comes back before the comparison, whose failure does not stop the folder
    // from being cleaned up.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_TRUE(contentsOf(dir) == before);
}

// A small disk of its own for the child, filled up: both a write during the game and the
// next start must say the disk is full, not that something could not be read.
TEST(SavedPrefsFolders, AFullDiskIsCalledFull) {
    TempDir dir;
    ChildProcess child([&]() -> std::string {
        // A child cannot skip the parent's test itself, so the reason travels in the report behind
        // a prefix that the parent looks for.
        if (auto why = test::mountSmallDisk(dir.path(), 512)) return "skip: " + *why;
        // The default action of this signal kills a process that writes past its file size limit.
        // Ignored, the write fails with an error that the code can report.
        signal(SIGXFSZ, SIG_IGN);
        {
            SavedPrefs store;
            store.open(dir.path());
            store.setInt("coins", 5);
        }
        // Problems are collected instead of returned at once, so one run shows what failed in
        // writing, in starting and in recovering.
        std::string report;
        auto expectFull = [&](const StoreError& e, const char* when) {
            const std::string message = e.what();
            // Naming the full disk is not enough: the message must not also blame an I/O error or
            // a failed read, and the cause must be DiskFull.
            if (!contains(message, "the disk is full") || contains(message, "I/O error") ||
                contains(message, "Cannot read") || e.cause() != StoreError::Cause::DiskFull) {
                report += std::string(when) + ": " + message + "\n";
            }
        };
        {
            // Opened while there is still room, so that the write is what fails and not the start.
            SavedPrefs running;
            running.open(dir.path());
            test::fillDisk(dir / "filler");
            try {
                running.setInt("coins", 6);
                report += "a write to a full disk succeeded\n";
            } catch (const StoreError& e) {
                expectFull(e, "writing");
            }
            // The value held by the running store must go back as well: after the refused 6 it
            // still reads 5.
            if (running.getInt("coins") != 5) report += "the refused write changed the value\n";
        }
        // Filled again because closing the store above can free space, for instance when SQLite
        // deletes its log.
        test::fillDisk(dir / "filler");
        try {
            SavedPrefs starting;
            starting.open(dir.path());
            report += "starting on a full disk succeeded\n";
        } catch (const StoreError& e) {
            expectFull(e, "starting");
        }
        // With the filler gone the store must open and still hold 5, which shows that neither
        // failure cost the saved value.
        fs::remove(dir / "filler");
        SavedPrefs again;
        again.open(dir.path());
        if (again.getInt("coins") != 5) report += "with room again, coins is not 5\n";
        return report;
    });
    const std::string report = child.finish();
    // Checked before the comparison below, which would otherwise count a machine that cannot mount
    // the disk as a failure.
    if (report.starts_with("skip: ")) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace fw
