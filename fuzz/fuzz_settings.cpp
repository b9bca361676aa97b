// SPDX-License-Identifier: GPL-3.0-or-later
// settings.ini as the window reads it. Whatever the file holds, the reader gives options
// within their ranges and warnings without raw control bytes; the options it gives, once
// written, read back the same with no warning.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.hpp"
#include "drivers/window/Options.hpp"

namespace {
bool printableOnly(const std::string& s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fw::drivers;
    const auto& dir = fw::fuzz::freshScratch();
    const auto file = dir / "settings.ini";
    fw::fuzz::writeFile(file, fw::fuzz::asText(data, size));
    WindowOptions o;
    for (const std::string& w : readSettingsFile(file, o))
        if (!printableOnly(w, file.string().size())) __builtin_trap();
    if (o.width < 320 || o.width > 16384 || o.height < 240 || o.height > 16384) __builtin_trap();

    const auto again = dir / "again.ini";
    if (!writeSettingsFile(again, o)) return 0;
    WindowOptions back;
    if (!readSettingsFile(again, back).empty()) __builtin_trap();
    if (back.width != o.width || back.height != o.height || back.fullscreen != o.fullscreen ||
        back.vsync != o.vsync || back.adverts != o.adverts || back.game.keys != o.game.keys ||
        back.game.pads != o.game.pads)
        __builtin_trap();
    return 0;
}
