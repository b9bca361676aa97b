/*
 * Finds the car controller on a switched-on object tagged Player, from a list of the scene's cars
 * that is rebuilt when the scene pointer or the tree generation changes.
 */
#include "drivers/PlayerCar.hpp"

#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"

namespace fw::drivers {

namespace {
void collect(const SceneObject& o,
             std::vector<std::pair<const SceneObject*, const CarController*>>& out) {
    if (auto* c = o.get<CarController>()) out.emplace_back(&o, c);
    for (auto& ch : o.children()) collect(*ch, out);
}

bool switchedOnUp(const SceneObject* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}
}  // namespace

const CarController* PlayerCar::find(const Scene* scene) {
    if (scene != scene_ || treeGeneration() != generation_) {
        scene_ = scene;
        generation_ = treeGeneration();
        cars_.clear();
        if (scene)
            for (auto& r : scene->roots()) collect(*r, cars_);
    }
    // Tag and active state are read afresh on each call; the first match in depth-first order
    // wins.
    for (auto& [o, car] : cars_)
        if (o->tag == "Player" && switchedOnUp(o)) return car;
    return nullptr;
}

}  // namespace fw::drivers
