#pragma once
// Behaviour: a game script. The engine calls start() once before the object's first
// frame (after the call that instantiated it returns), update() every frame while it
// is live, onEnable/onDisable when it starts or stops taking part, and the trigger
// reactions from the physics step.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/time/Sequence.hpp"

namespace fw {

class Collider;

class Behaviour : public Component {
public:
    virtual void start() {}
    virtual void update() {}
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
    void markStarted() { started_ = true; }
    std::vector<std::uint32_t> sequenceSlots;
    std::uint32_t sceneIndex = UINT32_MAX;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o) {}

private:
    bool started_ = false;
};

}  // namespace fw
