// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mixer that an audio device pulls from. The game's audio sources live on the main
// thread; once a frame the main thread hands the mixer a snapshot of them (submit) and
// reads back how far each has played (positions). The device's thread only ever calls
// mix(), which touches nothing but the mixer's own state, under its lock.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/Clip.hpp"

namespace fw::audio {

// One audio source as the main thread saw it this frame.
struct SourceState {
    std::uintptr_t key = 0;  // identifies the source between frames; never dereferenced
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;  // playback rate, 1 = as made
    float pan = 0.0f;    // -1 left .. 1 right, at constant power; 0 the same in both
    bool loop = false;
    bool playing = false;  // started and not stopped (a paused source is playing too)
    bool paused = false;
    std::uint64_t playCount = 0;  // a change means play() started it again from the top
    double position = 0.0;        // seconds; where a voice new to the mixer starts
    // The interface's bus (clicks, panels): heard through a pause's mute and a master
    // pause, at the interface's own volume instead of the master volume.
    bool interface = false;
};

class Mixer {
  public:
    explicit Mixer(int outputRate, ClipBank clips);

    int outputRate() const { return outputRate_; }
    const ClipBank& clips() const { return clips_; }

    // Main thread: the sources to be heard from now on. A source missing from the list
    // falls silent (faded out over the next buffer, so it does not click) and is forgotten. The
    // master volume and pause are the world's; the interface's voices follow interfaceVolume alone.
    void submit(const std::vector<SourceState>& sources, float masterVolume, bool masterPause,
                float interfaceVolume = 1.0f);
    // Main thread: seconds played of each voice the mixer holds (a finished one-shot
    // reports its clip's length).
    std::vector<std::pair<std::uintptr_t, double>> positions() const;
    // The same into a list kept by the caller (no allocation once it is big enough).
    void positions(std::vector<std::pair<std::uintptr_t, double>>& out) const;

    // Device thread: fills interleaved stereo frames.
    void mix(float* stereo, int frames);

    // How many voices are sounding now (tests, diagnostics).
    int activeVoices() const;

  private:
    struct Voice {
        const Clip* clip = nullptr;
        double pos = 0.0;  // in clip samples
        float volume = 1.0f;
        float gain = 0.0f;  // what was applied at the end of the last mix, ramps to volume
        float pitch = 1.0f;
        float pan = 0.0f;
        float panApplied = 0.0f;  // at the end of the last mix, ramps to pan
        bool loop = false;
        bool paused = false;
        bool interface = false;
        bool finished = false;
        std::uint64_t playCount = 0;
        std::string clipName;
        bool seen = false;
        bool releasing = false;  // its source stopped or went: fading out over one buffer
    };
    int outputRate_;
    ClipBank clips_;
    mutable std::mutex mutex_;
    std::unordered_map<std::uintptr_t, Voice> voices_;
    float master_ = 1.0f;
    float masterGain_ = 1.0f;
    float interface_ = 1.0f;
    float interfaceGain_ = 1.0f;
    bool paused_ = false;
};

}  // namespace fw::audio
