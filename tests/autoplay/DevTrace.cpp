// temporary route-design helper (removed before hand-over)
#include <cstdlib>
#include <iostream>
#include <gtest/gtest.h>
#include "app/Autopilot.hpp"
#include "app/Boot.hpp"
#include "platform/core/Process.hpp"
// Plays the levels named in FWTRACE and prints each drive's trace and result, and skips itself
// when that variable is unset.
TEST(DevTrace, Run) {
    const char* t = std::getenv("FWTRACE");
    if (!t) GTEST_SKIP();
    fw::BootOptions o;
    o.inMemoryStore = true;
    o.memoryMB = 4096;
    if (const char* a = std::getenv("FWASSETS")) o.assetDir = a;
    fw::bootGame(o);
    auto targets = fw::parseAutoplayTarget(t);
    fw::AutoplayOptions opt;
    opt.trace = &std::cout;
    opt.traceEvery = std::getenv("FWEVERY") ? std::atof(std::getenv("FWEVERY")) : 1.0;
    opt.fail = std::getenv("FWFAIL") != nullptr;
    opt.timeLimit = 400;
    // The sim figure is game seconds per wall second with loading taken off: 300 game seconds in
    // 12 wall seconds, 2 of them loading, print x30.
    for (auto& [m, l] : targets) { auto r = fw::autoplay(m, l, opt); fw::printResult(std::cout, r); std::cout << "  wall " << r.wallSeconds << " load " << r.loadWallSeconds << " sim x" << r.gameSeconds / (r.wallSeconds - r.loadWallSeconds) << "\n"; }
    fw::resetProcess();
}
