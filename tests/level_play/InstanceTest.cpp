// The published level manager never outlives its scene.
#include <gtest/gtest.h>

#include "play/Gameplay1.hpp"
#include "play/Gameplay2.hpp"
#include "support/GameFixture.hpp"

namespace {

class InstanceTest : public fw::test::GameFixture {};

// Each load goes to a scene without the previous manager's type, so a null Instance comes from the
// old scene going away, not from a new manager writing over the pointer.
TEST_F(InstanceTest, LeavingAGameplaySceneClearsItsInstance) {
    loadScene("Gameplay");
    ASSERT_NE(Gameplay1::Instance, nullptr);
    EXPECT_EQ(Gameplay1::Instance->object()->scene(), fw::engine().scene());
    loadScene("Gameplay_Wheat");
    EXPECT_EQ(Gameplay1::Instance, nullptr);
    ASSERT_NE(Gameplay2::Instance, nullptr);
    loadScene("Mainmenu");
    EXPECT_EQ(Gameplay2::Instance, nullptr);
}

}  // namespace
