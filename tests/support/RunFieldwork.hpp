// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the fieldwork program of this build (FW_FIELDWORK_EXE) with a command line, for the
// tests of its commands.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace fw::test {

// Runs `fieldwork ARGS`; its stdout and stderr, together, are added to *output. Returns its
// exit status, -1 when it did not exit.
inline int runFieldwork(const std::string& args, std::string* output) {
    const std::string cmd = std::string(FW_FIELDWORK_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) *output += buf;
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fw::test
