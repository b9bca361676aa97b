// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a walk of a scene's tree found (the sound sources, the player's car, the interface's
// canvases), kept while the tree keeps its shape: walked again only for another scene or
// when treeGeneration() moved. Walking thousands of objects every frame for a handful of
// them shows in profiles. Whether what was found is switched on is for the reader to check
// each time: switching objects on and off does not move the generation.
#include <cstdint>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"

namespace fw {

template <class T>
class TreeFinds {
  public:
    // walk(root, out) appends what it finds under root, in tree order.
    template <class Walk>
    const std::vector<T>& of(const Scene* scene, Walk&& walk) {
        if (scene != scene_ || treeGeneration() != generation_) {
            scene_ = scene;
            generation_ = treeGeneration();
            found_.clear();
            if (scene)
                for (auto& r : scene->roots()) walk(*r, found_);
        }
        return found_;
    }

  private:
    const Scene* scene_ = nullptr;
    std::uint64_t generation_ = 0;
    std::vector<T> found_;
};

// Switched on itself and every object above it (whether or not its scene is live).
inline bool switchedOnUpward(const SceneObject* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

}  // namespace fw
