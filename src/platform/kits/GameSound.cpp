#include "platform/kits/GameSound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw {

// Presses made before the sound was there are not heard.
GameSound::GameSound(audio::Mixer& mixer) : sources_(mixer), pressesHeard_(Button::pressCount) {}

audio::EngineInput GameSound::engineInput(const CarController& car) {
    audio::EngineInput in;
    in.speedKmh = car.speed();
    in.maxSpeedKmh = car.maxSpeed;
    in.throttle = car.throttle;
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
audio::SourceState ownLoop(std::uintptr_t key, const char* clip, float volume) {
    audio::SourceState s;
    s.key = key;
    s.clip = clip;
    s.volume = volume;
    s.loop = true;
    s.playing = volume > 0.0f;
    return s;
}
}  // namespace

void GameSound::farmAround(audio::FrameAudio& fa, const Scene* scene, bool timeRuns) {
    // Beds quiet enough to sit under the engine; a stopped clock holds them where they are.
    const float dusk = evening(scene);
    auto add = [&](std::uintptr_t key, const char* clip, float volume) {
        audio::SourceState s = ownLoop(key, clip, volume);
        s.paused = !timeRuns;
        fa.ownVoices.push_back(std::move(s));
    };
    add(8, "wind", 0.10f);
    add(9, "birds", 0.10f * (1.0f - dusk));
    add(10, "crickets", 0.12f * dusk);
}

void GameSound::interface(audio::FrameAudio& fa) {
    if (Button::pressCount != pressesHeard_) {
        pressesHeard_ = Button::pressCount;
        ++clicks_;
    }
    if (clicks_ == 0) return;
    audio::SourceState s;
    s.key = 12;
    s.clip = "button";
    s.volume = 0.5f;
    s.playing = true;
    s.playCount = clicks_;  // a new press starts the click again from the top
    fa.ownVoices.push_back(std::move(s));
}

void GameSound::frame(Scene* scene, double dt, bool timeRuns) {
    audio::FrameAudio fa;
    interface(fa);
    if (const CarController* car = car_.find(scene)) {
        farmAround(fa, scene, timeRuns);
        const float top = std::max(car->maxSpeed, 1.0f);
        fa.enginePitch = 0.7f + std::clamp(std::fabs(car->speed()) / top, 0.0f, 1.3f);
        fa.implicitEngineVolume = timeRuns ? 0.3f : 0.0f;
        if (timeRuns) engine_.update(engineInput(*car), dt);
        fa.engineLayers = engine_.layers();
    }
    sources_.sync(scene, fa);
}

}  // namespace fw
