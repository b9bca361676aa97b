// SPDX-License-Identifier: GPL-3.0-or-later
// One physics step with its trigger events: a field of static crop-patch triggers, the
// player's vehicle harvesting it in circles with a trigger on its implement, and road
// traffic round the field. Before timing, each case checks that the enter and exit counts
// of the implement equal those that a plain test of every patch against the implement's
// footprint predicts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/TrafficKit.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/Shapes.hpp"
#include "services/Systems.hpp"

namespace {

// Stands in for the field surface changer: counts crop patches in and out.
class PatchCounter : public fw::Behaviour {
    FW_COMPONENT(PatchCounter)
  public:
    long enters = 0, exits = 0, stays = 0;
    void onTriggerEnter(fw::Collider& o) override { enters += o.obj().tag == "Harvest"; }
    void onTriggerStay(fw::Collider& o) override { stays += o.obj().tag == "Harvest"; }
    void onTriggerExit(fw::Collider& o) override { exits += o.obj().tag == "Harvest"; }
};

const fw::ClassInfo& PatchCounter::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<PatchCounter>("PatchCounter").build();
    return info;
}

std::unique_ptr<fw::SceneObject> make(const std::string& name, glm::vec3 pos, float yawDeg = 0.0f) {
    auto o = std::make_unique<fw::SceneObject>(name);
    o->setLocalPosition(pos);
    o->setLocalRotation(glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)));
    return o;
}

fw::Collider& addBox(fw::SceneObject& o, glm::vec3 size, bool trigger, glm::vec3 centre = {}) {
    auto& c = o.add<fw::Collider>();
    c.size = size;
    c.isTrigger = trigger;
    c.center = centre;
    return c;
}

struct Harvester {
    fw::SceneObject* obj;
    fw::Collider* implement;
    PatchCounter* counter;
};

struct Field {
    std::vector<fw::SceneObject*> patches;
    std::vector<Harvester> harvesters;
};

// A field of nx by nz patches (1.8 m at 2 m spacing) centred on the origin, `harvesters`
// vehicles driving circles of about 11 m over it, and `cars` traffic cars on a road loop
// 10 m outside the field.
Field buildField(int nx, int nz, int harvesters, int cars) {
    Field f;
    auto scene = std::make_unique<fw::Scene>();
    scene->name = "BenchField";
    const float halfX = nx * 1.0f, halfZ = nz * 1.0f;

    auto field = make("Field", {-halfX + 1.0f, 0, -halfZ + 1.0f});
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz) {
            auto p = make("Patch", {2.0f * ix, 0, 2.0f * iz});
            p->tag = "Harvest";
            addBox(*p, {1.8f, 0.2f, 1.8f}, true);
            p->addChild(make("Worked", {}));
            p->addChild(make("Unworked", {}));
            f.patches.push_back(p.get());
            field->addChild(std::move(p));
        }
    scene->addRoot(std::move(field));

    for (int h = 0; h < harvesters; ++h) {
        // Circles side by side across the field (about 22 m across each).
        float x = -halfX + 12.0f + 26.0f * static_cast<float>(h % std::max(1, nx / 13));
        float z = -halfZ + 12.0f + 26.0f * static_cast<float>(h / std::max(1, nx / 13));
        auto v = make("Harvester" + std::to_string(h), {x - 10.0f, 0, z});
        v->tag = h == 0 ? "Player" : "Untagged";
        auto& rb = v->add<fw::RigidBody>();
        rb.mass = 3000.0f;
        addBox(*v, {2.4f, 2.0f, 4.0f}, false);
        v->add<PatchCounter>();  // the vehicle's own task script hears every contact too
        auto& car = v->add<fw::CarController>();
        car.maxSpeed = 20.0f;
        car.engineForce = 20000.0f;
        car.throttle = 1.0f;
        car.steer = 1.0f;
        auto implement = make("Implement", {0, 0, -3.5f});
        fw::Collider& trig = addBox(*implement, {3.0f, 1.0f, 1.0f}, true);
        auto& counter = implement->add<PatchCounter>();
        f.harvesters.push_back({v.get(), &trig, &counter});
        v->addChild(std::move(implement));
        scene->addRoot(std::move(v));
    }

    auto traffic = make("Traffic", {});
    const float rx = halfX + 10.0f, rz = halfZ + 10.0f;
    std::vector<glm::vec3> road = {{-rx, 0, -rz}, {rx, 0, -rz}, {rx, 0, rz}, {-rx, 0, rz}};
    float loop = 4.0f * (rx + rz);
    for (int c = 0; c < cars; ++c) {
        float s = loop * static_cast<float>(c) / static_cast<float>(std::max(cars, 1));
        glm::vec3 at =
            s < 2 * rx ? glm::vec3(-rx + s, 0, -rz) : glm::vec3(rx, 0, -rz + (s - 2 * rx));
        auto car = make("Car" + std::to_string(c), at);
        auto& rb = car->add<fw::RigidBody>();
        rb.bodyType = "kinematic";
        addBox(*car, {1.8f, 1.4f, 4.0f}, false);
        auto& t = car->add<fw::TrafficCar>();
        t.waypoints = road;
        t.speed = 30.0f;
        traffic->addChild(std::move(car));
    }
    scene->addRoot(std::move(traffic));
    fw::engine().setScene(std::move(scene));
    return f;
}

// The patches that the implement's footprint overlaps now, tested one by one.
std::vector<const fw::SceneObject*> overlapsByHand(const Field& f, const Harvester& h) {
    auto footprint = [](const fw::SceneObject& o, glm::vec3 size) {
        fw::phys::Shape2 s;
        glm::vec3 c = o.worldPosition();
        s.c = b2Vec2(c.x, c.z);
        s.q = b2Rot(fw::phys::yawToAngle(fw::phys::yawOf(o.worldRotation())));
        s.hx = size.x * 0.5f;
        s.hy = size.z * 0.5f;
        return s;
    };
    fw::phys::Shape2 imp = footprint(h.implement->obj(), h.implement->size);
    std::vector<const fw::SceneObject*> out;
    for (const fw::SceneObject* p : f.patches)
        if (fw::phys::overlap(imp, footprint(*p, {1.8f, 0.2f, 1.8f}))) out.push_back(p);
    std::sort(out.begin(), out.end());
    return out;
}

void physicsStep(benchmark::State& state) {
    fw::installPlatformSystems();
    const int nx = static_cast<int>(state.range(0));
    const int nz = static_cast<int>(state.range(1));
    const int harvesters = static_cast<int>(state.range(2));
    const int cars = static_cast<int>(state.range(3));
    Field f = buildField(nx, nz, harvesters, cars);
    fw::PhysicsWorld& world = fw::PhysicsWorld::instance();
    constexpr double dt = fw::Engine::fixedDelta;

    // Check, step by step: the patches the world pairs with each implement are those the
    // geometry gives, and every patch that comes into (goes out of) that set is one enter
    // (one exit) of the implement's script.
    std::vector<std::vector<const fw::SceneObject*>> before(f.harvesters.size());
    long wantEnters = 0, wantExits = 0;
    for (int i = 0; i < 1200; ++i) {
        world.fixedStep(dt);
        for (std::size_t h = 0; h < f.harvesters.size(); ++h) {
            std::vector<const fw::SceneObject*> now = overlapsByHand(f, f.harvesters[h]);
            std::vector<const fw::SceneObject*> paired;
            for (fw::Collider* c : world.overlapping(*f.harvesters[h].implement))
                if (c->obj().tag == "Harvest") paired.push_back(c->object());
            std::sort(paired.begin(), paired.end());
            if (paired != now) {
                state.SkipWithError("the implement's overlaps differ from the geometry");
                return;
            }
            for (const fw::SceneObject* p : now)
                wantEnters += !std::binary_search(before[h].begin(), before[h].end(), p);
            for (const fw::SceneObject* p : before[h])
                wantExits += !std::binary_search(now.begin(), now.end(), p);
            before[h] = std::move(now);
        }
    }
    long enters = 0, exits = 0;
    for (auto& h : f.harvesters) {
        enters += h.counter->enters;
        exits += h.counter->exits;
    }
    if (enters != wantEnters || exits != wantExits || enters == 0) {
        state.SkipWithError("enter and exit counts differ from the geometry");
        return;
    }

    long entersAtStart = enters;
    for (auto _ : state) world.fixedStep(dt);

    long total = 0;
    for (auto& h : f.harvesters) total += h.counter->enters;
    state.counters["patch_enters_per_step"] = benchmark::Counter(
        static_cast<double>(total - entersAtStart) / static_cast<double>(state.iterations()));
    state.counters["overlapping_pairs"] = static_cast<double>(world.overlapCount());
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    fw::engine().unloadScene();
}

}  // namespace

// 400 patches, the player's harvester and 4 traffic cars.
BENCHMARK(physicsStep)
    ->Name("BM_PhysicsStep/patches400_vehicles1_traffic4")
    ->Args({20, 20, 1, 4})
    ->Unit(benchmark::kMicrosecond);
// 2,000 patches and 8 vehicles: the player's harvester and 7 traffic cars.
BENCHMARK(physicsStep)
    ->Name("BM_PhysicsStep/patches2000_vehicles1_traffic7")
    ->Args({50, 40, 1, 7})
    ->Unit(benchmark::kMicrosecond);
// For comparison: 2,000 patches with 8 harvesters on the field at once.
BENCHMARK(physicsStep)
    ->Name("BM_PhysicsStep/patches2000_vehicles8_traffic0")
    ->Args({50, 40, 8, 0})
    ->Unit(benchmark::kMicrosecond);
