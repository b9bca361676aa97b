// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kits' frame system: it drives car controllers, traffic, passers-by and path
// followers inside the physics step, and runs the driving controls and chase cameras
// once a frame after the scripts' updates. The kit components join its lists while they
// are live in the loaded scene.
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace fw {

class CarController;
class ChaseCamera;
class DrivingControls;
class PathFollower;
class Pedestrian;
class TrafficCar;

class KitSystem : public System, public PhysicsStepHook {
  public:
    KitSystem();
    ~KitSystem() override;
    static KitSystem& instance();
    static bool alive();

    void sceneLoaded(Scene& s) override;
    void sceneUnloading(Scene& s) override;
    void lateUpdate(double gameDt, double realDt) override;
    void beforePhysicsStep(double dt) override;
    void afterPhysicsStep(double dt) override;

    void join(CarController* c);
    void leave(CarController* c);
    void join(ChaseCamera* c);
    void leave(ChaseCamera* c);
    void join(DrivingControls* c);
    void leave(DrivingControls* c);
    void join(PathFollower* c);
    void leave(PathFollower* c);
    void join(Pedestrian* c);
    void leave(Pedestrian* c);
    void join(TrafficCar* c);
    void leave(TrafficCar* c);

    // The player's vehicle: the first live car controller whose object carries the tag
    // "Player", else any live object with that tag.
    SceneObject* playerVehicle() const;
    bool hasCar(const CarController* c) const;

    // Whether a modal panel or a full-screen advert holds the screen, when the driving
    // input reads as released. The interface's input routing is a game service above the
    // kits; it gives this when it installs them. Unset, nothing holds the screen.
    std::function<bool(Scene*)> screenHeld;

    // The parts of a step and of a frame.
    void driveCars(double dt);
    void driveTraffic(double dt);
    void updateControls(double realDt, SceneObject* player);
    void updateCameras(double gameDt, SceneObject* player);

  private:
    struct Obstacle;
    struct TrafficLoop;
    // The objects tagged "Player" as of the last walk of the scene, and the scene's counts
    // of roots, behaviours and destroyed objects then; the scene is walked again when one
    // of those counts changes (an object given the tag in place is seen at the next such
    // change: the game tags only what it places).
    struct PlayerCache {
        bool valid = false;
        std::size_t roots = 0, behaviours = 0, destroyed = 0;
        std::vector<SceneObject*> candidates;  // every object tagged "Player" at the scan
    };

    template <class T>
    void joinList(std::vector<T*>& list, T* c);
    void measureCars(double dt);
    void moveFollowers(double dt);
    void moveWalkers(double dt);

    Scene* scene_ = nullptr;
    std::vector<CarController*> cars_;
    // Each car's velocity as its wheels left it at the last step (m/s, the ground plane):
    // by the next step the physics has already stopped a car at what it ran into.
    std::unordered_map<const CarController*, glm::vec2> driven_;
    std::vector<ChaseCamera*> cameras_;
    std::vector<DrivingControls*> controls_;
    std::vector<PathFollower*> followers_;
    std::vector<Pedestrian*> walkers_;
    std::vector<TrafficCar*> traffic_;
    // Each car's loop in the world (loops_[k] for traffic_[k]), kept while its waypoints
    // and its parent stay put.
    std::vector<std::unique_ptr<TrafficLoop>> loops_;
    std::vector<Obstacle> obstacles_;
    mutable PlayerCache playerCache_;
};

}  // namespace fw
