// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound clips: mono float samples, read from the sound files at start-up (SoundFiles.hpp)
// or made by the synthesiser; audio sources name them by their clip text ("music0",
// "coin", "engine" ...).
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw::audio {

struct Clip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;  // mono, -1..1
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

class ClipBank {
  public:
    void add(Clip clip);
    const Clip* find(const std::string& name) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, std::shared_ptr<const Clip>> clips_;
};

// The synthesised stand-ins: three music tracks "music0", "music1" and "music2", the coin
// pickup "coin" and the looping engine hum "engine" (its pitch is the mixer's business).
// Deterministic: the same samples on every run.
ClipBank makeStandardClips(int sampleRate = 22050);

}  // namespace fw::audio
