// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/window/AudioDevice.hpp"

#include <dlfcn.h>

#include <cstdarg>

namespace fw::drivers {

namespace {

// SDL loads ALSA's library itself when it tries that driver, and ALSA prints every
// failed step of finding a card to stderr ("ALSA lib ... cannot find card '0'"). A
// machine without a sound card is not an error for the game: its one line says so.
// Loading the same library first (SDL's later load gets the same copy) lets us give it
// a handler that keeps quiet; without the library there is nothing to quiet.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
#ifdef __EMSCRIPTEN__
    // A browser's sound is Web Audio; there is no ALSA to quiet.
#else
    static const bool done = [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set) set(&quietAlsaError);
        return set != nullptr;  // the library stays loaded: SDL uses it
    }();
    (void)done;
#endif
}

}  // namespace

AudioDevice::AudioDevice(audio::ClipBank clips, bool openDevice) {
    const int rate = 44100;
    // The mixer is made before the device can call it.
    mixer_ = std::make_unique<audio::Mixer>(rate, std::move(clips));
    if (!openDevice) {
        problem_ = "recording: no device opened";
        return;
    }
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    initialised_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        problem_ = std::string("no audio device: ") + SDL_GetError();
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<AudioDevice*>(self);
    d->mixer_->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace fw::drivers
