// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's sound, once a frame, the same in the window and in a headless run: the
// player's engine follows its car (EngineSound), the farm is heard around a player in a
// level (birds and wind by day, crickets in the evening, the animals of the farms round it), the
// brakes squeal (and the tyres skid on the gravel when they bite at speed), the traffic is heard
// from where it is (TrafficSound), a win plays its jingle, a button press clicks, what happens in a
// level and on the screen is heard (EventSounds), and the scene's audio sources with them are
// handed to the mixer (SceneAudio). The interface's sounds (the click, the panels, the
// pause) are heard at the player's chosen volume, not the master volume that a pause
// mutes, and through a master pause.
#include <cstdint>
#include <functional>

#include "platform/audio/EngineSound.hpp"
#include "platform/audio/SceneAudio.hpp"
#include "services/EventSounds.hpp"
#include "platform/kits/FarmAnimals.hpp"
#include "platform/kits/PlayerCar.hpp"
#include "platform/kits/TrafficSound.hpp"

namespace fw {

class GameSound {
  public:
    // interfaceVolume: the volume the player chose (none: full).
    explicit GameSound(audio::Mixer& mixer, std::function<float()> interfaceVolume = {});
    // timeRuns: the game's clock moves (not paused, no time scale of 0); a stopped clock
    // keeps the engine where it was and drops the stand-in hum.
    void frame(Scene* scene, double dt, bool timeRuns);
    // The same for a frame of dt real seconds on the game's clock (its time scale, its
    // master pause).
    void frame(Scene* scene, double realDt);
    const audio::SceneAudio& sources() const { return sources_; }
    const audio::EngineSound& engine() const { return engine_; }

    // What the engine is told of a car (its size from its pulling force), with an
    // implement working the soil or not.
    static audio::EngineInput engineInput(const CarController& car, bool working = false);

    // How much of an evening the scene's sky is, 0 (day) to 1.
    static float evening(const Scene* scene);

  private:
    void farmAround(audio::FrameAudio& fa, const Scene* scene, bool timeRuns);
    void interface(audio::FrameAudio& fa);
    void wheels(audio::FrameAudio& fa, const CarController& car, double dt, bool timeRuns);
    void outcome(audio::FrameAudio& fa);

    audio::SceneAudio sources_;
    PlayerCar car_;
    audio::EngineSound engine_;
    TrafficSound traffic_;
    EventSounds events_;
    FarmAnimals animals_;
    std::function<float()> interfaceVolume_;
    std::uint64_t pressesHeard_ = 0;
    std::uint64_t clicks_ = 0;
    bool braking_ = false;
    std::uint64_t brakes_ = 0, skids_ = 0;
    static constexpr double kSquealGap = 0.4;  // seconds
    double sinceSqueal_ = kSquealGap;
    bool won_ = false;
    std::uint64_t wins_ = 0;
};

}  // namespace fw
