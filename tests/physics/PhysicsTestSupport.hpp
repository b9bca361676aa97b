// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small scenes built in code for the physics and kit tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "support/GameFixture.hpp"

namespace fw::test {

// A script that writes down every trigger event it gets, and may react to it.
class TriggerLog : public Behaviour {
    FW_COMPONENT(TriggerLog)
  public:
    struct Entry {
        TriggerPhase phase;
        // Not owned, and it may outlive the collider's object, so compare it as count() does
        // rather than read through it later.
        Collider* other;
    };
    std::vector<Entry> events;
    std::function<void(TriggerLog&, TriggerPhase, Collider&)> react;

    void onTriggerEnter(Collider& o) override { note(TriggerPhase::Enter, o); }
    void onTriggerStay(Collider& o) override { note(TriggerPhase::Stay, o); }
    void onTriggerExit(Collider& o) override { note(TriggerPhase::Exit, o); }

    // A null other matches every collider: after Stay A, Stay A, Stay B, stays() gives 3 and
    // stays(&A) gives 2.
    int count(TriggerPhase p, const Collider* other = nullptr) const {
        int n = 0;
        for (auto& e : events)
            if (e.phase == p && (!other || e.other == other)) ++n;
        return n;
    }
    int enters(const Collider* other = nullptr) const { return count(TriggerPhase::Enter, other); }
    int stays(const Collider* other = nullptr) const { return count(TriggerPhase::Stay, other); }
    int exits(const Collider* other = nullptr) const { return count(TriggerPhase::Exit, other); }

  private:
    // The event is stored before react runs, so a reaction that calls enters() already counts the
    // one it is handling.
    void note(TriggerPhase p, Collider& o) {
        events.push_back({p, &o});
        if (react) react(*this, p, o);
    }
};

inline const ClassInfo& TriggerLog::classInfo() {
    static const ClassInfo info = ClassBuilder<TriggerLog>("TriggerLog").build();
    return info;
}

// Yaw turns about +y: 0 faces +z and 90 faces +x. The position is local, so it counts from the
// parent once the object is added as a child.
inline std::unique_ptr<SceneObject> object(const std::string& name, glm::vec3 pos = glm::vec3(0.0f),
                                           float yawDegrees = 0.0f) {
    auto o = std::make_unique<SceneObject>(name);
    o->setLocalPosition(pos);
    o->setLocalRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    return o;
}

inline Collider& box(SceneObject& o, glm::vec3 size, bool trigger,
                     glm::vec3 center = glm::vec3(0.0f)) {
    auto& c = o.add<Collider>();
    c.shape = "box";
    c.size = size;
    c.isTrigger = trigger;
    c.center = center;
    return c;
}

inline Collider& circle(SceneObject& o, float radius, bool trigger) {
    auto& c = o.add<Collider>();
    c.shape = "circle";
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
}

inline RigidBody& body(SceneObject& o, float mass = 1000.0f, float drag = 0.0f) {
    auto& rb = o.add<RigidBody>();
    rb.mass = mass;
    rb.drag = drag;
    rb.angularDrag = 0.0f;
    return rb;
}

// A farm vehicle as the templates have it: tagged "Player", a rigid body, a solid box
// (2.4 m wide, 4 m long) and the car controller.
struct Vehicle {
    SceneObject* obj = nullptr;
    RigidBody* rb = nullptr;
    Collider* hull = nullptr;
    CarController* car = nullptr;
};

inline Vehicle vehicle(SceneObject& o, float maxSpeedKmh = 40.0f) {
    Vehicle v;
    v.obj = &o;
    o.tag = "Player";
    v.rb = &body(o, 1000.0f);
    v.rb->angularDrag = 0.5f;
    v.hull = &box(o, {2.4f, 1.5f, 4.0f}, false);
    v.car = &o.add<CarController>();
    v.car->maxSpeed = maxSpeedKmh;
    return v;
}

// Installs a scene made of these roots, as a loaded scene would be.
inline Scene& install(std::vector<std::unique_ptr<SceneObject>> roots) {
    auto s = std::make_unique<Scene>();
    s->name = "PhysicsTest";
    for (auto& r : roots) s->addRoot(std::move(r));
    // Taken before the move below, which leaves s empty.
    Scene& ref = *s;
    engine().setScene(std::move(s));
    return ref;
}

// Moves from its arguments even when they are passed as plain variables, leaving those pointers
// null. The fold runs left to right, so the scene gets its roots in argument order.
template <class... T>
std::vector<std::unique_ptr<SceneObject>> roots(T&&... r) {
    std::vector<std::unique_ptr<SceneObject>> v;
    (v.push_back(std::move(r)), ...);
    return v;
}

inline void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine().frame(1.0 / 60.0);
}

// Inverse of the yaw given to object(), within -180 to 180: a yaw of 270 turns forward to -x and
// reads as -90.
inline float yawDegrees(const SceneObject& o) {
    glm::vec3 f = o.worldRotation() * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

inline PhysicsWorld& world() {
    return PhysicsWorld::instance();
}

// A still tractor and a driving-controls canvas under the buttons scheme: the tests of the
// on-screen controls press them through the engine's input.
class DrivingControlsFixture : public GameFixture {
  protected:
    Vehicle v;
    DrivingControls* dc = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        auto tractor = object("Tractor");
        v = vehicle(*tractor);
        v.rb->setKinematic(true);
        auto c = object("DRV_Canvas");
        dc = &c->add<DrivingControls>();
        install(roots(std::move(tractor), std::move(c)));
        setControlScheme(ControlScheme::TouchButtons);
    }
    // Presses at a point for one frame and returns the brake the controls wrote; releases.
    // `onInterface`: the press landed on a widget of the interface, as the window tells.
    float brakeFromPressAt(float x, float y, bool onInterface = false) {
        Input& in = engine().input;
        in.pointerWentDown = true;
        in.pointerHeld = true;
        in.pointerOnInterface = onInterface;
        in.pointerX = x;
        in.pointerY = y;
        step();
        const float b = v.car->brake;
        in.pointerHeld = false;
        in.pointerWentUp = true;
        step();
        return b;
    }
};

}  // namespace fw::test
