// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's models from files: their parts become meshes once, and each frame a
// model's wheels roll with the speed of what carries them and its knuckles turn with the
// steering. Only what is drawn moves; no game value changes.
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drivers/render/SceneRenderer.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/kits/PathFollower.hpp"
#include "platform/kits/VehicleKit.hpp"

namespace fw::drivers {

namespace {

// A jump (a vehicle put back at a start point) is not a speed.
constexpr float kFastestRoll = 40.0f;  // m/s

struct Drive {
    const CarController* car = nullptr;
    bool known = false;
    float speed = 0.0f;  // m/s along the object's facing
};

// The car controller of the vehicle a model belongs to, or the path follower of a traffic
// car; a trailer has neither and rolls by how far it moved.
// Asked for every moving model in every frame, up through its parents: the components are
// told apart by their class tables (both classes are final), not by dynamic_cast.
Drive driveOf(const SceneObject& o) {
    static const ClassInfo* const carInfo = &CarController::classInfo();
    static const ClassInfo* const pathInfo = &PathFollower::classInfo();
    for (const SceneObject* a = &o; a; a = a->parent()) {
        const PathFollower* path = nullptr;
        for (const auto& c : a->components()) {
            const ClassInfo* i = &c->info();
            if (i == carInfo) {
                const auto* car = static_cast<const CarController*>(c.get());
                return {car, true, car->speed() / 3.6f};
            }
            if (i == pathInfo && !path) path = static_cast<const PathFollower*>(c.get());
        }
        if (path) return {nullptr, true, path->enabled() ? path->speed : 0.0f};
    }
    return {};
}

}  // namespace

const SceneRenderer::DrawnModel* SceneRenderer::drawnModel(const std::string& name) {
    // Asked for every model renderer of every frame: the models of the folder in use are
    // found by their name alone, with no key string built (and allocated) each time.
    if (assetDir_ != byNameDir_) {
        byName_.clear();
        byNameDir_ = assetDir_;
    }
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    const std::string key = assetDir_ + "\n" + name;
    if (auto it = models_.find(key); it != models_.end()) return byName_[name] = it->second.get();
    std::unique_ptr<DrawnModel> made;
    try {
        auto file = loadModelFile(modelPath(assetDir_, name));
        made = std::make_unique<DrawnModel>();
        for (const ModelPartMesh& p : modelMeshes(*file, name)) {
            made->meshes.push_back(p.mesh.vertices.empty()
                                       ? nullptr
                                       : upload(p.mesh, "model:" + key + "/" + p.mesh.name));
            made->poses.push_back(p.pose);
            made->moves = made->moves || p.pose.kind != ModelPart::Kind::Body;
        }
    } catch (const ModelError& e) {
        // The scene loader has read it already; a file damaged since draws as a box, told
        // once (the failure is kept like a drawn model).
        std::fprintf(stderr, "fieldwork: model \"%s\": %s (drawn as a box)\n", name.c_str(),
                     e.what());
        made.reset();
    }
    const DrawnModel* p = made.get();
    models_[key] = std::move(made);
    byName_[name] = p;
    return p;
}

void SceneRenderer::walkModel(const Renderer& r, const SceneObject& o, const glm::mat4& world,
                              double gameDt) {
    const DrawnModel* dm = drawnModel(r.model);
    if (!dm) {
        if (GpuMesh* box = mesh("box")) items_.push_back({&r, world, box});
        return;
    }
    // Most models (trees, fences, buildings) are one still mesh: nothing to keep per object.
    if (!dm->moves) {
        for (std::size_t i = 0; i < dm->meshes.size(); ++i)
            if (dm->meshes[i]) items_.push_back({&r, world * dm->poses[i].rest, dm->meshes[i]});
        return;
    }
    Rolling& roll = rolling_[r.anchor().id()];
    roll.seen = generation_;
    const float dt = static_cast<float>(gameDt);
    const glm::vec3 at = glm::vec3(world[3]);
    Drive drive = driveOf(o);
    if (!drive.known && roll.placed && dt > 0.0f) {
        const glm::vec3 ahead = glm::vec3(world[2]);
        const float len = glm::length(ahead);
        if (len > 1e-6f) drive.speed = glm::dot(at - roll.lastPos, ahead / len) / dt;
        if (std::fabs(drive.speed) > kFastestRoll) drive.speed = 0.0f;
    }
    roll.lastPos = at;
    roll.placed = true;
    float steer = 0.0f;
    if (drive.car)
        steer = steeringAngle(drive.car->steer, drive.car->speed(), drive.car->wheelBase,
                              drive.car->turningRadius, drive.car->steerFadeSpeed);
    poseParts(dm->poses, world, drive.speed * dt, steer, roll.angles, placed_);
    for (std::size_t i = 0; i < dm->meshes.size(); ++i)
        if (dm->meshes[i]) items_.push_back({&r, placed_[i], dm->meshes[i]});
}

void SceneRenderer::forgetUnseenModels() {
    std::erase_if(rolling_, [&](const auto& kv) { return kv.second.seen != generation_; });
}

}  // namespace fw::drivers
