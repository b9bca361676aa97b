// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the mixer plays, written to a WAV file instead of (or beside) a sound device, so
// that a run can be listened to and measured. The frames are pulled on the game's own
// clock: each game frame mixes the samples its time covers, so a recording of the same
// run is the same file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/Mixer.hpp"

namespace fw::audio {

class WavRecorder {
  public:
    // Opens the file (16-bit stereo PCM at the mixer's rate); error() names it when that
    // failed, and nothing is then written.
    WavRecorder(Mixer& mixer, std::filesystem::path file);
    ~WavRecorder();
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Mixes and writes the samples of dt more seconds.
    void advance(double dt);
    // Writes the header's lengths; later advances write nothing. The destructor does it too.
    void finish();
    std::uint64_t framesWritten() const { return frames_; }

  private:
    Mixer& mixer_;
    std::filesystem::path file_;
    std::ofstream out_;
    std::string error_;
    double owed_ = 0.0;  // frames due but not yet mixed (the fraction of one)
    std::uint64_t frames_ = 0;
    std::vector<float> mix_;
    std::vector<std::int16_t> pcm_;
    bool finished_ = false;
};

// A recording read back: interleaved stereo in -1..1 (tests, tools).
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
};
// Reads the 16-bit PCM files WavRecorder writes; an error names the file.
bool readWav(const std::filesystem::path& file, WavData& out, std::string& error);

}  // namespace fw::audio
