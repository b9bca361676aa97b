// SPDX-License-Identifier: GPL-3.0-or-later
// The sound file decoder: the input is one Ogg Vorbis file. A file that cannot be used is
// an error message; a clip that comes back empty, unnamed or with samples outside -1..1
// (or not finite) is a fault, as is anything that escapes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/SoundFiles.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = fw::audio::decodeVorbis(data, size, "fuzz", "fuzz.ogg", error);
    if (!clip) {
        if (error.rfind("fuzz.ogg: ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (clip->samples.empty() || clip->name != "fuzz" || clip->sampleRate < 8000) __builtin_trap();
    for (float s : clip->samples)
        if (!std::isfinite(s) || std::fabs(s) > 1.0f) __builtin_trap();
    return 0;
}
