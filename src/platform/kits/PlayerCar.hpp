// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's car as the game hears it: the car controller of the first object tagged
// "Player" (in tree order) that is switched on itself and under parents switched on. The
// objects that carry a car controller are found by a walk of the tree only when its shape
// changed (treeGeneration); whether one is the player's and switched on is read on every
// call, so a vehicle swapped or switched off is never heard from a stale list.
#include <utility>

#include "platform/core/TreeFinds.hpp"

namespace fw {

class CarController;

class PlayerCar {
  public:
    const CarController* find(const Scene* scene);

  private:
    TreeFinds<std::pair<const SceneObject*, const CarController*>> cars_;
};

}  // namespace fw
