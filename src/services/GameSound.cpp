// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/GameSound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/RunClock.hpp"

namespace fw {

// Presses made before the sound was there are not heard.
GameSound::GameSound(audio::Mixer& mixer, std::function<float()> interfaceVolume)
    : sources_(mixer),
      interfaceVolume_(std::move(interfaceVolume)),
      pressesHeard_(Button::pressCount),
      won_(runClock().finished()) {}

audio::EngineInput GameSound::engineInput(const CarController& car, bool working) {
    audio::EngineInput in;
    in.speedKmh = car.speed();
    in.maxSpeedKmh = car.maxSpeed;
    in.throttle = car.throttle;
    in.load = working ? 1.0f : 0.0f;
    // The compact tractor pulls with 11 kN, the biggest machines with 30 kN.
    in.size = std::clamp(1.0f + 2.0f * (car.engineForce - 11000.0f) / 19000.0f, 1.0f, 3.0f);
    return in;
}

float GameSound::evening(const Scene* scene) {
    // Read from the sky as the renderer lights it: a red horizon is a low sun.
    if (!scene || !scene->sky) return 0.0f;
    const glm::vec4& h = scene->sky->horizon;
    return std::clamp((h.r - h.b) / 0.6f, 0.0f, 1.0f);
}

namespace {
// The keys of the game's own voices: after the stand-in engine's layers (1 to 4), below
// SceneAudio::kOwnKeysEnd.
enum OwnKey : std::uintptr_t { kWind = 8, kBirds, kCrickets, kButton, kBrake, kSkid, kWin };
static_assert(std::uintptr_t{kWin} < EventSounds::kHit);
static_assert(EventSounds::kKeysEnd <= FarmAnimals::kFirstKey);
static_assert(FarmAnimals::kFirstKey + FarmAnimals::kKinds <= audio::SceneAudio::kOwnKeysEnd);
}  // namespace

void GameSound::farmAround(audio::FrameAudio& fa, const Scene* scene, bool timeRuns) {
    // Beds quiet enough to sit under the engine; a stopped clock holds them where they are.
    const float dusk = evening(scene);
    auto add = [&](OwnKey key, const char* clip, float volume) {
        audio::SourceState s;
        s.key = key;
        s.clip = clip;
        s.volume = volume;
        s.loop = true;
        s.playing = volume > 0.0f;
        s.paused = !timeRuns;
        fa.ownVoices.push_back(std::move(s));
    };
    add(kWind, "wind", 0.10f);
    add(kBirds, "birds", 0.10f * (1.0f - dusk));
    add(kCrickets, "crickets", 0.12f * dusk);
}

void GameSound::interface(audio::FrameAudio& fa) {
    if (Button::pressCount != pressesHeard_) {
        pressesHeard_ = Button::pressCount;
        ++clicks_;
    }
    if (auto* s = audio::addOneShot(fa, kButton, "button", 0.5f, clicks_)) s->interface = true;
}

void GameSound::outcome(audio::FrameAudio& fa) {
    // The run's clock stops at the win; that moment is the jingle's.
    const bool won = runClock().finished();
    if (won && !won_) ++wins_;
    won_ = won;
    audio::addOneShot(fa, kWin, "win", 0.6f, wins_);
}

void GameSound::wheels(audio::FrameAudio& fa, const CarController& car, double dt, bool timeRuns) {
    // The brake pedal, or a throttle against the way the vehicle rolls, slowing it.
    const float kmh = car.speed();
    const bool slowing =
        car.brake > 0.1f || (std::fabs(car.throttle) > 0.1f && car.throttle * kmh < 0.0f);
    const bool braking = timeRuns && slowing && std::fabs(kmh) > 4.0f;
    if (timeRuns) sinceSqueal_ += dt;
    // A pedal pumped faster than kSquealGap is one squeal: started again from the top at
    // every press, the clip would click at each cut.
    if (braking && !braking_ && sinceSqueal_ >= kSquealGap) {
        ++brakes_;
        sinceSqueal_ = 0.0;
        if (std::fabs(kmh) > 15.0f) ++skids_;
    }
    braking_ = braking;
    audio::addOneShot(fa, kBrake, "brake", 0.35f, brakes_);
    audio::addOneShot(fa, kSkid, "skid", 0.4f, skids_);
}

void GameSound::frame(Scene* scene, double dt, bool timeRuns) {
    audio::FrameAudio fa;
    fa.interfaceVolume = interfaceVolume_ ? interfaceVolume_() : 1.0f;
    interface(fa);
    outcome(fa);
    const CarController* car = car_.find(scene);
    traffic_.frame(fa, scene, car ? car->object() : nullptr, dt, timeRuns);
    const Listener& ear = traffic_.listener();
    events_.frame(fa, scene, car, ear, timeRuns);
    if (car) {
        fa.placeInWorld = [this, &ear](audio::SourceState& s) { events_.placeSource(s, ear); };
        farmAround(fa, scene, timeRuns);
        animals_.frame(fa, scene, ear, dt, timeRuns, evening(scene));
        wheels(fa, *car, dt, timeRuns);
        const float top = std::max(car->maxSpeed, 1.0f);
        fa.enginePitch = 0.7f + std::clamp(std::fabs(car->speed()) / top, 0.0f, 1.3f);
        fa.implicitEngineVolume = timeRuns ? 0.3f : 0.0f;
        if (timeRuns) engine_.update(engineInput(*car, events_.soil() != nullptr), dt);
        fa.engineLayers = engine_.layers();
    }
    sources_.sync(scene, fa);
}

void GameSound::frame(Scene* scene, double realDt) {
    frame(scene, realDt * timeScale(), timeScale() > 0.0f && !process().masterPause);
}

}  // namespace fw
