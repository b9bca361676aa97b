// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hears about scene loads and unloads for the lifetime of a headless run.
#include <functional>
#include <utility>

#include "platform/core/Engine.hpp"

namespace fw {

class SceneWatch : public System {
  public:
    SceneWatch(std::function<void(Scene&)> loaded, std::function<void(Scene&)> unloading)
        : loaded_(std::move(loaded)), unloading_(std::move(unloading)) {
        // Registered last, once both callbacks are in place for the first event.
        engine().addSystem(this);
    }
    ~SceneWatch() override { engine().removeSystem(this); }
    SceneWatch(const SceneWatch&) = delete;
    SceneWatch& operator=(const SceneWatch&) = delete;

    void sceneLoaded(Scene& s) override {
        if (loaded_) loaded_(s);
    }
    void sceneUnloading(Scene& s) override {
        if (unloading_) unloading_(s);
    }

  private:
    std::function<void(Scene&)> loaded_;
    std::function<void(Scene&)> unloading_;
};

}  // namespace fw
