// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine: clock, scheduler, input, the loaded scene and the frame loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Input.hpp"
#include "platform/core/Scene.hpp"
#include "platform/time/Clock.hpp"
#include "platform/core/Scheduler.hpp"

namespace fw {

class Collider;

// A part of the engine that runs inside the frame (the physics world, the kits).
class System {
public:
    virtual ~System() = default;
    virtual void sceneLoaded(Scene&) {}
    virtual void sceneUnloading(Scene&) {}
    // Fixed steps of game time (1/60 s); none while the time scale is 0.
    virtual void fixedStep(double /*dt*/) {}
    // Once a frame, after the scripts' updates.
    virtual void lateUpdate(double /*gameDt*/, double /*realDt*/) {}
};

enum class TriggerPhase { Enter, Stay, Exit };

class Engine {
public:
    static Engine& get();

    Clock clock;
    Scheduler scheduler{clock.gameTime};
    Input input;
    static constexpr double fixedDelta = 1.0 / 60.0;

    Scene* scene() const { return scene_.get(); }

    // The scene list: every name (and second name) that loads a scene, and its file.
    struct SceneEntry {
        std::vector<std::string> names;
        std::filesystem::path file;
    };
    // Reads a scene file into a scene not yet live; throws SceneError. The scene files are
    // the scene loader's, above the engine, so it comes with the list.
    using SceneReader = std::function<std::unique_ptr<Scene>(const std::filesystem::path&)>;
    void setSceneList(std::vector<SceneEntry> list, SceneReader read);
    const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
    int sceneIndexOf(const std::string& name) const;  // -1 when no scene has that name
    std::filesystem::path assetDir;

    // A load request takes effect at the end of the current frame.
    void requestLoad(const std::string& name);
    void requestLoadIndex(int buildIndex);
    bool loadPending() const { return pendingIndex_ >= 0; }
    // Loads at once (start-up, tests). Throws SceneError; the old scene then stays.
    void loadNow(int buildIndex);
    void loadNow(const std::string& name);
    // Installs a scene built in code (tests).
    void setScene(std::unique_ptr<Scene> s);
    void unloadScene();
    std::string lastLoadError;

    // One frame, in this order (docs/frame-order.md says why):
    //   1. start() of behaviours that are new since the last frame (and live)
    //   2. fixed physics steps for the game time of the frame, with their trigger events
    //   3. update() of every live behaviour that was started before this step
    //   4. systems' late update (kits: cameras, traffic, path followers)
    //   5. sequences and delayed calls whose time has come
    //   6. start() of behaviours that steps 2-5 made live or made, repeated until a pass
    //      starts none, so nothing is drawn before its start-up step has run
    //   7. drawing (the window's hook)
    //   8. a requested scene load takes effect
    void frame(double realDt = 1.0 / 60.0);
    std::function<void()> drawHook;

    void addSystem(System* s);
    void removeSystem(System* s);

    // Delivers a trigger event to the scripts of the receiving object, with the other
    // collider. Used by the physics step and by scenario steps.
    static void sendTrigger(TriggerPhase phase, SceneObject& receiver, Collider& other);

    // Back to the state at process start: no scene, clock at zero.
    void reset();

private:
    // One start pass over the behaviours waiting to start; how many it started.
    std::size_t runStarts();
    void applyPendingLoad();
    std::unique_ptr<Scene> scene_;
    std::vector<SceneEntry> sceneList_;
    SceneReader readScene_;
    std::vector<System*> systems_;
    int pendingIndex_ = -1;
    double physicsAccumulator_ = 0.0;
};

inline Engine& engine() { return Engine::get(); }

// What scripts call.
void setTimeScale(float s);
float timeScale();
double deltaTime();  // scaled seconds of this frame
double gameTime();   // scaled seconds since the process started
void loadScene(const std::string& name);
void loadScene(int buildIndex);
int activeSceneIndex();

}  // namespace fw
