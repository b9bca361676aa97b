// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh game for each test: every process-wide value at its start, an empty saved
// store in memory, the shipped scene list, the platform systems.
#include <gtest/gtest.h>

#include "app/Boot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw::test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        BootOptions o;
        o.inMemoryStore = true;
        o.memoryMB = 4096;
        bootGame(o);
    }
    void TearDown() override { resetProcess(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(1.0 / 60.0);
    }
    // Steps 1/60 s frames until the real seconds have passed.
    static void waitSeconds(double s) {
        int n = static_cast<int>(s * 60.0 + 0.5);
        frames(n);
    }
    // Loads a scene by name as a script would and runs its first frame.
    static void loadScene(const std::string& name) {
        engine().requestLoad(name);
        engine().frame(1.0 / 60.0);  // the load takes effect at the end of this frame
        engine().frame(1.0 / 60.0);  // the new scene's first frame: its start-up steps
    }
};

}  // namespace fw::test
