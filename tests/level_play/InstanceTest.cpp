// SPDX-License-Identifier: GPL-3.0-or-later
// The published level manager never outlives its scene.
#include <gtest/gtest.h>

#include "play/Gameplay.hpp"
#include "support/GameFixture.hpp"

namespace {

// Loads three scenes in turn and asks for the running manager of the mode just left, which must be
// null once the next scene is in.
class InstanceTest : public fw::test::GameFixture {};

TEST_F(InstanceTest, LeavingAGameplaySceneClearsItsInstance) {
    loadScene("Gameplay");
    ASSERT_NE(Gameplay::running(modes::farming), nullptr);
    // Not null is not enough: the manager must belong to the current scene.
    EXPECT_EQ(Gameplay::running(modes::farming)->object()->scene(), fw::engine().scene());
    loadScene("Gameplay_Wheat");
    EXPECT_EQ(Gameplay::running(modes::farming), nullptr);
    ASSERT_NE(Gameplay::running(modes::wheat), nullptr);
    loadScene("Mainmenu");
    EXPECT_EQ(Gameplay::running(modes::wheat), nullptr);
}

}  // namespace
