// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Process-wide state: the values that outlive scene loads by design. They are kept in
// one place, and resetProcess() puts every one of them (and the statics that scripts
// and kits register) back to its value at process start, so each test begins fresh.
#include <functional>
#include <string>
#include <vector>

namespace fw {

struct ProcessState {
    float masterVolume = 1.0f;
    bool masterPause = false;
    int qualityLevel = 2;
    bool screenNeverSleeps = false;
    int memoryOverrideMB = -1;  // < 0: read the machine
    bool quitRequested = false;
    std::vector<std::string> log;
    std::vector<std::string> openedLinks;
    bool reallyOpenLinks = false;  // the window turns this on; headless only records
    // How a really opened link is opened when not by the desktop's handler (a browser's
    // window driver opens a new tab); false when it could not be.
    std::function<bool(const std::string&)> linkOpener;
};

ProcessState& process();

void setMasterVolume(float v);
float masterVolume();
void setMasterPause(bool paused);
void setQualityLevel(int level, bool applyExpensiveChanges);
int qualityLevel();
void setScreenNeverSleeps();
// The system memory size in megabytes: the override when one is set, else the machine's.
int systemMemoryMB();
int machineMemoryMB();
void debugLog(const std::string& line);
void quitApplication();
// Opens an outside link with the desktop's handler. Only http and https links are
// opened, and without a shell; anything else is refused with a log line. Returns
// whether the link was accepted and (when links really open) its opener started; the
// opener inherits no descriptor but stdout and stderr, and is reaped when it ends.
bool openURL(const std::string& url);

// Registers a function that puts some process-wide value back to its start value.
void onProcessReset(std::function<void()> reset);
void resetProcess();

}  // namespace fw
