// SPDX-License-Identifier: GPL-3.0-or-later
// A replay file: reading it gives a replay or a ReplayError that names the file. A replay
// read is whole (a frame time and a car input for each frame, events in frame order within
// its frames) and writes out to a file that reads back to the same replay.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "app/Replay.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(fw::fuzz::asText(data, size));
    fw::Replay r;
    try {
        r = fw::Replay::decode(bytes, "fuzz.fwr");
    } catch (const fw::ReplayError& e) {
        if (std::string(e.what()).find("fuzz.fwr") == std::string::npos) __builtin_trap();
        return 0;
    }
    if (r.ticks.size() != r.inputs.size()) __builtin_trap();
    std::uint32_t last = 0;
    for (const fw::ReplayEvent& e : r.events) {
        if (e.frame < last || e.frame >= r.inputs.size()) __builtin_trap();
        last = e.frame;
    }
    const std::string written = r.encode();
    const fw::Replay back = fw::Replay::decode(written, "fuzz.fwr");
    if (back.inputs != r.inputs || back.ticks != r.ticks || back.events != r.events ||
        back.encode() != written)
        __builtin_trap();
    return 0;
}
