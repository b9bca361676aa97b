// SPDX-License-Identifier: GPL-3.0-or-later
// The store across processes: a writer killed at any moment, a start killed while it recovers,
// two game processes on one folder (sound or damaged), and writes that the operating system
// refuses.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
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
// Progress that a damaged start must bring back from the backup: written in one session, backed
// up by the next start.
constexpr int kProgress = 200;

void makeProgress(const std::filesystem::path& dir) {
    SavedPrefs store;
    store.open(dir);
    store.transaction([&] {
        for (int i = 0; i < kProgress; ++i) store.setInt("field." + std::to_string(i), i + 1);
    });
    store.close();
    store.open(dir);
}

// How many of the progress entries the store lacks or holds wrongly.
int missingProgress(const SavedPrefs& store) {
    int missing = 0;
    for (int i = 0; i < kProgress; ++i)
        missing += store.getInt("field." + std::to_string(i)) != i + 1;
    return missing;
}

// The ways a store is found at a start that must recover it.
void spoil(const std::filesystem::path& dir, int how) {
    const auto file = dir / "saves.db";
    std::error_code ignored;
    switch (how % 4) {
        case 0:
            std::filesystem::remove(file, ignored);
            break;
        case 1:
            test::writeBytes(file, "coins = 500\n");
            break;
        case 2: {
            const std::string bytes = test::readBytes(file);
            test::writeBytes(file, bytes.substr(0, bytes.size() / 2 + 100));
            break;
        }
        default: {
            std::string bytes = test::readBytes(file);
            if (bytes.size() > 47) bytes[47] ^= 0x08;  // an unknown schema format
            test::writeBytes(file, bytes);
            break;
        }
    }
}

// Kills land anywhere in a recovering start: setting the damaged file aside, checking and
// copying the backup, renaming the copy, backing up. None of them may cost the progress the
// backup holds, and the start after the kill must succeed.
TEST(SavedPrefsProcesses, AStartKilledWhileRecoveringLosesNothing) {
    TempDir dir;
    makeProgress(dir.path());
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // Kills are spread over the time a whole recovering start takes on this machine.
    spoil(dir.path(), 1);
    const auto started = std::chrono::steady_clock::now();
    {
        SavedPrefs store;
        store.open(dir.path());
        ASSERT_EQ(missingProgress(store), 0);
    }
    const auto recovery = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    std::uniform_int_distribution<long> killAfter(0, recovery.count() * 3 / 2);

    const int rounds = test::roundsFromEnvironment(40);
    int lost = 0;
    int failedStarts = 0;
    int midway = 0;
    int finished = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        spoil(dir.path(), round);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                SavedPrefs store;
                store.open(dir.path());
                store.setInt("rounds", round);
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        const size_t asideBefore = test::namesStartingWith(dir.path(), "saves.db.damaged-").size();
        std::this_thread::sleep_for(std::chrono::microseconds(killAfter(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        failedStarts += WIFEXITED(status) && WEXITSTATUS(status) != 0;
        // Where the kill landed, so that a run shows it hit recoveries midway.
        const bool asideGrew =
            test::namesStartingWith(dir.path(), "saves.db.damaged-").size() > asideBefore;
        midway += std::filesystem::exists(dir / "saves.db.restoring") ||
                  (asideGrew && !std::filesystem::exists(dir / "saves.db"));

        SavedPrefs store;
        try {
            store.open(dir.path());
        } catch (const StoreError& e) {
            ADD_FAILURE() << "the start after the kill failed: " << e.what();
            ++lost;
            continue;
        }
        finished += store.takeWarnings().empty();
        if (missingProgress(store) != 0) {
            // Counted, then made again, so that each round starts from the same progress.
            ++lost;
            store.close();
            makeProgress(dir.path());
        }
    }
    std::printf(
        "killed recovering starts: %d rounds (%d killed midway, %d after recovering), %d lost "
        "progress, %d failed to start\n",
        rounds, midway, finished, lost, failedStarts);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(failedStarts, 0);
}

// Two games started at the same moment on a damaged store: one recovers, the other waits and
// opens the recovered store. Both start, both see the progress, and what each writes stays.
TEST(SavedPrefsProcesses, TwoProcessesStartingOnADamagedStoreBothKeepTheProgress) {
    TempDir dir;
    makeProgress(dir.path());
    const int rounds = test::roundsFromEnvironment(8);
    int lostRounds = 0;
    int failedStarts = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        spoil(dir.path(), round);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        auto game = [&](const std::string& who) {
            return [&, who]() -> std::string {
                close(go[1]);
                char byte = 0;
                if (read(go[0], &byte, 1) != 1) return who + ": no start signal";
                SavedPrefs store;
                try {
                    store.open(dir.path());
                } catch (const StoreError& e) {
                    return who + " failed to start: " + e.what();
                }
                if (const int missing = missingProgress(store)) {
                    return who + " lacks " + std::to_string(missing) + " entries";
                }
                store.setInt(who + "." + std::to_string(round), 1);
                return {};
            };
        };
        ChildProcess first(game("first"));
        ChildProcess second(game("second"));
        close(go[0]);
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        close(go[1]);
        bool roundLost = false;
        for (ChildProcess* child : {&first, &second}) {
            const std::string report = child->finish();
            EXPECT_EQ(report, "");
            failedStarts += report.find("failed to start") != std::string::npos;
            roundLost = roundLost || report.find("lacks") != std::string::npos;
        }

        SavedPrefs store;
        try {
            store.open(dir.path());
        } catch (const StoreError& e) {
            ADD_FAILURE() << "the start after both failed: " << e.what();
            ++lostRounds;
            continue;
        }
        EXPECT_EQ(store.takeWarnings(), std::vector<std::string>{});
        EXPECT_EQ(store.getInt("first." + std::to_string(round)), 1);
        EXPECT_EQ(store.getInt("second." + std::to_string(round)), 1);
        if (missingProgress(store) != 0) {
            roundLost = true;
            store.close();
            makeProgress(dir.path());
        }
        lostRounds += roundLost;
    }
    std::printf(
        "two starts on a damaged store: %d rounds, %d lost progress, %d processes failed to "
        "start\n",
        rounds, lostRounds, failedStarts);
    EXPECT_EQ(lostRounds, 0);
    EXPECT_EQ(failedStarts, 0);
}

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
