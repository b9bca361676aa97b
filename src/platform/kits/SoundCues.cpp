// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/SoundCues.hpp"

#include <cstddef>

#include "platform/core/Process.hpp"

namespace fw {

namespace {
// More than a frame's worth of knocks: what nobody takes does not pile up.
constexpr std::size_t kKept = 16;

std::vector<SoundCue>& cues() {
    static std::vector<SoundCue> c;
    static bool registered = [] {
        onProcessReset([] { c.clear(); });
        return true;
    }();
    (void)registered;
    return c;
}
}  // namespace

void cueSound(SoundCue cue) {
    std::vector<SoundCue>& c = cues();
    if (c.size() == kKept) c.erase(c.begin());
    c.push_back(std::move(cue));
}

std::vector<SoundCue> takeSoundCues() {
    std::vector<SoundCue> out;
    out.swap(cues());
    return out;
}

}  // namespace fw
