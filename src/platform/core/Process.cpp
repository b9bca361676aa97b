// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Process.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Notices.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fw {

ProcessState& process() {
    static ProcessState p;
    return p;
}

void setMasterVolume(float v) {
    process().masterVolume = std::clamp(v, 0.0f, 1.0f);
}
float masterVolume() {
    return process().masterVolume;
}
void setMasterPause(bool paused) {
    process().masterPause = paused;
}
void setQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    process().qualityLevel = std::clamp(level, 0, 2);
}
int qualityLevel() {
    return process().qualityLevel;
}
void setScreenNeverSleeps() {
    process().screenNeverSleeps = true;
}

// Reads a key and a number per line until MemTotal: turns up, so 16384000 kB gives 16000. If the
// file cannot be read, or an earlier line does not fit that pattern, the loop ends and 4096 is
// returned.
int machineMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    while (in >> key >> kb) {
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
        in.ignore(256, '\n');
    }
    return 4096;
}

int systemMemoryMB() {
    // Zero counts as an override; only a negative value asks the machine.
    int o = process().memoryOverrideMB;
    return o >= 0 ? o : machineMemoryMB();
}

void debugLog(const std::string& line) {
    process().log.push_back(line);
}
void quitApplication() {
    process().quitRequested = true;
}

namespace {
bool safeLink(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    std::size_t hostStart = url.find("//") + 2;
    if (hostStart >= url.size() || url[hostStart] == '/') return false;  // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // spaces and control characters
    return true;
}

const char* const kLinkNotice = "Could not open the link";

#ifdef __EMSCRIPTEN__
// A browser starts no programs; its window driver sets the link opener.
bool spawnOpener(const std::string&) {
    return false;
}
#else
// The desktop's opener, started directly: the link is one argument, no shell. It gets
// nothing of ours but the terminal's output: no stdin, and every other descriptor (a
// scenario file, a pipe, the save store) closed in the child. A thread of its own waits
// for it, so it never lingers as a zombie.
bool spawnOpener(const std::string& url) {
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    bool ready = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                 posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    pid_t pid = 0;
    int rc = ready ? posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ) : -1;
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        debugLog("Could not start xdg-open for " + url +
                 (rc > 0 ? std::string(": ") + std::strerror(rc) : std::string()));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
#endif
}  // namespace

bool openURL(const std::string& url) {
    if (!safeLink(url)) {
        debugLog("Refused to open link (only http and https links open): " + url);
        notices().post(kLinkNotice, 3.0);
        return false;
    }
    process().openedLinks.push_back(url);
    const auto& opener = process().linkOpener;
    if (process().reallyOpenLinks && !(opener ? opener(url) : spawnOpener(url))) {
        notices().tell(kLinkNotice, 3.0);
        return false;
    }
    return true;
}

namespace {
std::vector<std::function<void()>>& resets() {
    // Built on first use, so registering from another file's static initialiser is possible.
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void onProcessReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void resetProcess() {
    // The engine goes first, so anything its reset writes to the state is wiped by the next line.
    // The registered functions stay in the list and run again at the next reset.
    engine().reset();
    process() = ProcessState{};
    for (auto& r : resets()) r();
}

}  // namespace fw
