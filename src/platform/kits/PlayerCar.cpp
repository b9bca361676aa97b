// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/PlayerCar.hpp"

#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"

namespace fw {

namespace {
// Walks the whole tree parent first, children in order, listing car controllers with their
// objects; find then returns the first live one tagged Player, or null when there is none.
void collect(const SceneObject& o,
             std::vector<std::pair<const SceneObject*, const CarController*>>& out) {
    if (auto* c = o.get<CarController>()) out.emplace_back(&o, c);
    for (auto& ch : o.children()) collect(*ch, out);
}
}  // namespace

const CarController* PlayerCar::find(const Scene* scene) {
    for (auto& [o, car] : cars_.of(scene, collect))
        if (o->tag == "Player" && switchedOnUpward(o)) return car;
    return nullptr;
}

}  // namespace fw
