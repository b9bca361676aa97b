// SPDX-License-Identifier: GPL-3.0-or-later
// The interface font is found where the system keeps it, and a family the system does not
// have (or a build without font configuration) gives the path the game ships with.
#include <gtest/gtest.h>

#include <filesystem>

#include "drivers/hud/FontFile.hpp"
#include "drivers/hud/UiRenderer.hpp"

namespace fw::drivers::test {
namespace {

TEST(FontFile, TheFamilyAskedForOrTheFallback) {
    const std::string fallback = "/nonexistent/fallback.ttf";
    EXPECT_EQ(findFontFile("No Such Family Fieldwork", fallback), fallback);
    EXPECT_EQ(findFontFile("", fallback), fallback);
#ifdef FW_FONTCONFIG
    for (const char* family : {"DejaVu Sans", "dejavu sans"}) {
        const std::string file = findFontFile(family, fallback);
        EXPECT_NE(file, fallback) << family;
        EXPECT_EQ(std::filesystem::path(file).filename(), "DejaVuSans.ttf") << file;
    }
#else
    EXPECT_EQ(findFontFile("DejaVu Sans", fallback), fallback);
#endif
    // Whatever the lookup says, the game's font opens.
    EXPECT_NO_THROW(Font{interfaceFontFile()});
}

}  // namespace
}  // namespace fw::drivers::test
