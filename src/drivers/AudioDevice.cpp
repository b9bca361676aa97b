/*
 * Opens SDL audio output and feeds it from a mixer; on failure it keeps the message and a working
 * mixer, so the game can run silent.
 */
#include "drivers/AudioDevice.hpp"

namespace fw::drivers {

AudioDevice::AudioDevice() {
    int rate = 44100;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = std::string("no audio: ") + SDL_GetError();
        mixer_ = std::make_unique<audio::Mixer>(rate, audio::makeStandardClips());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    // The mixer is made before the device can call it.
    mixer_ = std::make_unique<audio::Mixer>(rate, audio::makeStandardClips());
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        problem_ = std::string("no audio device: ") + SDL_GetError();
        return;
    }
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    // Closing stops the callback while mixer_ still exists.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<AudioDevice*>(self);
    // SDL counts bytes, the mixer stereo frames: 8192 bytes are 1024 frames.
    d->mixer_->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace fw::drivers
