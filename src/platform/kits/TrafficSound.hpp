// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The road traffic heard from where it is: each car's engine a voice of its own, fainter
// with distance and to the side of the camera it is on (Listener), and higher while it
// comes closer and lower as it goes (Doppler). The listener is the live camera the
// renderer would draw (the highest depth), else the player's car; the game's other
// sounds in the world are heard from the same place (listener()). The farm vehicles that
// other drivers drive (every vehicle but the player's, while it moves or its throttle is
// held) are heard the same way.
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/SceneAudio.hpp"
#include "platform/core/TreeFinds.hpp"
#include "platform/kits/Listener.hpp"

namespace fw {

class Camera;
class TrafficCar;
class CarController;

class TrafficSound {
  public:
    static constexpr float kSoundSpeed = 343.0f;  // m/s

    // Adds a voice for every live traffic car and other driver's vehicle; fallback (the
    // player's car) is the listener without a camera.
    void frame(audio::FrameAudio& fa, const Scene* scene, const SceneObject* fallback, double dt,
               bool timeRuns);
    // Where this frame's sounds are heard from.
    const Listener& listener() const { return listener_; }

    // What the tree walk keeps: cameras and traffic cars, with their objects.
    struct Found {
        const SceneObject* object;
        const Camera* camera;  // one of the three is set
        const TrafficCar* car;
        const CarController* vehicle;
    };

  private:
    TreeFinds<Found> found_;
    const Scene* scene_ = nullptr;
    Listener listener_;
    std::unordered_map<const void*, float> lastDistance_;
};

}  // namespace fw
