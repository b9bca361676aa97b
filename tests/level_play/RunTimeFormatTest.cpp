// SPDX-License-Identifier: GPL-3.0-or-later
// How a run's time reads on the win panel, the level buttons and the HUD.
#include <gtest/gtest.h>

#include "services/RunClock.hpp"

TEST(RunTimeFormat, MinutesSecondsAndCutTenths) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "0:00.0"},
        {-2.0, "0:00.0"},
        {83.4, "1:23.4"},
        {static_cast<double>(83.4f), "1:23.4"},  // a saved float just under its decimal
        {9.99, "0:09.9"},                        // cut, not rounded up
        {59.96, "0:59.9"},
        {60.0, "1:00.0"},
        {600.05, "10:00.0"},
        {3725.5, "62:05.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::formatRunTime(c.seconds), c.text) << c.seconds;
}
