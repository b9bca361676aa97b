// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Engine.hpp"

#include <cassert>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/SceneError.hpp"

namespace fw {

Engine& Engine::get() {
    static Engine e;
    return e;
}

void Engine::setSceneList(std::vector<SceneEntry> list, SceneReader read) {
    sceneList_ = std::move(list);
    readScene_ = std::move(read);
}

// Returns the first entry that has the name, so when two scenes share one the earlier in the list
// wins.
int Engine::sceneIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < sceneList_.size(); ++i)
        for (auto& n : sceneList_[i].names)
            if (n == name) return static_cast<int>(i);
    return -1;
}

void Engine::requestLoad(const std::string& name) {
    int idx = sceneIndexOf(name);
    if (idx < 0) {
        // An unknown name is only reported; a valid request made earlier in the frame stays
        // pending.
        debugLog("No scene is called \"" + name + "\"");
        lastLoadError = "no scene is called \"" + name + "\"";
        return;
    }
    pendingIndex_ = idx;
}

void Engine::requestLoadIndex(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        debugLog("No scene at position " + std::to_string(buildIndex));
        return;
    }
    // One index is kept, so the last valid request of a frame wins.
    pendingIndex_ = buildIndex;
}

void Engine::loadNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size()))
        throw SceneError("", 0, "", "no scene at position " + std::to_string(buildIndex));
    if (!readScene_) throw SceneError("", 0, "", "no reader of scene files was given");
    // The file is read before setScene() touches the current scene, so a SceneError from the
    // reader leaves that scene running.
    auto s = readScene_(sceneList_[buildIndex].file);
    s->buildIndex = buildIndex;
    if (!sceneList_[buildIndex].names.empty()) s->name = sceneList_[buildIndex].names.front();
    setScene(std::move(s));
}

void Engine::loadNow(const std::string& name) {
    int idx = sceneIndexOf(name);
    if (idx < 0) throw SceneError("", 0, "", "no scene is called \"" + name + "\"");
    loadNow(idx);
}

void Engine::unloadScene() {
    if (!scene_) return;
    // Systems hear of the unloading while the scene is still whole, so they can still look into
    // it; only then is it taken apart.
    for (auto* s : systems_) s->sceneUnloading(*scene_);
    scheduler.clear();
    scene_->unload();
    scene_.reset();
    // The leftover fraction of a physics step belongs to the old scene and must not count towards
    // the next one's first step.
    physicsAccumulator_ = 0.0;
}

// Passing null just unloads. scene_ is assigned before activate(), so code run by the activation
// already finds the new scene through engine().
void Engine::setScene(std::unique_ptr<Scene> s) {
    unloadScene();
    scene_ = std::move(s);
    if (!scene_) return;
    scene_->activate();
    for (auto* sys : systems_) sys->sceneLoaded(*scene_);
}

// The engine keeps a bare pointer and does not own it: call removeSystem() before the system is
// destroyed. One added after a scene was installed gets its sceneLoaded() at once.
void Engine::addSystem(System* s) {
    systems_.push_back(s);
    if (scene_) s->sceneLoaded(*scene_);
}

void Engine::removeSystem(System* s) { std::erase(systems_, s); }

// Takes the whole waiting list first, so behaviours made by a start() wait for the next pass. The
// count tells frame() whether another pass is needed.
std::size_t Engine::runStarts() {
    if (!scene_ || !scene_->takeStartsDue()) return 0;
    std::size_t started = 0;
    auto pending = scene_->takePendingStarts();
    for (Behaviour* b : pending) {
        if (b->sceneIndex == UINT32_MAX || b->started()) continue;  // gone, or already
        if (b->live()) {
            // Marked before start() runs, so a pass set off from inside it would not start the
            // script twice.
            b->markStarted();
            b->start();
            ++started;
        } else {
            // Not live yet, so it goes back to waiting instead of losing its start().
            scene_->keepPendingStart(b);
        }
    }
    return started;
}

// The frame order is documented in Engine.hpp and docs/frame-order.md; keep all three
// in step.
void Engine::frame(double realDt) {
    clock.advance(realDt);
    runStarts();
    if (clock.timeScale > 0.0f) {
        physicsAccumulator_ += clock.gameDelta;
        // The tolerance absorbs rounding, so a step due is not put off a frame. From an empty
        // accumulator, a gameDelta of 0.04 runs two steps and carries about 0.0067 over.
        while (physicsAccumulator_ >= fixedDelta - 1e-9) {
            physicsAccumulator_ -= fixedDelta;
            for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(fixedDelta);
        }
    }
    if (scene_) {
        const auto& bs = scene_->behaviours();
        const auto& on = scene_->dispatch();
        const std::size_t n = bs.size();  // behaviours made during updates wait a frame
        for (std::size_t i = 0; i < n; ++i) {
            assert(on[i] == (bs[i] && bs[i]->dispatched() ? 1 : 0));
            // The flag is read afresh for each script, so one switched off by an earlier update()
            // in this frame is skipped.
            if (on[i]) bs[i]->update();
        }
        // Left until the walk is over, since closing gaps earlier would shift entries under i.
        scene_->compact();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->lateUpdate(clock.gameDelta, clock.realDelta);
    scheduler.runDue();
    // What the frame's steps switched on is started before the frame is drawn: an
    // instruction panel shown by a timed step types from its first letter, a vehicle
    // spawned by a delayed call is drawn with its level's set-up. A start-up step may
    // switch on more, hence the passes.
    while (runStarts() > 0) {
    }
    if (drawHook) drawHook();
    input.endFrame();
    // Comes last because the steps above work on the current scene, which a load replaces.
    applyPendingLoad();
}

void Engine::applyPendingLoad() {
    if (pendingIndex_ < 0) return;
    int idx = pendingIndex_;
    // Cleared before loading, so a failed load is not retried each frame and a request made while
    // the new scene activates is kept for the next frame.
    pendingIndex_ = -1;
    try {
        loadNow(idx);
        lastLoadError.clear();
    } catch (const SceneError& e) {
        lastLoadError = e.what();
        debugLog(std::string("Scene load failed, the scene stays: ") + e.what());
    }
}

void Engine::sendTrigger(TriggerPhase phase, SceneObject& receiver, Collider& other) {
    if (receiver.destroyed()) return;
    // Collected first because a reaction may add or remove components and so change the list being
    // walked. The check before each call stops delivery once a reaction has destroyed the
    // receiver.
    std::vector<Behaviour*> scripts;
    for (auto& c : receiver.components())
        if (auto* b = detail::componentAs<Behaviour>(c.get())) scripts.push_back(b);
    for (Behaviour* b : scripts) {
        if (receiver.destroyed()) return;
        switch (phase) {
            case TriggerPhase::Enter: b->onTriggerEnter(other); break;
            case TriggerPhase::Stay: b->onTriggerStay(other); break;
            case TriggerPhase::Exit: b->onTriggerExit(other); break;
        }
    }
}

void Engine::reset() {
    unloadScene();
    // unloadScene() returns early when there is no scene, so work scheduled without one is cleared
    // here.
    scheduler.clear();
    pendingIndex_ = -1;
    clock = Clock{};
    input = Input{};
    lastLoadError.clear();
    drawHook = nullptr;
}

// Negative scales become 0, which stops the fixed steps: -0.5 gives 0.
void setTimeScale(float s) { engine().clock.timeScale = s < 0.0f ? 0.0f : s; }
float timeScale() { return engine().clock.timeScale; }
double deltaTime() { return engine().clock.gameDelta; }
double gameTime() { return engine().clock.gameTime; }
void loadScene(const std::string& name) { engine().requestLoad(name); }
void loadScene(int buildIndex) { engine().requestLoadIndex(buildIndex); }
int activeSceneIndex() {
    Scene* s = engine().scene();
    return s ? s->buildIndex : -1;
}

}  // namespace fw
