// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged save file must never be written over: it is moved aside, the last good backup (if
// any) takes its place, and the player is told where the damaged file went.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "StoreTestSupport.hpp"
#include "platform/store/SavedPrefs.hpp"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr int kFields = 400;  // enough rows for the file to span several pages

// Two sessions: the second one's open backs up the first one's values, then it adds "late",
// which only the store itself holds.
void playTwoSessions(const fs::path& dir) {
    SavedPrefs store;
    store.open(dir);
    for (int i = 0; i < kFields; ++i) store.setInt("field." + std::to_string(i), i * 3);
    store.setFloat("fuel", 0.75f);
    store.close();
    store.open(dir);
    store.setInt("late", 1);
    store.close();
}

// lateValue: what "late" should hold, 0 for not there at all.
void expectFirstSessionValues(const SavedPrefs& store, int lateValue) {
    int wrong = 0;
    for (int i = 0; i < kFields; ++i) wrong += store.getInt("field." + std::to_string(i)) != i * 3;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(store.getFloat("fuel"), 0.75f);
    EXPECT_EQ(store.getInt("late"), lateValue);
    EXPECT_EQ(store.all().size(), size_t(kFields + 1 + (lateValue != 0)));
}

size_t pageSizeOf(const std::string& db) {
    // Bytes 16-17 of the header, big-endian; 1 stands for 65536.
    const size_t size = (size_t(uint8_t(db.at(16))) << 8) | uint8_t(db.at(17));
    return size == 1 ? 65536 : size;
}

size_t offsetOf(const std::string& db, const std::string& bytes) {
    const size_t at = db.find(bytes);
    if (at == std::string::npos)
        throw std::runtime_error("the healthy file lacks the bytes to damage");
    return at;
}

std::string flipBytesInEveryPage(std::string db) {
    // Three quarters in, where a page keeps its records.
    const size_t page = pageSizeOf(db);
    for (size_t start = 0; start + page <= db.size(); start += page) {
        for (size_t i = page * 3 / 4; i < page * 3 / 4 + 16; ++i) db[start + i] ^= 0x5a;
    }
    return db;
}

struct Damage {
    const char* name;
    std::function<std::string(std::string)> apply;  // healthy bytes in, damaged bytes out
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"truncated in the middle of a page",
         [](std::string db) { return db.substr(0, db.size() / 2 + 100); }},
        {"truncated to a whole number of pages",
         [](std::string db) { return db.substr(0, pageSizeOf(db) * 2); }},
        {"truncated to nothing", [](const std::string&) { return std::string(); }},
        {"bytes flipped inside every page", flipBytesInEveryPage},
        {"one saved key silently changed",
         [](std::string db) {
             // Still a well-formed page: only a check against the other copies can tell.
             db[offsetOf(db, "field.123") + 5] = 'X';
             return db;
         }},
        {"one saved value silently changed",
         [](std::string db) {
             // 0.75 as SQLite stores a REAL: a big-endian double. Make it 0.78125.
             const std::string fuel("\x3f\xe8\0\0\0\0\0\0", 8);
             db[offsetOf(db, fuel) + 1] = '\xe9';
             return db;
         }},
        // Byte 47 ends the schema format number; SQLite refuses one it does not know with a plain
        // SQL error instead of a damage code.
        {"one bit flipped in header byte 47",
         [](std::string db) {
             const size_t at = 47;
             if (db.size() > at) db.replace(at, 1, 1, static_cast<char>(db[at] ^ 0x08));
             return db;
         }},
        {"a text file instead of a database",
         [](const std::string&) { return std::string("coins = 500\nharvester = yes\n"); }},
    };
    return list;
}

// Returns the one name in dir starting with prefix that is not a companion file.
std::string onlySetAside(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> mains;
    for (const std::string& name : test::namesStartingWith(dir, prefix)) {
        if (!name.ends_with("-wal") && !name.ends_with("-shm")) mains.push_back(name);
    }
    EXPECT_EQ(mains.size(), 1u) << "set-aside files starting with " << prefix;
    return mains.empty() ? std::string() : mains.front();
}

bool mentions(const std::string& text, const fs::path& file) {
    return text.find(file.string()) != std::string::npos;
}

TEST(SavedPrefsRecovery, ADamagedFileIsSetAsideAndTheBackupRestored) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        playTwoSessions(dir.path());
        const fs::path file = dir / "saves.db";
        ASSERT_FALSE(fs::exists(dir / "saves.db-wal")) << "closing folds the log into the file";
        const std::string damaged = damage.apply(test::readBytes(file));
        test::writeBytes(file, damaged);

        SavedPrefs store;
        store.open(dir.path());
        const std::vector<std::string> warnings = store.takeWarnings();
        const fs::path aside = dir / onlySetAside(dir.path(), "saves.db.damaged-");
        EXPECT_TRUE(test::readBytes(aside) == damaged) << "the damaged file is kept untouched";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(mentions(warnings[0], file)) << warnings[0];
        EXPECT_TRUE(mentions(warnings[0], aside)) << warnings[0];
        EXPECT_TRUE(mentions(warnings[0], dir / "saves.db.bak")) << warnings[0];
        expectFirstSessionValues(store, 0);  // "late" came after the backup was taken

        // The restored store is a sound one: it takes writes and reopens without complaint.
        store.setInt("late", 2);
        store.close();
        store.open(dir.path());
        EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
        expectFirstSessionValues(store, 2);
        EXPECT_TRUE(test::readBytes(aside) == damaged);
    }
}

// A saved key and its value are kept once, in the table, whose digest the stamp keeps; a
// change to either is damage, in a small store and in one of over 8 MB.
TEST(SavedPrefsRecovery, AChangeToAnyCopyOfAKeyOrAValueIsDamageAtEverySize) {
    for (const int fields : {kFields, 120000}) {
        SCOPED_TRACE(std::to_string(fields) + " entries");
        TempDir made;
        {
            SavedPrefs store;
            store.open(made.path());
            store.transaction([&] {
                for (int i = 0; i < fields; ++i) store.setInt("field." + std::to_string(i), i);
                store.setInt("prize.horse", 7);
                store.setFloat("fuel", 0.75f);
            });
            store.close();
            store.open(made.path());  // takes the backup
            store.close();
        }
        const std::string healthy = test::readBytes(made / "saves.db");
        const std::string backup = test::readBytes(made / "saves.db.bak");
        struct Copy {
            std::string bytes;
            std::size_t at;  // where in bytes to change one
            std::size_t copies;
        } const copies[] = {{"prize.horse", 6, 1}, {std::string("\x3f\xe8\0\0\0\0\0\0", 8), 1, 1}};
        for (const Copy& c : copies) {
            std::vector<std::size_t> found;
            for (std::size_t at = healthy.find(c.bytes); at != std::string::npos;
                 at = healthy.find(c.bytes, at + 1))
                found.push_back(at);
            ASSERT_EQ(found.size(), c.copies) << "copies of one of the bytes looked for";
            for (const std::size_t at : found) {
                SCOPED_TRACE("the copy at byte " + std::to_string(at));
                TempDir dir;
                std::string damaged = healthy;
                damaged[at + c.at] ^= 0x01;
                test::writeBytes(dir / "saves.db", damaged);
                test::writeBytes(dir / "saves.db.bak", backup);
                SavedPrefs store;
                store.open(dir.path());
                EXPECT_TRUE(test::readBytes(dir / onlySetAside(dir.path(), "saves.db.damaged-")) ==
                            damaged);
                EXPECT_EQ(store.getInt("prize.horse"), 7);
                EXPECT_EQ(store.getFloat("fuel"), 0.75f);
                EXPECT_EQ(store.all().size(), std::size_t(fields + 2));
            }
        }
    }
}

// A game that was killed leaves its write-ahead log beside the file. When the file is then found
// damaged, the log belongs to it: folding it in would write into the damaged file, and leaving
// it behind would replay it into the restored one.
TEST(SavedPrefsRecovery, TheLogOfADamagedFileIsSetAsideWithItUntouched) {
    TempDir dir;
    playTwoSessions(dir.path());
    test::ChildProcess killedGame([&]() -> std::string {
        SavedPrefs store;
        store.open(dir.path());
        store.setInt("late", 3);
        _exit(0);  // as if killed: nothing is closed
    });
    ASSERT_EQ(killedGame.finish(), "");
    const fs::path file = dir / "saves.db";
    const fs::path log = dir / "saves.db-wal";
    ASSERT_TRUE(fs::exists(log));
    const std::string logBytes = test::readBytes(log);
    const std::string damaged = flipBytesInEveryPage(test::readBytes(file));
    test::writeBytes(file, damaged);

    SavedPrefs store;
    store.open(dir.path());
    const fs::path aside = dir / onlySetAside(dir.path(), "saves.db.damaged-");
    EXPECT_TRUE(test::readBytes(aside) == damaged);
    EXPECT_TRUE(test::readBytes(aside.string() + "-wal") == logBytes);
    EXPECT_EQ(store.takeWarnings().size(), 1u);
    expectFirstSessionValues(store, 1);  // the killed game's backup; its 3 went with the log
}

TEST(SavedPrefsRecovery, WithoutAUsableBackupTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        bool backupExists;
    };
    for (const Case c : {Case{"no backup", false}, Case{"backup damaged too", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        playTwoSessions(dir.path());
        const fs::path file = dir / "saves.db";
        const fs::path backup = dir / "saves.db.bak";
        const std::string notADatabase = "coins = 500\n";
        test::writeBytes(file, notADatabase);
        if (c.backupExists) {
            test::writeBytes(backup, notADatabase);
        } else {
            fs::remove(backup);
        }

        SavedPrefs store;
        store.open(dir.path());
        const std::vector<std::string> warnings = store.takeWarnings();
        EXPECT_TRUE(store.all().empty());
        const fs::path aside = dir / onlySetAside(dir.path(), "saves.db.damaged-");
        EXPECT_TRUE(test::readBytes(aside) == notADatabase);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(mentions(warnings[0], file)) << warnings[0];
        EXPECT_TRUE(mentions(warnings[0], aside)) << warnings[0];
        EXPECT_NE(warnings[0].find("starts empty"), std::string::npos) << warnings[0];
        if (c.backupExists) {
            const fs::path backupAside = dir / onlySetAside(dir.path(), "saves.db.bak.damaged-");
            EXPECT_TRUE(test::readBytes(backupAside) == notADatabase);
            EXPECT_TRUE(mentions(warnings[0], backupAside)) << warnings[0];
        }
        // A new backup of the (empty) store replaces the missing or damaged one.
        store.setInt("coins", 5);
        store.close();
        store.open(dir.path());
        EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
        EXPECT_EQ(store.getInt("coins"), 5);
        EXPECT_TRUE(fs::exists(backup));
    }
}

// A folder where the backup belongs cannot be restored; it must not stop every start either.
TEST(SavedPrefsRecovery, AFolderNamedAsTheBackupIsLeftAloneAndTheStartGoesOn) {
    TempDir dir;
    playTwoSessions(dir.path());
    const fs::path file = dir / "saves.db";
    const fs::path backup = dir / "saves.db.bak";
    const std::string notADatabase = "coins = 500\n";
    test::writeBytes(file, notADatabase);
    fs::remove(backup);
    fs::create_directory(backup);
    test::writeBytes(backup / "kept", "x");

    SavedPrefs store;
    store.open(dir.path());
    const std::vector<std::string> warnings = store.takeWarnings();
    EXPECT_TRUE(store.all().empty());
    const fs::path aside = dir / onlySetAside(dir.path(), "saves.db.damaged-");
    EXPECT_TRUE(test::readBytes(aside) == notADatabase);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(mentions(warnings[0], aside)) << warnings[0];
    EXPECT_NE(warnings[0].find("the backup '" + backup.string() +
                               "' cannot be restored (it is a folder, not a file), so saved "
                               "progress starts empty."),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("No backup of the saved progress is made while '" + backup.string() +
                               "' cannot be one (it is a folder, not a file)"),
              std::string::npos)
        << warnings[1];

    // The new store takes writes and keeps them; the folder stays as it was.
    store.setInt("coins", 5);
    store.close();
    store.open(dir.path());
    EXPECT_EQ(store.getInt("coins"), 5);
    EXPECT_EQ(store.takeWarnings().size(), 1u) << "only the backup that cannot be made";
    EXPECT_EQ(test::readBytes(backup / "kept"), "x");
}

TEST(SavedPrefsRecovery, ADamagedBackupBesideASoundStoreIsSetAsideAndMadeAgain) {
    TempDir dir;
    playTwoSessions(dir.path());
    const std::string notADatabase = "coins = 500\n";
    test::writeBytes(dir / "saves.db.bak", notADatabase);

    SavedPrefs store;
    store.open(dir.path());
    const std::vector<std::string> warnings = store.takeWarnings();
    expectFirstSessionValues(store, 1);
    const fs::path aside = dir / onlySetAside(dir.path(), "saves.db.bak.damaged-");
    EXPECT_TRUE(test::readBytes(aside) == notADatabase);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], dir / "saves.db.bak")) << warnings[0];
    EXPECT_TRUE(mentions(warnings[0], aside)) << warnings[0];
    EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.damaged-").empty());

    // The new backup is a full copy: the store can be brought back from it alone.
    store.close();
    TempDir copy;
    fs::copy_file(dir / "saves.db.bak", copy / "saves.db");
    store.open(copy.path());
    EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
    expectFirstSessionValues(store, 1);
}

// A store file written by hand (or by another program) with the given statements.
std::string databaseFrom(const std::string& sql) {
    TempDir scratch;
    const fs::path file = scratch / "made.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot make the test database: " + why);
    return test::readBytes(file);
}

// Each of these was read as if it were a sound store.
TEST(SavedPrefsRecovery, ATableOfAnotherLayoutIsDamage) {
    const std::string index = "CREATE INDEX prefs_check ON prefs(key, kind, ivalue, fvalue);";
    const std::string strict =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
        " kind INTEGER NOT NULL CHECK (kind IN (0, 1)), ivalue INTEGER, fvalue REAL);" +
        index;
    const std::string loose = "CREATE TABLE prefs(key, kind, ivalue, fvalue);";
    struct Case {
        const char* name;
        std::string sql;
    };
    const std::vector<Case> cases = {
        {"no primary key",
         "CREATE TABLE prefs(key TEXT NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
         " ivalue INTEGER, fvalue REAL);" +
             index + "INSERT INTO prefs VALUES ('coins', 0, 5, NULL), ('coins', 0, 7, NULL);"},
        {"no check on the kind",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
         " ivalue INTEGER, fvalue REAL);" +
             index + "INSERT INTO prefs VALUES ('coins', 0, 5, NULL);"},
        {"a kind that is text", loose + "INSERT INTO prefs VALUES ('coins', '0', 5, NULL);"},
        {"a kind of 1.5", loose + "INSERT INTO prefs VALUES ('fuel', 1.5, NULL, 0.5);"},
        {"a NULL key", loose + "INSERT INTO prefs VALUES (NULL, 0, 5, NULL);"},
        {"an infinite value without the layout's checks",
         loose + "INSERT INTO prefs VALUES ('fuel', 1, NULL, 9e999), ('cold', 1, NULL, -9e999);"},
        {"an int entry that also holds a float",
         strict + "INSERT INTO prefs VALUES ('coins', 0, 5, 2.5);"},
        {"a view beside the table", strict + "CREATE VIEW coins AS SELECT * FROM prefs;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        playTwoSessions(dir.path());
        const std::string loose = databaseFrom(c.sql);
        test::writeBytes(dir / "saves.db", loose);

        SavedPrefs store;
        store.open(dir.path());
        const std::vector<std::string> warnings = store.takeWarnings();
        EXPECT_EQ(warnings.size(), 1u);
        if (warnings.size() != 1) continue;
        const fs::path aside = dir / onlySetAside(dir.path(), "saves.db.damaged-");
        EXPECT_TRUE(test::readBytes(aside) == loose);
        EXPECT_TRUE(mentions(warnings[0], aside)) << warnings[0];
        expectFirstSessionValues(store, 0);
    }
}

// The main file gone while its backup is there is a loss to undo, not a first start: the
// backup is restored, and it is never replaced by the empty store a first start would make.
TEST(SavedPrefsRecovery, AMissingFileIsRestoredFromTheBackup) {
    struct Case {
        const char* name;
        bool logLeftBehind;      // a killed game's log stays beside the missing file
        bool unfinishedRestore;  // a restore killed midway left its copy and journal
    };
    for (const Case c :
         {Case{"only the file is gone", false, false}, Case{"its log is left behind", true, false},
          Case{"a restore was killed midway", false, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        playTwoSessions(dir.path());
        std::string logBytes;
        if (c.logLeftBehind) {
            test::ChildProcess killedGame([&]() -> std::string {
                SavedPrefs store;
                store.open(dir.path());
                store.setInt("late", 3);
                _exit(0);
            });
            ASSERT_EQ(killedGame.finish(), "");
            logBytes = test::readBytes(dir / "saves.db-wal");
            ASSERT_FALSE(logBytes.empty());
        }
        const fs::path file = dir / "saves.db";
        const fs::path backup = dir / "saves.db.bak";
        fs::remove(file);
        if (c.unfinishedRestore) {
            test::writeBytes(dir / "saves.db.restoring", "SQLite format 3");
            test::writeBytes(dir / "saves.db.restoring-journal", "half a journal");
        }
        const std::string backupBytes = test::readBytes(backup);

        SavedPrefs store;
        store.open(dir.path());
        const std::vector<std::string> warnings = store.takeWarnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(mentions(warnings[0], file)) << warnings[0];
        EXPECT_TRUE(mentions(warnings[0], backup)) << warnings[0];
        EXPECT_NE(warnings[0].find("missing"), std::string::npos) << warnings[0];
        expectFirstSessionValues(store, c.logLeftBehind ? 1 : 0);
        EXPECT_TRUE(test::readBytes(backup) == backupBytes) << "the backup was replaced";
        EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.restoring").empty());
        if (c.logLeftBehind) {
            // Only the log and its index were there to move.
            const std::vector<std::string> aside =
                test::namesStartingWith(dir.path(), "saves.db.damaged-");
            ASSERT_EQ(aside.size(), 2u);
            EXPECT_TRUE(aside[1].ends_with("-wal")) << aside[1];
            EXPECT_TRUE(test::readBytes(dir / aside[1]) == logBytes);
        }
        store.close();
        store.open(dir.path());
        EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
        expectFirstSessionValues(store, c.logLeftBehind ? 1 : 0);
    }
}

// A store with fewer entries than its backup has lost some (entries are never removed), so
// the backup may be the only place they are left.
TEST(SavedPrefsRecovery, TheBackupIsNotReplacedByAnEmptierStore) {
    TempDir dir;
    playTwoSessions(dir.path());
    TempDir other;
    {
        SavedPrefs small;
        small.open(other.path());
        small.setInt("coins", 9);
    }
    fs::copy_file(other / "saves.db", dir / "saves.db", fs::copy_options::overwrite_existing);
    const std::string backupBytes = test::readBytes(dir / "saves.db.bak");

    SavedPrefs store;
    store.open(dir.path());
    const std::vector<std::string> warnings = store.takeWarnings();
    EXPECT_EQ(store.getInt("coins"), 9);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(mentions(warnings[0], dir / "saves.db.bak")) << warnings[0];
    EXPECT_NE(warnings[0].find("kept"), std::string::npos) << warnings[0];
    store.close();
    EXPECT_TRUE(test::readBytes(dir / "saves.db.bak") == backupBytes);
}

// Copying a large store at every start is what made starting slow; a backup of the very
// store as it is now needs no new copy.
TEST(SavedPrefsRecovery, TheBackupIsMadeOnlyAfterSomethingWasWritten) {
    TempDir dir;
    playTwoSessions(dir.path());
    const fs::path backup = dir / "saves.db.bak";
    SavedPrefs store;
    store.open(dir.path());  // "late" was written since the last backup
    store.close();
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(backup, longAgo);
    const std::string backupBytes = test::readBytes(backup);

    store.open(dir.path());
    EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
    store.close();
    EXPECT_EQ(fs::last_write_time(backup), longAgo) << "the backup was copied again";
    EXPECT_TRUE(test::readBytes(backup) == backupBytes);

    store.open(dir.path());
    store.setInt("later", 4);
    store.close();
    store.open(dir.path());
    store.close();
    EXPECT_NE(fs::last_write_time(backup), longAgo);
    TempDir copy;
    fs::copy_file(backup, copy / "saves.db");
    store.open(copy.path());
    EXPECT_EQ(store.getInt("later"), 4);
}

// A start killed while it copied the backup leaves its half-made copy beside the backup,
// never in its place: the next start finds the old backup sound, says nothing, and clears
// the copy away.
TEST(SavedPrefsRecovery, ABackupCutShortLeavesTheOldOneInPlace) {
    TempDir dir;
    playTwoSessions(dir.path());
    const fs::path backup = dir / "saves.db.bak";
    const std::string backupBytes = test::readBytes(backup);
    test::writeBytes(dir / "saves.db.bak.writing", "SQLite format 3");
    test::writeBytes(dir / "saves.db.bak.writing-journal", "half a journal");

    SavedPrefs store;
    store.open(dir.path());
    EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
    EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.bak.writing").empty());
    store.setInt("later", 4);
    store.close();
    store.open(dir.path());  // backs up "later"
    EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
    store.close();
    EXPECT_FALSE(test::readBytes(backup) == backupBytes);
    EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.bak.writing").empty());
    TempDir copy;
    fs::copy_file(backup, copy / "saves.db");
    store.open(copy.path());
    EXPECT_EQ(store.getInt("later"), 4);
}

// SQLite replays any log whose own checksums hold, whichever database wrote it.
TEST(SavedPrefsRecovery, ALogFromAnotherDatabaseIsMovedAsideNotReplayed) {
    TempDir other;
    {
        SavedPrefs store;
        store.open(other.path());
        for (int i = 0; i < kFields; ++i) store.setInt("other." + std::to_string(i), -i);
    }
    test::ChildProcess killedGame([&]() -> std::string {
        SavedPrefs store;
        store.open(other.path());
        for (int i = 0; i < kFields; ++i) store.setInt("field." + std::to_string(i), 1);
        _exit(0);
    });
    ASSERT_EQ(killedGame.finish(), "");
    const std::string foreignLog = test::readBytes(other / "saves.db-wal");
    ASSERT_FALSE(foreignLog.empty());

    TempDir dir;
    playTwoSessions(dir.path());
    test::writeBytes(dir / "saves.db-wal", foreignLog);
    SavedPrefs store;
    store.open(dir.path());
    const std::vector<std::string> warnings = store.takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("does not belong"), std::string::npos) << warnings[0];
    expectFirstSessionValues(store, 1);
    const std::vector<std::string> aside = test::namesStartingWith(dir.path(), "saves.db-wal.");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(test::readBytes(dir / aside[0]) == foreignLog);
    EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.damaged-").empty());
}

TEST(SavedPrefsRecovery, TheBackupHoldsTheStoreAsItWasOpened) {
    TempDir dir;
    TempDir copy;
    playTwoSessions(dir.path());
    fs::copy_file(dir / "saves.db.bak", copy / "saves.db");

    SavedPrefs store;
    store.open(copy.path());
    EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
    expectFirstSessionValues(store, 0);
}

}  // namespace
}  // namespace fw
