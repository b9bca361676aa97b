// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the shipped levels of a mode do, read once from the game's own gameplay scene: the
// tests that build their scenes in code give each level root a copy of its plan, so they
// check the shipped levels as the game plays them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Scene.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "play/Gameplay.hpp"
#include "state/Modes.hpp"
#include "tasks/LevelPlan.hpp"

namespace shipped {

inline std::filesystem::path sceneFile(const modes::Mode& mode) {
    return std::filesystem::path(FW_ASSET_DIR) / "scenes" /
           ("gameplay_" + std::string(mode.name) + ".yaml");
}

inline const std::vector<LevelPlan>& plans(const modes::Mode& mode) {
    static std::map<const modes::Mode*, std::vector<LevelPlan>> cache;
    auto it = cache.find(&mode);
    if (it != cache.end()) return it->second;
    std::vector<LevelPlan> out;
    const auto scene = fw::loadSceneFile(sceneFile(mode));
    scene->forEachObject([&](fw::SceneObject& o) {
        if (const auto* m = o.get<Gameplay>(); m && &m->mode() == &mode && out.empty())
            for (const LevelPlan* p : m->plans) out.push_back(*p);
    });
    EXPECT_FALSE(out.empty()) << sceneFile(mode) << " has no levels";
    return cache.emplace(&mode, std::move(out)).first->second;
}

// Gives level root n the shipped plan of level n and lists it with the manager.
inline void addPlans(Gameplay& m, const std::vector<fw::SceneObject*>& roots) {
    const auto& p = plans(m.mode());
    for (std::size_t n = 0; n < roots.size() && n < p.size(); ++n)
        m.plans.push_back(&roots[n]->add<LevelPlan>(p[n]));
}

}  // namespace shipped
