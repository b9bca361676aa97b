// SPDX-License-Identifier: GPL-3.0-or-later
// The ghosts table beside the saved values: rows written alone or in a transaction with
// values, read back after a restart and read-only, a store made before the table opening
// as it was and gaining it, and rows that do not read as the game writes them left out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "StoreTestSupport.hpp"
#include "platform/store/SavedPrefs.hpp"

namespace fw {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Builds the row that the tests write and later compare whole. The third field stays 1, so rows
// differ only in mode, level and time.
SavedGhost ghostOf(const std::string& mode, int level, double time) {
    std::string frames = "GH";
    // The NUL goes in as a one-character string, since appending "\0" as a plain literal would add
    // nothing. The count 8 is five letters plus three escaped bytes, so frames come to 2 + 1 + 8 =
    // 11 bytes; change the literal and the count must change with it.
    frames += std::string(1, '\0') + std::string("bytes\x01\x02\xff", 8);  // NULs kept too
    return {mode, level, 1, time, frames};
}

TEST(SavedGhosts, RowsGoWithTheirTransactionAndSurviveARestart) {
    TempDir dir;
    {
        SavedPrefs store;
        store.open(dir.path());
        store.setGhost(ghostOf("farming", 3, 12.5));
        store.transaction([&] {
            store.setFloat("BestTime3", 9.25f);
            // Same mode and level as the row above, so 9.25 replaces 12.5 instead of adding a
            // second row. 9.25 is exact in both float and double, which lets the tests compare
            // with plain equality.
            store.setGhost(ghostOf("farming", 3, 9.25));
            EXPECT_EQ(store.ghost("farming", 3)->time, 9.25);  // seen inside, before commit
        });
        // A transaction that fails leaves the row it wrote and the value beside it out.
        EXPECT_THROW(store.transaction([&] {
            store.setGhost(ghostOf("farming", 3, 1.0));
            store.setFloat("BestTime3", 1.0f);
            // Thrown after both writes, so there is something to undo; the same StoreError must
            // also come out of transaction().
            throw StoreError("refused");
        }),
                     StoreError);
        EXPECT_EQ(store.ghost("farming", 3)->time, 9.25);
        store.setGhost(ghostOf("wheat", 0, 30.0));
        // Refused at the call itself. The null pointer for level 1 after the reopening shows that
        // no row was left behind.
        EXPECT_THROW(store.setGhost(ghostOf("wheat", 1, std::nan(""))), StoreError);
    }
    const std::vector<SavedGhost> expected = {ghostOf("farming", 3, 9.25),
                                              ghostOf("wheat", 0, 30.0)};
    SavedPrefs again;
    again.open(dir.path());
    EXPECT_TRUE(again.takeWarnings().empty());
    EXPECT_EQ(again.ghosts(), expected);
    EXPECT_EQ(again.getFloat("BestTime3"), 9.25f);
    EXPECT_EQ(again.ghost("wheat", 1), nullptr);
    again.close();

    SavedPrefs reader;
    reader.openReadOnly(dir.path());
    EXPECT_EQ(reader.ghosts(), expected);
    EXPECT_THROW(reader.setGhost(ghostOf("wheat", 2, 5.0)), StoreError);
}

TEST(SavedGhosts, AStoreFromBeforeTheTableOpensAndGetsIt) {
    TempDir dir;
    const fs::path file = dir / "saves.db";
    test::runSql(
        file,
        // As the game made it then, to the blank.
        "CREATE TABLE prefs(  key TEXT PRIMARY KEY NOT NULL,"
        "  kind INTEGER NOT NULL CHECK (kind IN (0, 1)),  ivalue INTEGER,  fvalue REAL);"
        "CREATE INDEX prefs_check ON prefs(key, kind, ivalue, fvalue);"
        "INSERT INTO prefs VALUES ('TotalCash', 0, 4200, NULL), ('BestTime1', 1, NULL, 7.5);"
        "PRAGMA application_id=1234; PRAGMA user_version=5;");
    {
        // Reading it as it is changes nothing and finds no ghosts.
        SavedPrefs reader;
        reader.openReadOnly(dir.path());
        EXPECT_EQ(reader.getInt("TotalCash"), 4200);
        EXPECT_TRUE(reader.ghosts().empty());
    }
    {
        SavedPrefs store;
        store.open(dir.path());
        EXPECT_TRUE(store.takeWarnings().empty());
        EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.damaged").empty());
        EXPECT_EQ(store.getInt("TotalCash"), 4200);
        EXPECT_EQ(store.getFloat("BestTime1"), 7.5f);
        store.setGhost(ghostOf("farming", 1, 7.5));
    }
    SavedPrefs again;
    again.open(dir.path());
    EXPECT_TRUE(again.takeWarnings().empty());
    EXPECT_EQ(again.ghosts(), std::vector<SavedGhost>{ghostOf("farming", 1, 7.5)});
    // The backup made at that start holds the new layout (it restores with its ghosts).
    again.close();
    fs::remove(file);
    SavedPrefs restored;
    restored.open(dir.path());
    EXPECT_EQ(restored.getInt("TotalCash"), 4200);
    EXPECT_EQ(restored.ghosts(), std::vector<SavedGhost>{ghostOf("farming", 1, 7.5)});
}

TEST(SavedGhosts, ARowThatIsNotAsTheGameWritesItIsLeftOutWithAWarning) {
    const struct {
        const char* name;
        const char* values;
    } cases[] = {
        {"a level that is text", "('farming', 'three', 0, 5.0, x'00')"},
        {"a vehicle past an int", "('farming', 3, 99999999999, 5.0, x'00')"},
        {"a time that is text", "('farming', 3, 0, 'soon', x'00')"},
        {"an endless time", "('farming', 3, 0, 9e999, x'00')"},
        {"frames that are text", "('farming', 3, 0, 5.0, 'GH')"},
        {"a mode that is bytes", "(x'6661726d696e67', 3, 0, 5.0, x'00')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            SavedPrefs store;
            store.open(dir.path());
            store.setInt("TotalCash", 300);
            store.setGhost(ghostOf("wheat", 2, 4.0));
        }
        test::runSql(dir / "saves.db", std::string("INSERT INTO ghosts VALUES ") + c.values + ";");
        SavedPrefs store;
        store.open(dir.path());
        const auto warnings = store.takeWarnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("ghost run"), std::string::npos) << warnings[0];
        EXPECT_EQ(store.getInt("TotalCash"), 300);
        EXPECT_EQ(store.ghosts(), std::vector<SavedGhost>{ghostOf("wheat", 2, 4.0)});
        EXPECT_TRUE(test::namesStartingWith(dir.path(), "saves.db.damaged").empty());
    }
}

TEST(SavedGhosts, AGhostsTableOfAnotherLayoutIsDamage) {
    TempDir dir;
    {
        SavedPrefs store;
        store.open(dir.path());
        store.setInt("TotalCash", 300);
        store.open(dir.path());  // backed up
    }
    test::runSql(dir / "saves.db", "DROP TABLE ghosts; CREATE TABLE ghosts(mode, level, frames);");
    SavedPrefs store;
    store.open(dir.path());
    const auto warnings = store.takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("unknown layout"), std::string::npos) << warnings[0];
    EXPECT_FALSE(test::namesStartingWith(dir.path(), "saves.db.damaged").empty());
    EXPECT_EQ(store.getInt("TotalCash"), 300);  // from the backup
}

}  // namespace
}  // namespace fw
