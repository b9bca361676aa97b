// A damaged save file must never be written over: it is moved aside, the last good backup (if
// any) takes its place, and the player is told where the damaged file went.

#include <gtest/gtest.h>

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
