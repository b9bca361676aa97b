// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/store/SavedPrefs.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "StoreTestSupport.hpp"

namespace fw {
namespace {

using Entry = SavedPrefs::Entry;
using test::TempDir;

// The braces fill Entry by position: key, isFloat, intValue, floatValue. The field of the other
// kind is set to zero, which is also what a getter of the wrong kind must return.
Entry intEntry(std::string key, int value) {
    return {std::move(key), false, value, 0.0f};
}
Entry floatEntry(std::string key, float value) {
    return {std::move(key), true, 0, value};
}

// Floats are shown by their bits, so comparing two listings checks values bit for bit.
std::string show(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) {
        // The longest text for a finite value, such as "float -3.40282e+38 (bits ff7fffff)", is 34
        // characters, so 64 bytes leave ample room.
        char value[64];
        if (e.isFloat) {
            // %g rounds to six significant digits, so two neighbouring floats can print alike; the
            // hex bits tell them apart.
            std::snprintf(value, sizeof value, "float %g (bits %08x)", double(e.floatValue),
                          std::bit_cast<unsigned>(e.floatValue));
        } else {
            std::snprintf(value, sizeof value, "int %d", e.intValue);
        }
        // The key is appended as a std::string rather than printed with %s, so a key with an
        // embedded NUL is shown whole. The brackets keep an empty key visible.
        out += "[" + e.key + "] " + value + "\n";
    }
    return out;
}

// Gives the order that the store's listing is expected to have. std::string compares bytes as
// unsigned, so "" comes first and a key starting with \xc3 comes after the ASCII ones. The list is
// taken by value, so the caller's copy keeps its order.
std::vector<Entry> sortedByKey(std::vector<Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

// The listing and the typed getters must agree: a key holds one kind, the other kind reads 0.
void expectHolds(const SavedPrefs& store, const std::vector<Entry>& expected) {
    // Only the expected side is sorted, so this checks the order of all() as well as its content.
    // A surplus or missing key fails here too, which the loop below would not notice for a surplus
    // one.
    EXPECT_EQ(show(store.all()), show(sortedByKey(expected)));
    for (const Entry& e : expected) {
        SCOPED_TRACE("key [" + e.key + "]");
        EXPECT_EQ(store.getInt(e.key), e.isFloat ? 0 : e.intValue);
        // With == a stored -0.0f would pass for 0.0f. Comparing bits tells 80000000 from 00000000.
        EXPECT_EQ(std::bit_cast<unsigned>(store.getFloat(e.key)),
                  std::bit_cast<unsigned>(e.isFloat ? e.floatValue : 0.0f));
    }
    // An absent key reads as zero in both kinds, so no test may store anything under this name.
    EXPECT_EQ(store.getInt("never.written"), 0);
    EXPECT_EQ(store.getFloat("never.written"), 0.0f);
}

// Checks the open store, then the same folder opened afresh.
void expectHoldsNowAndAfterReopen(SavedPrefs& store, const std::vector<Entry>& expected) {
    {
        SCOPED_TRACE("before reopening");
        expectHolds(store, expected);
    }
    // path() names the database file, while open() takes its folder, hence parent_path(). The
    // folder is copied out before close(), and the caller's store stays closed after this helper
    // returns.
    const auto dir = store.path().parent_path();
    store.close();
    SavedPrefs reopened;
    reopened.open(dir);
    SCOPED_TRACE("after reopening");
    expectHolds(reopened, expected);
    // Values that read back correctly are not enough: reopening a properly closed store must not
    // leave a warning either.
    EXPECT_EQ(reopened.takeWarnings(), std::vector<std::string>{});
}

TEST(SavedPrefs, StartsAsAnEmptyStoreInMemory) {
    EXPECT_EQ(&SavedPrefs::instance(), &SavedPrefs::instance());

    SavedPrefs store;
    EXPECT_EQ(store.path(), std::filesystem::path());
    expectHolds(store, {});
    store.setInt("coins", 12);
    store.setFloat("fuel", 0.5f);
    expectHolds(store, {intEntry("coins", 12), floatEntry("fuel", 0.5f)});
    // Switching to memory again starts from nothing; the two entries above must not carry over.
    store.openInMemory();
    expectHolds(store, {});
}

TEST(SavedPrefs, ValuesReadBackExactlyAndSurviveReopening) {
    // The length of 3 is needed: built from the bare literal, the string would stop at the NUL and
    // be just "a".
    const std::string keyWithNul("a\0b", 3);
    struct Case {
        const char* name;
        std::function<void(SavedPrefs&)> write;
        std::vector<Entry> expected;
    };
    const std::vector<Case> cases = {
        {"ints at the edges of the range",
         [](SavedPrefs& s) {
             s.setInt("coins", 250);
             s.setInt("debt", INT_MIN);
             s.setInt("cap", INT_MAX);
             s.setInt("zero", 0);
         },
         {intEntry("coins", 250), intEntry("debt", INT_MIN), intEntry("cap", INT_MAX),
          intEntry("zero", 0)}},
        // SQLite may keep a whole-numbered REAL as an integer; it must still come back a float.
        {"floats keep every bit",
         [](SavedPrefs& s) {
             s.setFloat("fuel", 0.1f);
             s.setFloat("whole", 3.0f);
             // This is 2 to the power 24, the point past which a float can no longer hold every
             // whole number.
             s.setFloat("big", 16777216.0f);
             s.setFloat("max", FLT_MAX);
             // The smallest positive float, with bits 00000001. Any rounding or flushing on the
             // way to the file and back would turn it into zero.
             s.setFloat("tiny", std::numeric_limits<float>::denorm_min());
             s.setFloat("inf", INFINITY);
             s.setFloat("ninf", -INFINITY);
         },
         {floatEntry("fuel", 0.1f), floatEntry("whole", 3.0f), floatEntry("big", 16777216.0f),
          floatEntry("max", FLT_MAX), floatEntry("tiny", std::numeric_limits<float>::denorm_min()),
          floatEntry("inf", INFINITY), floatEntry("ninf", -INFINITY)}},
        {"a float replaces an int under the same key",
         [](SavedPrefs& s) {
             s.setInt("speed", 7);
             // The expected list has a single entry, so the int must be gone, not merely hidden:
             // getInt("speed") then reads 0, not 7.
             s.setFloat("speed", 2.5f);
         },
         {floatEntry("speed", 2.5f)}},
        {"an int replaces a float under the same key",
         [](SavedPrefs& s) {
             s.setFloat("speed", 2.5f);
             s.setInt("speed", 7);
         },
         {intEntry("speed", 7)}},
        {"the last of several writes wins",
         [](SavedPrefs& s) {
             for (int i = 1; i <= 3; ++i) s.setInt("day", i);
         },
         {intEntry("day", 3)}},
        {"negative zero is kept as zero",
         [](SavedPrefs& s) { s.setFloat("tilt", -0.0f); },
         {floatEntry("tilt", 0.0f)}},
        {"any string is a key",
         [&](SavedPrefs& s) {
             s.setInt("", 1);
             s.setInt("field 3/north", 2);
             s.setInt("\xc3\xbc", 3);
             s.setInt(keyWithNul, 4);
         },
         {intEntry("", 1), intEntry("field 3/north", 2), intEntry("\xc3\xbc", 3),
          intEntry(keyWithNul, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so no entries leak from one to the next. It is declared
        // before the store and therefore outlives it.
        TempDir dir;
        SavedPrefs store;
        store.open(dir.path());
        EXPECT_EQ(store.path(), dir / "saves.db");
        c.write(store);
        expectHoldsNowAndAfterReopen(store, c.expected);
    }
}

TEST(SavedPrefs, RefusedWritesChangeNothing) {
    TempDir dir;
    SavedPrefs store;
    store.open(dir.path());
    store.setFloat("fuel", 0.25f);

    // A NaN is refused with either sign. The first call must leave the old 0.25 in place, and the
    // second must not create the key "other".
    EXPECT_THROW(store.setFloat("fuel", std::nanf("")), StoreError);
    EXPECT_THROW(store.setFloat("other", -std::numeric_limits<float>::quiet_NaN()), StoreError);
    expectHoldsNowAndAfterReopen(store, {floatEntry("fuel", 0.25f)});
}

TEST(SavedPrefs, TransactionsKeepAllOrNothing) {
    // The harvester is stored as an explicit 0. The getter reads an absent key the same way, but
    // the listing does not, so undoing a write must bring the entry itself back.
    const std::vector<Entry> before = {intEntry("coins", 500), intEntry("owned.harvester", 0)};
    struct Case {
        const char* name;
        std::function<void(SavedPrefs&)> body;
        bool throws;
        std::vector<Entry> expected;
    };
    const std::vector<Case> cases = {
        {"a purchase stores coins and the vehicle together",
         [](SavedPrefs& s) {
             s.setInt("coins", 200);
             s.setInt("owned.harvester", 1);
             EXPECT_EQ(s.getInt("coins"), 200) << "a write is visible inside its transaction";
         },
         false,
         {intEntry("coins", 200), intEntry("owned.harvester", 1)}},
        {"a throw inside the purchase stores neither",
         [](SavedPrefs& s) {
             s.setInt("coins", 200);
             // Written as a float over an int, so undoing it has to restore the kind as well as
             // the value.
             s.setFloat("owned.harvester", 1.0f);
             throw std::runtime_error("purchase declined");
         },
         true, before},
        {"an inner transaction that throws undoes only its own writes",
         [](SavedPrefs& s) {
             s.setInt("coins", 300);
             try {
                 s.transaction([&] {
                     s.setInt("owned.harvester", 1);
                     throw std::runtime_error("inner");
                 });
             } catch (const std::runtime_error&) {
             }
             EXPECT_EQ(s.getInt("owned.harvester"), 0);
             // The outer transaction must still accept writes after the inner one was undone. It
             // then commits coins 300 and the plough, while the harvester stays at 0.
             s.setInt("owned.plough", 1);
         },
         false,
         {intEntry("coins", 300), intEntry("owned.harvester", 0), intEntry("owned.plough", 1)}},
        {"a throw after a finished inner transaction undoes it too",
         [](SavedPrefs& s) {
             s.transaction([&] { s.setInt("owned.harvester", 1); });
             // The finished inner write can be read here, yet it is not final: the throw below
             // takes the harvester back to 0.
             EXPECT_EQ(s.getInt("owned.harvester"), 1);
             throw std::runtime_error("outer");
         },
         true, before},
        {"closing the store inside a transaction is refused and undoes it",
         [](SavedPrefs& s) {
             s.setInt("coins", 1);
             // The refusal is an exception. It leaves the body uncaught and so undoes the
             // transaction: coins goes back to 500, and the store stays open for the write that
             // follows.
             s.close();
         },
         true, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SavedPrefs store;
        store.open(dir.path());
        // These writes run outside any transaction, so a later undo cannot reach them. Only
        // intValue is used, so the starting list must hold ints only.
        for (const Entry& e : before) store.setInt(e.key, e.intValue);

        bool threw = false;
        try {
            store.transaction([&] { c.body(store); });
        } catch (const std::exception&) {
            // transaction() has to pass the body's exception on to its caller after undoing the
            // writes; swallowing it would leave this flag false.
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        // A transaction left open by mistake would swallow this write until a commit that
        // never comes.
        store.setInt("after", 1);
        std::vector<Entry> expected = c.expected;
        expected.push_back(intEntry("after", 1));
        expectHoldsNowAndAfterReopen(store, expected);
    }
}

// The hook that writes a browser's storage through runs once per commit that reached the file:
// not for an inner transaction, not for one undone.
TEST(SavedPrefs, AfterCommitHookRunsOncePerFinishedCommit) {
    TempDir dir;
    SavedPrefs store;
    store.open(dir.path());
    int commits = 0;
    SavedPrefs::setAfterCommit([&] { ++commits; });
    // The hook is set on the class, not on this store, and refers to a local counter. Clearing it
    // in a destructor removes it even if an exception leaves the test, and as the last local
    // declared, this one is destroyed before the counter.
    struct Unhook {
        ~Unhook() { SavedPrefs::setAfterCommit({}); }
    } unhook;
    store.setInt("coins", 5);
    EXPECT_EQ(commits, 1) << "a write outside a transaction is its own commit";
    store.transaction([&] {
        store.setInt("coins", 6);
        store.transaction([&] { store.setInt("owned.harvester", 1); });
        EXPECT_EQ(commits, 1) << "nothing has reached the file inside the transaction";
    });
    // Two writes and an inner transaction add up to one commit, so the count goes from 1 to 2.
    EXPECT_EQ(commits, 2);
    EXPECT_THROW(store.transaction([&] {
        store.setInt("coins", 7);
        throw std::runtime_error("declined");
    }),
                 std::runtime_error);
    EXPECT_EQ(commits, 2) << "an undone transaction";
    SavedPrefs::setAfterCommit({});
    store.setInt("coins", 8);
    EXPECT_EQ(commits, 2) << "removed";
}

TEST(SavedPrefs, AnUnusableFolderIsAnErrorNamingIt) {
    TempDir dir;
    test::writeBytes(dir / "plain", "not a folder");
    // The first path is itself a file; the second would need a folder inside that file, so it
    // cannot be created.
    for (const auto& folder : {dir / "plain", dir / "plain" / "sub"}) {
        SCOPED_TRACE(folder.string());
        SavedPrefs store;
        try {
            store.open(folder);
            ADD_FAILURE() << "open succeeded";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
        }
        // Still a working store, only not a durable one.
        EXPECT_EQ(store.path(), std::filesystem::path());
        store.setInt("coins", 3);
        EXPECT_EQ(store.getInt("coins"), 3);
    }
    // The failed attempts must not have overwritten the file that stood in the way.
    EXPECT_EQ(test::readBytes(dir / "plain"), "not a folder");
}

// Sets or clears an environment variable for one scope.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied at once, because the pointer from getenv may no longer be valid
        // after the setenv or unsetenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was unset before is unset again rather than left as an empty string.
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, at the end of its own scope.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgDataHomeElseHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;  // the folder, or what the error says when there is none
    };
    const std::string neither = "neither XDG_DATA_HOME nor HOME is set";
    // An empty or relative XDG_DATA_HOME gives way to HOME, and an empty HOME counts as unset.
    // Only a relative path gets an error text of its own, which quotes the ignored value.
    const std::vector<Case> cases = {
        {"/data/me", "/home/me", "/data/me/fieldwork"},
        {"", "/home/me", "/home/me/.local/share/fieldwork"},
        {std::nullopt, "/home/me", "/home/me/.local/share/fieldwork"},
        {"relative/data", "/home/me", "/home/me/.local/share/fieldwork"},
        {"/data/me", std::nullopt, "/data/me/fieldwork"},
        {std::nullopt, std::nullopt, neither},
        {"", "", neither},
        {"relative/data", std::nullopt,
         "XDG_DATA_HOME ('relative/data') is a relative path, which is ignored, and HOME is not "
         "set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") +
                     " HOME=" + c.home.value_or("(unset)"));
        // Both variables are set or cleared for each case, so the result does not depend on the
        // environment the tests run in.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        // A leading slash marks an expected folder; the error texts start with a letter.
        if (c.expected.starts_with("/")) {
            EXPECT_EQ(defaultDataDir(), std::filesystem::path(c.expected));
            continue;
        }
        try {
            defaultDataDir();
            ADD_FAILURE() << "found a folder";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot find a folder for saved progress: " + c.expected);
        }
    }
}

}  // namespace
}  // namespace fw
