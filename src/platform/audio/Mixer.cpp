// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace fw::audio {

// Keeps the clips by name and turns snapshots of the game's sources into stereo sound. submit()
// matches each playing source to a voice by its key and sets that voice's targets; mix() then
// advances the voices, ramps them towards those targets and adds them up. positions() reports back
// how far each has got. The voices are shared between the two threads, so each of these calls
// holds the mutex for its work on them.
void ClipBank::add(Clip clip) {
    std::string name = clip.name;
    // The name was copied out first because the clip is moved from here. Adding a name again
    // replaces the earlier clip.
    clips_[name] = std::make_shared<const Clip>(std::move(clip));
}

const Clip* ClipBank::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ClipBank::names() const {
    std::vector<std::string> out;
    for (auto& [n, c] : clips_) out.push_back(n);
    return out;
}

Mixer::Mixer(int outputRate, ClipBank clips) : outputRate_(outputRate), clips_(std::move(clips)) {}

void Mixer::submit(const std::vector<SourceState>& sources, float masterVolume, bool masterPause,
                   float interfaceVolume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(masterVolume, 0.0f, 1.0f);
    interface_ = std::clamp(interfaceVolume, 0.0f, 1.0f);
    paused_ = masterPause;
    // Whatever is still unmarked after the loop below has no playing source any more.
    for (auto& [k, v] : voices_) v.seen = false;
    for (const SourceState& s : sources) {
        if (!s.playing) continue;  // stopped: no voice, and the next play starts at the top
        auto [it, added] = voices_.try_emplace(s.key);
        Voice& v = it->second;
        // A changed clip starts over as a fresh voice with gain 0, so it fades in over its first
        // buffer.
        if (added || v.clipName != s.clip) {
            v = Voice{};
            v.clipName = s.clip;
            v.panApplied = std::clamp(s.pan, -1.0f, 1.0f);  // a new voice starts where it is
            v.clip = clips_.find(s.clip);
            v.playCount = s.playCount;
            if (v.clip) v.pos = std::max(0.0, s.position) * v.clip->sampleRate;
            // A start beyond the end: in a clip of 100 samples, sample 250 wraps to 50 when
            // looping, while a one-shot counts as finished at once.
            if (v.clip && v.pos >= static_cast<double>(v.clip->samples.size())) {
                v.pos = s.loop ? std::fmod(v.pos, static_cast<double>(v.clip->samples.size()))
                               : static_cast<double>(v.clip->samples.size());
                v.finished = !s.loop;
            }
        } else if (v.playCount != s.playCount) {
            v.playCount = s.playCount;  // started again
            v.pos = 0.0;
            v.finished = false;
            // The jump back to the first sample is hidden by ramping up from silence.
            v.gain = 0.0f;
        }
        v.volume = std::clamp(s.volume, 0.0f, 1.0f);
        // The lower bound keeps a voice moving forward, so a one-shot still reaches its end.
        v.pitch = std::clamp(s.pitch, 0.05f, 8.0f);
        v.pan = std::clamp(s.pan, -1.0f, 1.0f);
        v.loop = s.loop;
        v.paused = s.paused;
        v.interface = s.interface;
        v.seen = true;
        // A source that returns with the same clip and play count before its fade was mixed gets
        // its voice back at the gain it had.
        v.releasing = false;
    }
    // A voice whose source stopped or went is faded out over the next buffer rather than cut
    // (a step to silence is a click across the whole spectrum: a scene's music at a scene
    // change); one that cannot be heard now is dropped at once.
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (v.seen) {
            ++it;
        } else if (!v.clip || v.paused || v.finished || v.gain == 0.0f ||
                   (paused_ && !v.interface)) {
            it = voices_.erase(it);
        } else {
            // The next mix ramps the gain down to 0, and the submit after that finds it at 0 and
            // erases the voice.
            v.releasing = true;
            v.volume = 0.0f;
            ++it;
        }
    }
}

std::vector<std::pair<std::uintptr_t, double>> Mixer::positions() const {
    std::vector<std::pair<std::uintptr_t, double>> out;
    positions(out);
    return out;
}

void Mixer::positions(std::vector<std::pair<std::uintptr_t, double>>& out) const {
    std::lock_guard lock(mutex_);
    out.clear();
    out.reserve(voices_.size());
    for (auto& [k, v] : voices_)
        if (!v.releasing) out.emplace_back(k, v.clip ? v.pos / v.clip->sampleRate : 0.0);
}

int Mixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [k, v] : voices_)
        if (v.clip && !v.paused && !v.finished && !v.releasing) ++n;
    return n;
}

void Mixer::mix(float* stereo, int frames) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    if (frames <= 0) return;
    // Gains move to their targets over one buffer, so volume changes do not click.
    const float masterTarget = master_;
    const float inv = 1.0f / static_cast<float>(frames);
    for (auto& [k, v] : voices_) {
        if (!v.clip || v.paused || v.finished || v.clip->samples.empty()) continue;
        // A master pause holds every voice of the world where it is.
        if (paused_ && !v.interface) continue;
        // World voices and interface voices take their start and end levels from different buses;
        // each is multiplied into the voice's own ramp below.
        const float busFrom = v.interface ? interfaceGain_ : masterGain_;
        const float busTo = v.interface ? interface_ : masterTarget;
        const auto& smp = v.clip->samples;
        const double len = static_cast<double>(smp.size());
        // Clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output advances
        // by 0.5.
        const double step = v.pitch * v.clip->sampleRate / static_cast<double>(outputRate_);
        const float g0 = v.gain * busFrom;
        const float g1 = v.volume * busTo;
        // The squares of the two sides add up to 2 at any pan: the centre gives 1 and 1, full
        // right 0 and about 1.41.
        const float l0 = std::sqrt(1.0f - v.panApplied), r0 = std::sqrt(1.0f + v.panApplied);
        const float l1 = std::sqrt(1.0f - v.pan), r1 = std::sqrt(1.0f + v.pan);
        for (int i = 0; i < frames; ++i) {
            std::size_t i0 = static_cast<std::size_t>(v.pos);
            std::size_t i1 = i0 + 1;
            // The last sample blends into the first when looping, and into itself otherwise.
            if (i1 >= smp.size()) i1 = v.loop ? 0 : i0;
            float t = static_cast<float>(v.pos - static_cast<double>(i0));
            float s = smp[i0] + (smp[i1] - smp[i0]) * t;
            const float at = static_cast<float>(i) * inv;
            const float g = g0 + (g1 - g0) * at;
            stereo[2 * i] += s * g * (l0 + (l1 - l0) * at);
            stereo[2 * i + 1] += s * g * (r0 + (r1 - r0) * at);
            v.pos += step;
            if (v.pos >= len) {
                if (v.loop) {
                    // A remainder rather than one subtraction, because a step can be longer than a
                    // very short clip.
                    v.pos = std::fmod(v.pos, len);
                } else {
                    v.pos = len;
                    v.finished = true;
                    break;
                }
            }
        }
        // The ramp ends one frame short of its target, and the next buffer starts exactly on it.
        // Voices skipped above keep their old gain and resume from there.
        v.gain = v.volume;
        v.panApplied = v.pan;
    }
    // Held during a master pause, when no world voice was mixed, so the first buffer afterwards
    // ramps from the level last used.
    if (!paused_) masterGain_ = masterTarget;
    interfaceGain_ = interface_;
    // Several loud voices at once: a soft knee instead of a hard clip.
    for (int i = 0; i < 2 * frames; ++i) {
        float x = stereo[i];
        float a = std::fabs(x);
        // Up to 0.8 the sample is untouched; beyond it the curve bends towards 1 without passing
        // it: 1.0 becomes about 0.95.
        if (a > 0.8f) stereo[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
    }
}

}  // namespace fw::audio
