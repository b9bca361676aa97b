#pragma once
// The game's sound, once a frame, the same in the window and in a headless run: the
// player's engine follows its car (EngineSound), and the scene's audio sources with it
// are handed to the mixer (SceneAudio).
#include "platform/audio/EngineSound.hpp"
#include "platform/audio/SceneAudio.hpp"
#include "platform/kits/PlayerCar.hpp"

namespace fw {

class GameSound {
  public:
    explicit GameSound(audio::Mixer& mixer) : sources_(mixer) {}
    // timeRuns: the game's clock moves (not paused, no time scale of 0); a stopped clock
    // keeps the engine where it was and drops the stand-in hum.
    void frame(Scene* scene, double dt, bool timeRuns);
    const audio::SceneAudio& sources() const { return sources_; }
    const audio::EngineSound& engine() const { return engine_; }

    // What the engine is told of a car (its size from its pulling force).
    static audio::EngineInput engineInput(const CarController& car);

  private:
    audio::SceneAudio sources_;
    PlayerCar car_;
    audio::EngineSound engine_;
};

}  // namespace fw
