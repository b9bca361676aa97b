// The store across processes: a writer killed at any moment, two game processes on one folder,
// and writes that the operating system refuses.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <random>
#include <thread>

#include "StoreTestSupport.hpp"
#include "platform/store/SavedPrefs.hpp"

namespace fw {
namespace {

using test::ChildProcess;
using test::TempDir;

// Enough kills to land in every phase of open and write many times over, while the test stays
// well under 20 s in a sanitizer build.
constexpr int kKillRounds = 300;

TEST(SavedPrefsProcesses, AKilledWriterLosesNoReportedWrite) {
    TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // A quarter of the kills come at any time after the start, so some land while the store
    // is being opened, checked or backed up. The rest wait for a few reported writes first, so
    // however slow the machine, most rounds kill a writer that is busy writing.
    std::bernoulli_distribution killAnyTime(0.25);
    std::uniform_int_distribution<int> anyTimeMicros(0, 10000);
    std::uniform_int_distribution<int> writesFirst(1, 3);
    std::uniform_int_distribution<int> thenMicros(0, 2000);

    int stored = 0;
    for (int round = 0; round < kKillRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each write is reported only once setInt has returned.
            close(fds[0]);
            try {
                SavedPrefs store;
                store.open(dir.path());
                for (int next = store.getInt("counter") + 1;; ++next) {
                    store.setInt("counter", next);
                    if (write(fds[1], &next, sizeof next) != sizeof next) _exit(2);
                }
            } catch (...) {
                _exit(3);
            }
        }
        close(fds[1]);
        int reported = stored;
        if (killAnyTime(random)) {
            std::this_thread::sleep_for(std::chrono::microseconds(anyTimeMicros(random)));
        } else {
            // A child that fails instead closes the pipe, which ends this wait too.
            for (int value, want = writesFirst(random);
                 want > 0 && read(fds[0], &value, sizeof value) == sizeof value; --want) {
                reported = value;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(thenMicros(random)));
        }
        kill(pid, SIGKILL);
        for (int value; read(fds[0], &value, sizeof value) == sizeof value;) reported = value;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer failed on its own, wait status " << status;

        SavedPrefs store;
        store.open(dir.path());
        ASSERT_EQ(store.takeWarnings(), std::vector<std::string>{});
        stored = store.getInt("counter");
        // The write in flight when the kill came may or may not have been committed.
        ASSERT_GE(stored, reported);
        ASSERT_LE(stored, reported + 1);
    }
}

TEST(SavedPrefsProcesses, TwoProcessesOnOneFolderKeepEachOthersWrites) {
    TempDir dir;
    constexpr int kWrites = 40;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);

    // Both open the store at the same moment (the first one creates it), then each writes its
    // own keys one by one and in transactions while the other does the same.
    auto writeAll = [&](SavedPrefs& store, const std::string& who, int base) {
        for (int i = 0; i < kWrites; ++i) {
            store.setInt(who + "." + std::to_string(i), base + i);
            if (i % 10 == 0) {
                store.transaction([&] {
                    store.setInt(who + ".tx" + std::to_string(i) + ".coins", base - i);
                    store.setFloat(who + ".tx" + std::to_string(i) + ".fuel", float(i) / 4);
                });
            }
        }
    };
    ChildProcess child([&]() -> std::string {
        close(ready[0]);
        SavedPrefs store;
        store.open(dir.path());
        const char go = 'g';
        if (write(ready[1], &go, 1) != 1) return "could not signal the parent";
        writeAll(store, "child", 1000);
        const auto warnings = store.takeWarnings();
        return warnings.empty() ? std::string() : "child warned: " + warnings.front();
    });
    close(ready[1]);
    {
        SavedPrefs store;
        store.open(dir.path());
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1) << "the child did not get its store open";
        writeAll(store, "parent", 5000);
        EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
    }
    close(ready[0]);
    EXPECT_EQ(child.finish(), "");

    SavedPrefs store;
    store.open(dir.path());
    EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
    for (const auto& [who, base] : {std::pair{"child", 1000}, std::pair{"parent", 5000}}) {
        SCOPED_TRACE(who);
        int wrong = 0;
        for (int i = 0; i < kWrites; ++i) {
            wrong += store.getInt(std::string(who) + "." + std::to_string(i)) != base + i;
        }
        EXPECT_EQ(wrong, 0);
        for (int i = 0; i < kWrites; i += 10) {
            const std::string tx = std::string(who) + ".tx" + std::to_string(i);
            EXPECT_EQ(store.getInt(tx + ".coins"), base - i);
            EXPECT_EQ(store.getFloat(tx + ".fuel"), float(i) / 4);
        }
    }
    EXPECT_EQ(store.all().size(), size_t(2 * (kWrites + 2 * (kWrites / 10))));
}

// With the file size limit at one byte every write to the store fails the way a full disk does;
// the child runs under the limit so the test process keeps its own.
TEST(SavedPrefsProcesses, AFailedWriteThrowsAndLeavesNothingHalfWritten) {
    TempDir dir;
    {
        SavedPrefs store;
        store.open(dir.path());
        store.setInt("coins", 100);
        store.setInt("owned.tractor", 0);
    }
    const std::string dbPath = (dir / "saves.db").string();
    ChildProcess child([&]() -> std::string {
        signal(SIGXFSZ, SIG_IGN);
        SavedPrefs store;
        store.open(dir.path());
        rlimit normal{};
        getrlimit(RLIMIT_FSIZE, &normal);
        rlimit tiny = normal;
        tiny.rlim_cur = 1;
        if (setrlimit(RLIMIT_FSIZE, &tiny) != 0) return "setrlimit failed";

        try {
            store.setInt("coins", 50);
            return "a refused write did not throw";
        } catch (const StoreError& e) {
            const std::string message = e.what();
            if (message.find(dbPath) == std::string::npos ||
                message.find("coins") == std::string::npos) {
                return "the error does not name the key and file: " + message;
            }
        }
        try {
            store.transaction([&] {
                store.setInt("coins", 40);
                store.setInt("owned.tractor", 1);
            });
            return "a refused transaction did not throw";
        } catch (const StoreError&) {
        }
        if (store.getInt("coins") != 100 || store.getInt("owned.tractor") != 0) {
            return "the copy in memory took refused writes";
        }

        setrlimit(RLIMIT_FSIZE, &normal);
        store.setInt("fuel.cans", 3);
        return {};
    });
    EXPECT_EQ(child.finish(), "");

    SavedPrefs store;
    store.open(dir.path());
    EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
    EXPECT_EQ(store.getInt("coins"), 100);
    EXPECT_EQ(store.getInt("owned.tractor"), 0);
    EXPECT_EQ(store.getInt("fuel.cans"), 3) << "the store works again once writes are allowed";
}

}  // namespace
}  // namespace fw
