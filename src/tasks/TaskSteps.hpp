// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small steps that the task scripts and a level's steps are written in. Whatever a scene
// forgot (no rigid body on the vehicle, no camera on drv_cam, an empty or missing list
// entry, a level root or crop patch without the child a step names) makes that step do
// nothing rather than bring the game down; the steps around it still run.
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace tasksteps {

// Entry i of a list, or nothing when the list is too short for it.
template <class T>
T* item(const std::vector<T*>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : nullptr;
}
inline fw::SceneObject* childOf(const fw::SceneObject* o, int k) {
    return o && k >= 0 ? o->child(static_cast<std::size_t>(k)) : nullptr;
}

inline void show(fw::SceneObject* o) {
    if (o) o->setActive(true);
}
inline void hide(fw::SceneObject* o) {
    if (o) o->setActive(false);
}

// Brake and release: the drag of the vehicle's own rigid body.
inline void setDrag(fw::SceneObject& vehicle, float drag) {
    if (auto* body = vehicle.get<fw::RigidBody>()) body->drag = drag;
}

// Position first, then rotation, in world space.
inline void placeAt(fw::SceneObject* vehicle, const fw::SceneObject* marker) {
    if (!vehicle || !marker) return;
    vehicle->setWorldPosition(marker->worldPosition());
    vehicle->setWorldRotation(marker->worldRotation());
}

inline void drivingCamera(fw::SceneObject* drvCam, bool on) {
    if (!drvCam) return;
    if (auto* camera = drvCam->get<fw::Camera>()) camera->setEnabled(on);
}

// The chase camera is the vehicle kit's camera on the manager's DRV_Camera object.
inline void setChaseDistance(fw::SceneObject* drvCamera, float distance) {
    if (!drvCamera) return;
    if (auto* chase = drvCamera->get<fw::ChaseCamera>()) chase->distance = distance;
}
inline void setChaseHeight(fw::SceneObject* drvCamera, float height) {
    if (!drvCamera) return;
    if (auto* chase = drvCamera->get<fw::ChaseCamera>()) chase->height = height;
}

inline void setAnimator(fw::SceneObject* o, bool on) {
    if (!o) return;
    if (auto* a = o->get<fw::Animator>()) a->setEnabled(on);
}

// An animation controller of a list (the attachments' or the gates').
inline void enable(fw::Animator* a, bool on) {
    if (a) a->setEnabled(on);
}

inline void freeze(fw::SceneObject* o) {
    if (!o) return;
    if (auto* body = o->get<fw::RigidBody>()) body->setKinematic(true);
}

// A vehicle without the kit's car controller counts as standing still.
inline bool moving(const fw::SceneObject& vehicle) {
    const auto* car = vehicle.get<fw::CarController>();
    // Reversing down a strip works it as well as driving forward does.
    return car && std::fabs(car->speed()) >= 5.0f;
}

// The first box collider of the object (an attachment may carry a circle as well).
inline fw::Collider* boxCollider(const fw::SceneObject* o) {
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (auto* col = dynamic_cast<fw::Collider*>(c.get()); col && col->shape == "box")
            return col;
    return nullptr;
}

}  // namespace tasksteps
