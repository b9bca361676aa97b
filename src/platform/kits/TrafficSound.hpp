#pragma once
// The road traffic heard from where it is: each car's engine a voice of its own, fainter
// with distance (inverse distance from 6 m, nothing past 150 m), to the side of the
// camera it is on, and higher while it comes closer and lower as it goes (Doppler). The
// listener is the live camera the renderer would draw (the highest depth), else the
// player's car.
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/SceneAudio.hpp"
#include "platform/core/TreeFinds.hpp"

namespace fw {

class Camera;
class TrafficCar;

class TrafficSound {
  public:
    static constexpr float kNearMetres = 6.0f;
    static constexpr float kFarMetres = 150.0f;
    static constexpr float kSoundSpeed = 343.0f;  // m/s

    // Adds a voice for every live traffic car; fallback is the listener without a camera.
    void frame(audio::FrameAudio& fa, const Scene* scene, const SceneObject* fallback, double dt,
               bool timeRuns);

    // What the tree walk keeps: cameras and traffic cars, with their objects.
    struct Found {
        const SceneObject* object;
        const Camera* camera;  // one of the two is set
        const TrafficCar* car;
    };

  private:
    TreeFinds<Found> found_;
    const Scene* scene_ = nullptr;
    std::unordered_map<const TrafficCar*, float> lastDistance_;
};

}  // namespace fw
