// SPDX-License-Identifier: GPL-3.0-or-later
// The fieldwork executable: its command line, its exit statuses and what it prints,
// run as a child process against the runner's own small scene list.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/store/SavedPrefs.hpp"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Starts the fieldwork executable as a child process and checks its exit status and what it wrote
// to stdout and stderr. Tests put scripts, saves and awkward files into temporary folders, hand
// their paths to fieldwork(), and get back a RunResult once the child has ended. Across the tests,
// status 0 stands for success, 1 for a scenario with failed checks and 2 for something that could
// not be run. Several tests start two runs in a row, where the second shows what the first left on
// disk.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the X characters in this very buffer, so it must be a writable string,
        // and it holds the real folder name only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "fw-app-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error(std::strerror(errno));
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code, remove_all reports file system errors there instead of throwing, and
        // an exception leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string readFile(const fs::path& p) {
    // A file that cannot be opened gives an empty string, so a child that failed before creating
    // its output files looks like one that printed nothing; the status tells the two apart.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& text) {
    // Binary mode and truncation make the file hold exactly these bytes. The stream closes on
    // return, so a child started afterwards sees the complete text.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

struct RunResult {
    // Stays -1 when the fork fails or the child is ended by a signal, such as the one from the
    // alarm, and so matches none of the statuses that the tests expect.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs fieldwork with the arguments (and a TMPDIR when given); stdout and stderr are
// caught in files.
RunResult fieldwork(const std::vector<std::string>& args, const std::string& tmpdir = "") {
    TempDir io;
    const fs::path outFile = io.path() / "out", errFile = io.path() / "err";
    std::vector<std::string> argv{FW_FIELDWORK_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers aim into the strings of argv, so they are gathered only once argv is
    // complete; another insertion could move the strings and leave the pointers dangling.
    for (auto& a : argv) cargv.push_back(a.data());
    // execv finds the end of the argument list by this null pointer.
    cargv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and the buffered output that the child inherited from the
        // test program, which would otherwise run or be printed a second time. 127 differs from
        // the statuses 0, 1 and 2 that the tests look for.
        if (o < 0 || e < 0) _exit(127);
        // Set after the fork, so only the child's environment changes; an empty tmpdir leaves the
        // inherited value in place.
        if (!tmpdir.empty()) setenv("TMPDIR", tmpdir.c_str(), 1);
        alarm(120);  // a run that waits for ever fails instead of holding up the suite
        dup2(o, 1);
        dup2(e, 2);
        execv(cargv[0], cargv.data());
        // Reached only when execv failed, since a successful call does not return.
        _exit(127);
    }
    RunResult r;
    int st = 0;
    // The test of pid comes first because waitpid takes -1 to mean any child, which is what a
    // failed fork would pass. WEXITSTATUS has a meaning only after WIFEXITED holds.
    if (pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    // Read after the wait, when the output is complete, and before io goes out of scope and
    // removes the folder with both files.
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    return r;
}

const std::string kAssets = FW_TEST_DIR;  // holds scenes/scenes.yaml

bool endsWith(const std::string& s, const std::string& tail) {
    // The sizes are compared first because they are unsigned: with a tail longer than s the
    // subtraction would wrap round to a huge position and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Fieldwork, HelpAndBadCommandLines) {
    RunResult help = fieldwork({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--scenario FILE"), std::string::npos) << help.out;
    // Without arguments a player is told where the game in a window is.
    RunResult bare = fieldwork({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_NE(bare.err.find("fieldwork-window"), std::string::npos) << bare.err;
    EXPECT_NE(bare.err.find("make play"), std::string::npos) << bare.err;

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The number cases cover text, trailing letters, a minus sign, a zero where a size is needed,
    // values too large and a double sign. In "--data-dir --headless" the next option must not be
    // swallowed as the value, and "--frames=1 --frames 2" counts as a repeat although the two
    // forms differ.
    const Case cases[] = {
        {{"--frames", "abc"}, "--frames: \"abc\" is not a number of frames (a whole number"},
        {{"--frames=12x"}, "--frames: \"12x\" is not a number of frames"},
        {{"--frames", "-1"}, "--frames: \"-1\" is not a number of frames"},
        {{"--memory-mb", "0"}, "--memory-mb: \"0\" is not a memory size in megabytes"},
        {{"--memory-mb=99999999999"}, "--memory-mb: \"99999999999\" is not a memory size"},
        {{"--seed", "99999999999999999999999"}, "--seed: \"99999999999999999999999\" is not"},
        {{"--runs", "+-3"}, "--runs: \"+-3\" is not a number of runs"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"--frames=1", "--frames", "2"}, "--frames is given twice"},
        {{"--headless", "--fail=no"}, "--fail takes no value, not \"no\""},
        {{"extra"}, "unexpected argument extra"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"--scenario", "x.scn", "--frames", "3"}, "--frames cannot be combined with --scenario"},
        {{"--show-saves", "--scenario", "x.scn"}, "--show-saves cannot be combined"},
        {{"--headless", "--record-audio", "x.wav"}, "--record-audio goes with --scenario"},
        {{"--headless", "--autoplay", "all", "--record-audio", "x.wav"},
         "--record-audio with --autoplay records one level, not \"all\""},
    };
    for (const Case& c : cases) {
        RunResult r = fieldwork(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        // The message is searched for as a fragment, so text around it may change without breaking
        // the case.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Fieldwork, ShowSavesListsTheFolder) {
    TempDir data;
    RunResult none = fieldwork({"--show-saves", "--data-dir", (data.path() / "new").string()});
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("No saved values in"), std::string::npos) << none.out;
    EXPECT_FALSE(fs::exists(data.path() / "new"));  // looking creates nothing
    {
        // The inner block destroys prefs before the child starts, so the child does not meet a
        // store that this process still holds open.
        SavedPrefs prefs;
        prefs.open(data.path());
        prefs.setInt("Vehicle0", 1);
        prefs.setFloat("VolumeValue", 0.5f);
        prefs.setInt("TotalCash", 2500);
        prefs.setFloat("Whole", 2.0f);
    }
    RunResult r = fieldwork({"--show-saves", "--data-dir", data.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing the whole output fixes order and number format as well: the keys were set with
    // Vehicle0 first but are listed by name, and the float 2.0 keeps its decimal so that it cannot
    // be taken for an integer.
    EXPECT_EQ(r.out,
              "Saved values in " + data.path().string() +
                  " (4 values):\nTotalCash = 2500\nVehicle0 = 1\nVolumeValue = 0.5\nWhole = 2.0\n");

    // The ghost runs follow the values, by mode and level.
    {
        SavedPrefs prefs;
        prefs.open(data.path());
        // The wheat run is stored first and must still be listed after the farming run.
        prefs.setGhost({"wheat", 0, 3, 7.25, std::string(40, 'x')});
        prefs.setGhost({"farming", 9, 0, 61.0, std::string(1234, 'y')});
    }
    RunResult g = fieldwork({"--show-saves", "--data-dir", data.path().string()});
    EXPECT_EQ(g.status, 0) << g.err;
    const std::string ghosts =
        "Ghost runs (2):\nfarming level 9: vehicle 0, time 61.0 s, 1234 bytes\n"
        "wheat level 0: vehicle 3, time 7.25 s, 40 bytes\n";
    // Without this stop, output shorter than the expected tail would make the unsigned difference
    // wrap round and substr throw.
    ASSERT_GE(g.out.size(), ghosts.size());
    EXPECT_EQ(g.out.substr(g.out.size() - ghosts.size()), ghosts) << g.out;
}

// Looking at the saves repairs nothing: a damaged store is reported and left for the next
// start of the game, which sets it aside and restores the backup.
TEST(Fieldwork, ShowSavesLeavesADamagedStoreAsItIs) {
    TempDir data;
    // Two sessions, saving 100 and then 101, give the folder some history before its main file is
    // overwritten.
    for (int session = 0; session < 2; ++session) {
        SavedPrefs prefs;
        prefs.open(data.path());
        prefs.setInt("TotalCash", 100 + session);
    }
    writeFile(data.path() / "saves.db", "TotalCash = 5000\n");
    // Lists each entry as name and size, so a file that was added, removed, renamed or resized
    // shows up as a difference. The list is sorted because directory_iterator promises no order.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data.path()))
            names.push_back(entry.path().filename().string() + " " +
                            std::to_string(entry.file_size()));
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    RunResult r = fieldwork({"--show-saves", "--data-dir", data.path().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
    EXPECT_EQ(listing(), before);
    // The listing would miss a change that keeps the size, so the damaged file itself is compared
    // byte by byte.
    EXPECT_EQ(readFile(data.path() / "saves.db"), "TotalCash = 5000\n");
}

// Only a regular file of a sensible size is read: a FIFO would wait for a writer for ever,
// /dev/zero never ends, and a folder is no file at all.
TEST(Fieldwork, ScenarioAndReplayFilesThatCannotBeRead) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder");
    for (const char* big : {"big.scn", "big.fwr"}) {
        writeFile(dir.path() / big, "");
        // 65 << 20 is 68,157,440 bytes, or 65 MiB: just over the 64 MiB allowed for a replay and
        // far over the 4 MiB allowed for a scenario.
        fs::resize_file(dir.path() / big, 65 << 20);  // sparse: above both caps
    }
    struct Case {
        std::string path;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"/nonexistent/x", "there is no such file"},
        {(dir.path() / "folder").string(), "it is a folder, not a file"},
        {(dir.path() / "fifo").string(), "it is a FIFO (named pipe), not a file"},
        {"/dev/zero", "it is a character device, not a file"},
    };
    for (const Case& c : cases) {
        // Adds the path to every failure message in this round, since the same checks run for each
        // kind of file.
        SCOPED_TRACE(c.path);
        RunResult s = fieldwork({"--scenario", c.path, "--asset-dir", kAssets});
        EXPECT_EQ(s.status, 2);
        // A scenario reports the unreadable file on stdout, next to its summary line, whereas a
        // replay reports it on stderr.
        EXPECT_NE(s.out.find(c.path + ": cannot read the scenario file: " + c.says),
                  std::string::npos)
            << s.out;
        EXPECT_TRUE(endsWith(s.out, "0 passed, 0 failed\n")) << s.out;
        RunResult r = fieldwork({"--headless", "--replay", c.path, "--asset-dir", kAssets});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("cannot read the replay " + c.path + ": " + c.says), std::string::npos)
            << r.err;
    }
    RunResult s = fieldwork({"--scenario", (dir.path() / "big.scn").string()});
    EXPECT_NE(s.out.find("more than a scenario file may be (4 MiB)"), std::string::npos) << s.out;
    RunResult r = fieldwork({"--headless", "--replay", (dir.path() / "big.fwr").string()});
    EXPECT_NE(r.err.find("more than a replay may be (64 MiB)"), std::string::npos) << r.err;
}

TEST(Fieldwork, ARecordingThatCannotBeWrittenStopsTheScenarioNamingTheFile) {
    TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes the script to
    // disk before the child reads it.
    std::ofstream(dir.path() / "s.scn") << "start\n";
    RunResult r = fieldwork({"--scenario", (dir.path() / "s.scn").string(), "--asset-dir", kAssets,
                             "--record-audio", "/nonexistent/dir/x.wav"});
    // The script itself is a plain start, so status 2 comes from the recording's path, whose
    // folder does not exist.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("/nonexistent/dir/x.wav: cannot be written"), std::string::npos) << r.out;
}

// Scenarios against the test scene list: the three exit statuses and their output.
TEST(Fieldwork, ScenarioStatuses) {
    struct Case {
        const char* script;
        int status;
        std::vector<std::string> fragments;
        const char* last;
    };
    // The summary counts only expect lines. The first script has seven before the scene change and
    // three after it, hence 10 passed. A failed check gives status 1 and lets the next line run,
    // while a line that cannot run gives status 2 and is not counted as a failure.
    const Case cases[] = {
        {"start\n"
         "expect scene First\n"
         "expect text TextLabel \"Hello field\"\n"
         "expect farclip Camera 250\n"
         "expect interactable Button false\n"
         "expect fill Image 0.25\n"
         "expect enabled Animator animator true\n"
         "expect enabled Animator collider true\n"
         "scene second\n"
         "expect scene Second\n"
         "expect text TextLabel \"Second\"\n"
         "expect farclip Camera 70\n",
         0,
         {},
         "10 passed, 0 failed\n"},
        {"start\nexpect text TextLabel \"Bye\"  # wrong on purpose\nexpect farclip Camera 250\n",
         1,
         {"s.scn:2: expect text TextLabel \"Bye\": expected \"Bye\", found \"Hello field\"\n"},
         "1 passed, 1 failed\n"},
        {"start\nscene Broken\nexpect scene First\n",
         2,
         {"s.scn:2: cannot run:", "broken.yaml"},
         "0 passed, 0 failed\n"},
        {"start\nspawn p Coin\nscene Second\nexpect exists $p false\npress $p\n",
         2,
         {"s.scn:5: cannot run: $p: $p refers into a scene that has since been unloaded"},
         "1 passed, 0 failed\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.path() / "s.scn", c.script);
        RunResult r = fieldwork(
            {"--headless", "--scenario", (dir.path() / "s.scn").string(), "--asset-dir", kAssets});
        // Messages name the file as it was given.
        std::string out = r.out;
        // Cuts the folder and its slash out wherever they occur, so that a message beginning with
        // the full script path begins with "s.scn:2:" instead, whatever random name the folder
        // got. The loop ends when no occurrence is left.
        for (std::size_t at; (at = out.find(dir.path().string() + "/")) != std::string::npos;)
            out.erase(at, dir.path().string().size() + 1);
        EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.out << r.err;
        for (const auto& f : c.fragments) EXPECT_NE(out.find(f), std::string::npos) << out;
        EXPECT_TRUE(endsWith(out, c.last)) << out;
    }
}

// A selector that names nothing stops the run there: a value written after it is never saved.
TEST(Fieldwork, NothingRunsAfterTheLineThatCannotRun) {
    TempDir dir;
    // The bad selector stands between two writes, so the store afterwards shows exactly how far
    // the run came.
    writeFile(
        dir.path() / "s.scn",
        "start\nset pref int Before 1\nexpect text Camera.Title \"x\"\nset pref int After 1\n");
    RunResult r = fieldwork({"--scenario", (dir.path() / "s.scn").string(), "--asset-dir", kAssets,
                             "--data-dir", (dir.path() / "data").string()});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.out.find("s.scn:3: cannot run: Camera.Title: Camera has no field Title"),
              std::string::npos)
        << r.out;
    // A second process reads the folder, which proves that Before reached the disk and was not
    // merely held in the first run's memory.
    RunResult saves = fieldwork({"--show-saves", "--data-dir", (dir.path() / "data").string()});
    EXPECT_NE(saves.out.find("Before = 1\n"), std::string::npos) << saves.out;
    EXPECT_EQ(saves.out.find("After"), std::string::npos) << saves.out;
}

// Without --data-dir every run starts from an empty store of its own, gone afterwards.
TEST(Fieldwork, ScenarioWithoutDataDirUsesAFreshTemporaryFolder) {
    // The script lives in a folder of its own because tmp must be completely empty after each run.
    TempDir dir, tmp;
    writeFile(dir.path() / "s.scn",
              "expect pref int Coins 0\nset pref int Coins 7\nexpect pref int Coins 7\n");
    // If the first round left its store behind for the second to find, the script's opening check
    // would read 7 instead of 0.
    for (int i = 0; i < 2; ++i) {
        RunResult r =
            fieldwork({"--scenario", (dir.path() / "s.scn").string(), "--asset-dir", kAssets},
                      tmp.path().string());
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "the temporary folder was left behind";
    }
}

// A run killed before it could clean up leaves its folder; the next run removes it, and
// only the folders of runs that are gone.
TEST(Fieldwork, LeftoversOfKilledScenarioRunsAreRemovedByTheNextRun) {
    TempDir dir, tmp;
    writeFile(dir.path() / "long.scn", "wait 36000\n");
    writeFile(dir.path() / "short.scn", "expect pref int Coins 0\n");
    // Built before the fork, so the child only has to pass on pointers to strings that already
    // exist.
    const std::string exe = FW_FIELDWORK_EXE, scn = (dir.path() / "long.scn").string();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", tmp.path().c_str(), 1);
        int null = open("/dev/null", O_WRONLY);
        // Discards the child's stdout, which nobody reads in this test.
        dup2(null, 1);
        execl(exe.c_str(), exe.c_str(), "--scenario", scn.c_str(), "--asset-dir", kAssets.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    bool made = false;
    // Waits up to 1000 times 10 ms, about ten seconds, for the run to create its folder. Killing
    // it earlier would leave nothing for the next run to clean up.
    for (int i = 0; i < 1000 && !made; ++i) {
        made = !fs::is_empty(tmp.path());
        if (!made) usleep(10000);
    }
    // SIGKILL cannot be caught, so the run gets no chance to remove its own folder.
    kill(pid, SIGKILL);
    int st = 0;
    // Until it is waited for, a killed child stays in the process table and its pid still looks
    // alive. Waiting before the assertion below also means that a failure there leaves no child
    // behind.
    waitpid(pid, &st, 0);
    ASSERT_TRUE(made) << "the run made no folder";
    ASSERT_FALSE(fs::is_empty(tmp.path()));
    // A live run's folder (this test's own pid) must survive.
    const fs::path live = tmp.path() / ("fieldwork-scenario-" + std::to_string(getpid()) + "-live");
    fs::create_directory(live);

    RunResult r =
        fieldwork({"--scenario", (dir.path() / "short.scn").string(), "--asset-dir", kAssets},
                  tmp.path().string());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(tmp.path())) left.push_back(e.path().filename().string());
    // Stops the test unless exactly one entry is left, since the next line reads left[0].
    ASSERT_EQ(left.size(), 1u) << "the killed run's folder was left behind";
    EXPECT_EQ(left[0], live.filename().string());
}

// The shipped main menu picks its device tier from the memory the device reports.
TEST(Fieldwork, MemoryOptionReachesTheGame) {
    TempDir dir;
    writeFile(dir.path() / "s.scn", "start\nexpect quality 0\n");
    RunResult low =
        fieldwork({"--scenario", (dir.path() / "s.scn").string(), "--memory-mb", "2049"});
    EXPECT_EQ(low.status, 0) << low.out << low.err;
    // The same script runs with the default memory and is meant to fail: its message reveals which
    // tier was chosen, and so shows that the option made the difference in the first run.
    RunResult normal = fieldwork({"--scenario", (dir.path() / "s.scn").string()});
    EXPECT_EQ(normal.status, 1) << normal.out;  // 4096 MB by default: tier 1
    EXPECT_NE(normal.out.find("expected 0, found 1"), std::string::npos) << normal.out;
}

TEST(Fieldwork, DamagedSaveIsReportedOnStderr) {
    TempDir dir;
    fs::create_directories(dir.path() / "data");
    // 4096 identical bytes stand in for the store. The run must still end with status 0 and read
    // TotalCash as 0, with the damage mentioned on stderr only.
    writeFile(dir.path() / "data" / "saves.db", std::string(4096, 'x'));
    writeFile(dir.path() / "s.scn", "expect pref int TotalCash 0\n");
    RunResult r = fieldwork({"--scenario", (dir.path() / "s.scn").string(), "--asset-dir", kAssets,
                             "--data-dir", (dir.path() / "data").string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
}

TEST(Fieldwork, HeadlessFramesPrintEachScene) {
    TempDir data;
    RunResult r = fieldwork({"--headless", "--frames", "3", "--asset-dir", kAssets, "--data-dir",
                             data.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The scene is printed when it first appears and not for each frame: three frames give one
    // scene line, at frame 0, and the closing count.
    EXPECT_EQ(r.out, "frame 0: scene \"First\" (first.yaml)\nran 3 frames\n");
}

}  // namespace
}  // namespace fw
