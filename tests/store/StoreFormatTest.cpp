// SPDX-License-Identifier: GPL-3.0-or-later
// The save file's format: the header names the file as the game's and its layout's version, a
// store made by the first release is taken to the current layout once and loses nothing, a
// store of a later format is left alone, and a header that does not match the tables is damage.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreTestSupport.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/store/StoreFile.hpp"

namespace fw {
namespace {

using test::sqlNumber;
using test::TempDir;
namespace fs = std::filesystem;

constexpr int kCurrentFormat = 4;

// Made by release 0.1 (two scenario runs: a purchase, a won level with its ghost, a volume),
// when application_id held a random identity and user_version counted commits.
fs::path firstReleaseStore() {
    return fs::path(FW_TEST_DIR) / "data" / "saves-0.1.db";
}

std::string stampOf(const fs::path& file) {
    return std::to_string(sqlNumber(file, "SELECT count(*) FROM stamp")) + " row, id " +
           std::to_string(sqlNumber(file, "SELECT length(id) FROM stamp")) + " bytes, " +
           std::to_string(sqlNumber(file, "SELECT commits FROM stamp")) + " commits";
}

void expectFirstReleaseValues(const SavedPrefs& store) {
    EXPECT_EQ(store.getInt("TotalCash"), 6500);
    EXPECT_EQ(store.getInt("Vehicle0"), 1);
    EXPECT_EQ(store.getInt("Vehicle1"), 1);
    EXPECT_EQ(store.getInt("Level3"), 1);
    EXPECT_EQ(store.getFloat("VolumeValue"), 0.25f);
    EXPECT_NEAR(store.getFloat("BestTime3"), 8.1f, 0.05f);
    EXPECT_EQ(store.all().size(), 6u);
    ASSERT_EQ(store.ghosts().size(), 1u);
    EXPECT_EQ(store.ghosts()[0].mode, "farming");
    EXPECT_EQ(store.ghosts()[0].level, 3);
    EXPECT_EQ(store.ghosts()[0].frames.size(), 993u);
}

TEST(StoreFormat, ANewStoreNamesItselfAndItsLayoutVersion) {
    TempDir dir;
    {
        SavedPrefs store;
        store.open(dir.path());
        store.setInt("TotalCash", 10);
        store.setInt("TotalCash", 20);
    }
    const fs::path file = dir / "saves.db";
    EXPECT_EQ(sqlNumber(file, "PRAGMA application_id"), 0x464C4457);
    EXPECT_EQ(sqlNumber(file, "PRAGMA user_version"), kCurrentFormat);
    // The layout's commit and the two writes.
    EXPECT_EQ(stampOf(file), "1 row, id 16 bytes, 3 commits");
    // The same bytes as a tool reads them: "FLDW" at offset 68 of the header.
    EXPECT_EQ(test::readBytes(file).substr(68, 4), "FLDW");
}

TEST(StoreFormat, AStoreOfTheFirstReleaseIsMigratedOnceAndLosesNothing) {
    TempDir dir;
    const fs::path file = dir / "saves.db";
    fs::copy_file(firstReleaseStore(), file);
    ASSERT_NE(sqlNumber(file, "PRAGMA application_id"), 0x464C4457);
    {
        // Reading it before any start of this game changes nothing.
        SavedPrefs reader;
        reader.openReadOnly(dir.path());
        expectFirstReleaseValues(reader);
        EXPECT_EQ(test::readBytes(file), test::readBytes(firstReleaseStore()));
    }
    std::string stampAfterMigration;
    {
        SavedPrefs store;
        store.open(dir.path());
        EXPECT_TRUE(store.takeWarnings().empty());
        expectFirstReleaseValues(store);
        store.close();
        EXPECT_EQ(sqlNumber(file, "PRAGMA user_version"), kCurrentFormat);
        EXPECT_EQ(sqlNumber(file, "PRAGMA application_id"), 0x464C4457);
        // Its 9 commits go on counting, the migration one of them.
        stampAfterMigration = stampOf(file);
        EXPECT_EQ(stampAfterMigration, "1 row, id 16 bytes, 10 commits");
    }
    {
        // The second start finds nothing to do: no commit, so no new backup either.
        SavedPrefs store;
        store.open(dir.path());
        EXPECT_TRUE(store.takeWarnings().empty());
        expectFirstReleaseValues(store);
        store.close();
        EXPECT_EQ(stampOf(file), stampAfterMigration);
    }
    EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.damaged").empty());
    // The backup made at the migration is of the new format and restores in full.
    EXPECT_EQ(sqlNumber(dir / "saves.db.bak", "PRAGMA user_version"), kCurrentFormat);
    fs::remove(file);
    SavedPrefs restored;
    restored.open(dir.path());
    expectFirstReleaseValues(restored);
}

// A first-release game killed before its log was folded in: the log carries that release's
// stamps, so it is the store's own and is replayed before the migration.
TEST(StoreFormat, TheOwnLogOfAFirstReleaseStoreIsReplayedBeforeTheMigration) {
    TempDir dir;
    const fs::path file = dir / "saves.db";
    fs::copy_file(firstReleaseStore(), file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // As that release wrote: each commit raised user_version.
    const char* writes =
        "PRAGMA journal_mode=WAL;"
        "BEGIN; UPDATE prefs SET ivalue = 7500 WHERE key = 'TotalCash'; PRAGMA user_version=10;"
        "COMMIT;"
        "BEGIN; INSERT INTO prefs VALUES ('Vehicle2', 0, 1, NULL); PRAGMA user_version=11; COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, writes, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(dir / "saves.db-wal"), 0u);

    SavedPrefs store;
    store.open(dir.path());
    EXPECT_TRUE(store.takeWarnings().empty());
    EXPECT_EQ(store.getInt("TotalCash"), 7500);
    EXPECT_EQ(store.getInt("Vehicle2"), 1);
    EXPECT_EQ(store.ghosts().size(), 1u);
    EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db-wal.foreign").empty());
    store.close();
    EXPECT_EQ(stampOf(file), "1 row, id 16 bytes, 12 commits");
}

// Format 3, as the game before the kept digest made it: its identity and its count go on, its
// entries move to the single tree, and the digest written then holds through later commits.
TEST(StoreFormat, AStoreOfFormat3KeepsItsIdentityAndEntriesAndGetsItsDigest) {
    TempDir dir;
    const fs::path file = dir / "saves.db";
    test::runSql(file,
                 "CREATE TABLE prefs( key TEXT PRIMARY KEY NOT NULL,"
                 " kind INTEGER NOT NULL CHECK (kind IN (0, 1)), ivalue INTEGER, fvalue REAL);"
                 "CREATE INDEX prefs_check ON prefs(key, kind, ivalue, fvalue);"
                 "CREATE TABLE ghosts( mode TEXT NOT NULL, level INTEGER NOT NULL,"
                 " vehicle INTEGER NOT NULL, time REAL NOT NULL, frames BLOB NOT NULL,"
                 " PRIMARY KEY (mode, level));"
                 "CREATE TABLE stamp(id BLOB NOT NULL, commits INTEGER NOT NULL);"
                 "INSERT INTO stamp VALUES (x'00112233445566778899aabbccddeeff', 41);"
                 "INSERT INTO prefs VALUES ('TotalCash', 0, 6500, NULL),"
                 " ('VolumeValue', 1, NULL, 0.25);"
                 "PRAGMA application_id=1179403351; PRAGMA user_version=3;");
    {
        SavedPrefs store;
        store.open(dir.path());
        EXPECT_TRUE(store.takeWarnings().empty());
        EXPECT_EQ(store.getInt("TotalCash"), 6500);
        EXPECT_EQ(store.getFloat("VolumeValue"), 0.25f);
        EXPECT_EQ(store.all().size(), 2u);
    }
    EXPECT_EQ(sqlNumber(file, "PRAGMA user_version"), kCurrentFormat);
    EXPECT_EQ(sqlNumber(file, "SELECT id = x'00112233445566778899aabbccddeeff' FROM stamp"), 1);
    EXPECT_EQ(stampOf(file), "1 row, id 16 bytes, 42 commits");
    EXPECT_EQ(sqlNumber(file, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs_check'"), 0);
    for (int value : {7000, 7100}) {
        SavedPrefs store;
        store.open(dir.path());
        EXPECT_TRUE(store.takeWarnings().empty());
        store.setInt("TotalCash", value);
        store.setFloat("TotalCash2", 1.5f);
    }
    SavedPrefs store;
    store.open(dir.path());
    EXPECT_TRUE(store.takeWarnings().empty());
    EXPECT_EQ(store.getInt("TotalCash"), 7100);
    EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.damaged").empty());
}

TEST(StoreFormat, AStoreOfALaterFormatIsLeftAloneWithAClearMessage) {
    TempDir dir;
    const fs::path file = dir / "saves.db";
    {
        SavedPrefs store;
        store.open(dir.path());
        store.setInt("TotalCash", 300);
    }
    test::runSql(file, "PRAGMA user_version=5; CREATE TABLE later(x);");
    const std::string before = test::readBytes(file);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read only" : "to play");
        SavedPrefs store;
        try {
            readOnly ? store.openReadOnly(dir.path()) : store.open(dir.path());
            ADD_FAILURE() << "opened";
        } catch (const StoreError& error) {
            EXPECT_NE(std::string(error.what())
                          .find("newer version of the game (file format 5; "
                                "this one knows up to 4)"),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(test::readBytes(file), before);
        EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.damaged").empty());
    }
}

// What the header says must be what the tables are; a file where it is not was changed behind
// the game's back, and is set aside like any damage (the backup takes its place).
TEST(StoreFormat, AHeaderThatDoesNotMatchTheTablesIsDamage) {
    const struct {
        const char* name;
        const char* sql;
        const char* reason;
    } cases[] = {
        {"an older version named", "PRAGMA user_version=2;", "not those of file format 2"},
        {"the stamp gone", "DELETE FROM stamp;", "0 stamps instead of one"},
        {"a second stamp", "INSERT INTO stamp SELECT * FROM stamp;", "2 stamps instead of one"},
        {"a stamp of text", "UPDATE stamp SET id = 'x';", "stamp is not as the game writes it"},
        {"the digest gone", "UPDATE stamp SET digest = NULL;",
         "stamp is not as the game writes it"},
        {"a digest cut short", "UPDATE stamp SET digest = substr(digest, 1, 23);",
         "stamp is not as the game writes it"},
        {"the digest changed", "UPDATE stamp SET digest = zeroblob(24);",
         "differ from their digest"},
        // An edit through SQLite leaves every page sound; only the digest tells.
        {"a value edited", "UPDATE prefs SET ivalue = 900 WHERE key = 'TotalCash';",
         "differ from their digest"},
        {"an entry added", "INSERT INTO prefs VALUES ('Vehicle9', 0, 1, NULL);",
         "differ from their digest"},
        {"the current tables, an old header", "PRAGMA application_id=77;",
         "header does not name the format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            SavedPrefs store;
            store.open(dir.path());
            store.setInt("TotalCash", 300);
            store.close();
            store.open(dir.path());  // now the backup holds the 300
            store.setInt("TotalCash", 400);
        }
        test::runSql(dir / "saves.db", c.sql);
        SavedPrefs store;
        store.open(dir.path());
        const std::vector<std::string> warnings = store.takeWarnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
        EXPECT_EQ(store.getInt("TotalCash"), 300);
        EXPECT_FALSE(test::namesStartingWith(dir.path(), "saves.db.damaged-").empty());
    }
}

}  // namespace
}  // namespace fw
