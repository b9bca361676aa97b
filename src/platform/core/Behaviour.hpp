// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Behaviour: a game script. The engine calls start() once before the object's first
// frame (after the call that instantiated it returns), update() every frame while it
// is live, onEnable/onDisable when it starts or stops taking part, and the trigger
// reactions from the physics step.
//
// A script whose class does not override update() is dropped from the frame's dispatch
// after the first call, so it costs the frame nothing (an override must not call the
// base update()).
#include <cstdint>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/time/Sequence.hpp"

namespace fw {

class Collider;

class Behaviour : public Component {
public:
    virtual void start() {}
    virtual void update();
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}

    // Runs a sequence hosted by this behaviour; its first step runs inside this call.
    // Nothing happens when the object is inactive.
    void startSequence(Sequence seq);
    // Calls the named operation after scaled seconds, and drops such pending calls.
    void invoke(const std::string& op, double seconds);
    void cancelInvoke(const std::string& op);

    // Engine internals.
    void onActivated() final;
    void onDeactivated() final;
    void onAddedToScene() override;
    void onRemovedFromScene() override;
    bool started() const { return started_; }
    void markStarted();
    // Whether the frame calls update(): started, live, and the class has an update.
    bool dispatched() const { return started_ && hasUpdate_ && live(); }
    // The first of the scheduler's sequences and delayed calls that this script hosts
    // (each links to the next), and the script's place in its scene's dispatch list.
    std::uint32_t firstSequence = UINT32_MAX;
    std::uint32_t firstCall = UINT32_MAX;
    std::uint32_t sceneIndex = UINT32_MAX;

    ~Behaviour() override;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o) {}

private:
    void refreshDispatch();
    bool started_ = false;
    bool hasUpdate_ = true;
};

}  // namespace fw
