// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/hud/FontFile.hpp"

#include <strings.h>

#include <filesystem>

#include "drivers/hud/UiRenderer.hpp"

#ifdef FW_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace fw::drivers {

// Asks Fontconfig, where the build has it, for a regular upright face and accepts the file only if
// the match carries the family's own name, ignoring case. Each other outcome, a failed
// configuration load included, ends in the caller's fallback, which is returned without a check
// that it exists.
std::string findFontFile(const std::string& family, const std::string& fallback) {
#ifdef FW_FONTCONFIG
    std::string found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return fallback;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // A match is always some font; only one of the family asked for is taken.
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        // Both pointers lead into memory the match owns, so the path is copied into `found` before
        // the match is destroyed.
        FcChar8* matchFamily = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            strcasecmp(reinterpret_cast<const char*>(matchFamily), family.c_str()) == 0)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    // The overload with an error code reports a failed lookup as false, where the other would
    // throw; a listed font whose file has gone gives the fallback.
    std::error_code ec;
    if (!found.empty() && std::filesystem::is_regular_file(found, ec)) return found;
#else
    (void)family;
#endif
    return fallback;
}

std::string interfaceFontFile() {
    return findFontFile("DejaVu Sans", kInterfaceFont);
}

}  // namespace fw::drivers
