// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SDL audio device, pulling from the platform mixer. Without a sound card the device
// does not open and the game goes on silent.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/audio/Mixer.hpp"

namespace fw::drivers {

class AudioDevice {
  public:
    // Opens the device to play the clips; never throws for a missing device. With
    // openDevice false only the mixer is made (a recording pulls it on the game's clock).
    AudioDevice(audio::ClipBank clips, bool openDevice);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool open() const { return device_ != 0; }
    const std::string& problem() const { return problem_; }
    audio::Mixer& mixer() { return *mixer_; }

  private:
    static void callback(void* self, Uint8* stream, int len);
    std::unique_ptr<audio::Mixer> mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    std::string problem_;
};

}  // namespace fw::drivers
