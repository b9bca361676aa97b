// Process-wide state: links, reset.
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "support/GameFixture.hpp"

using namespace fw;

namespace {

class ProcessTest : public fw::test::GameFixture {};

TEST_F(ProcessTest, OnlyHttpAndHttpsLinksOpen) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/farm", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/$(id);x", true},  // handed over as one argument, never a shell
        {"https:///nohost", false},
        {"", false},
    };
    for (const auto& c : cases) {
        process().log.clear();
        EXPECT_EQ(openURL(c.url), c.opens) << c.url;
        EXPECT_EQ(process().log.empty(), c.opens) << c.url;
    }
}

TEST_F(ProcessTest, ResetPutsProcessValuesBack) {
    setTimeScale(0.0f);
    setMasterVolume(0.3f);
    process().memoryOverrideMB = 100;
    engine().frame();
    resetProcess();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(masterVolume(), 1.0f);
    EXPECT_EQ(engine().clock.frameCount, 0u);
    EXPECT_NE(systemMemoryMB(), 100);
}

}  // namespace
