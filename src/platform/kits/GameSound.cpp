#include "platform/kits/GameSound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/kits/VehicleKit.hpp"

namespace fw {

audio::EngineInput GameSound::engineInput(const CarController& car) {
    audio::EngineInput in;
    in.speedKmh = car.speed();
    in.maxSpeedKmh = car.maxSpeed;
    in.throttle = car.throttle;
    // The compact tractor pulls with 11 kN, the biggest machines with 30 kN.
    in.size = std::clamp(1.0f + 2.0f * (car.engineForce - 11000.0f) / 19000.0f, 1.0f, 3.0f);
    return in;
}

void GameSound::frame(Scene* scene, double dt, bool timeRuns) {
    audio::FrameAudio fa;
    if (const CarController* car = car_.find(scene)) {
        const float top = std::max(car->maxSpeed, 1.0f);
        fa.enginePitch = 0.7f + std::clamp(std::fabs(car->speed()) / top, 0.0f, 1.3f);
        fa.implicitEngineVolume = timeRuns ? 0.3f : 0.0f;
        if (timeRuns) engine_.update(engineInput(*car), dt);
        fa.engineLayers = engine_.layers();
    }
    sources_.sync(scene, fa);
}

}  // namespace fw
