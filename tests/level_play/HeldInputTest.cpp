// SPDX-License-Identifier: GPL-3.0-or-later
// What the player still holds when a panel takes the screen: the pause advert comes up
// over a level with the throttle held, and the vehicle stays where it was.
#include <glm/glm.hpp>

#include "PlayWorld.hpp"

using namespace playtest;

namespace {

class HeldInput : public PlayFixture {};

TEST_F(HeldInput, AThrottleHeldBehindThePauseAdvertDrivesNowhere) {
    struct Case {
        const char* what;
        bool paused;
        float least, most;  // metres driven in 1.5 s from a standstill
    };
    for (const Case& c : {Case{"driving on", false, 2.0f, 100.0f},
                          Case{"the pause advert up", true, 0.0f, 0.05f}}) {
        SCOPED_TRACE(c.what);
        fw::resetProcess();
        SetUp();
        View v = open(Mode::Farming, 3);  // no cut-in: the vehicle is the player's at once
        untilSetUp(v);
        frames(2);
        const glm::vec3 from = v.spawned()->worldPosition();
        if (c.paused) v.pause();
        // The window reads the held key again before every frame.
        for (int i = 0; i < 90; ++i) {
            fw::engine().input.keyThrottle = 1.0f;
            frames(1);
        }
        if (c.paused) {
            ASSERT_TRUE(v.advertPanel()->activeSelf()) << "still the advert";
        }
        const glm::vec3 to = v.spawned()->worldPosition();
        const float driven = glm::length(glm::vec2(to.x - from.x, to.z - from.z));
        EXPECT_GE(driven, c.least);
        EXPECT_LE(driven, c.most);
        fw::engine().input = fw::Input{};
    }
}

}  // namespace
