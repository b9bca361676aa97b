// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a headless run plays (a scenario, an autopilot's level), mixed on the game's clock
// into a WAV file.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/Mixer.hpp"
#include "platform/audio/SoundFiles.hpp"
#include "platform/audio/WavRecorder.hpp"
#include "platform/core/Engine.hpp"
#include "services/GameSound.hpp"
#include "state/ChosenVolume.hpp"

namespace fw {

struct SoundTap {
    audio::Mixer mixer;
    GameSound sound{mixer, chosenVolume};
    audio::WavRecorder recorder;
    static audio::ClipBank clips(const std::filesystem::path& assetDir, std::ostream& warn) {
        std::vector<std::string> problems;
        audio::ClipBank bank = audio::loadGameClips(assetDir / "sounds", kRate, problems);
        for (const std::string& p : problems) warn << "fieldwork: sound: " << p << "\n";
        return bank;
    }
    SoundTap(const std::filesystem::path& assetDir, const std::filesystem::path& file,
             std::ostream& warn)
        : mixer(kRate, clips(assetDir, warn)), recorder(mixer, file) {}
    // After a frame of dt real seconds.
    void frame(double dt) {
        sound.frame(engine().scene(), dt);
        recorder.advance(dt);
    }
    static constexpr int kRate = 44100;
};

}  // namespace fw
