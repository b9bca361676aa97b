// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scene objects: the nodes of a loaded scene. Each has a name, a tag, its own active
// flag, a transform local to its parent, ordered children and components.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/WeakRef.hpp"

namespace fw {

class Component;
class Scene;

namespace detail {
// `c` as a T, or null: dynamic_cast's answer, which hangs on the component's class alone,
// so it is worked out once per class (and thread) and then read from a table.
template <class T>
T* componentAs(Component* c) {
    static thread_local std::vector<signed char> known;  // by kind: 0 not yet asked, 1 a T, -1 not
    const std::uint32_t k = c->kindIndex();
    if (k >= known.size()) known.resize(k + 1, 0);
    signed char& is = known[k];
    if (is == 0) is = dynamic_cast<T*>(c) ? 1 : -1;
    return is > 0 ? static_cast<T*>(c) : nullptr;
}
}  // namespace detail

// Moves on whenever an object or a component joins or leaves any tree (objects added,
// detached, destroyed or freed; components added). What a system found by walking a tree
// (the sources heard, the player's car) stays right while this has not moved; switching
// objects on and off does not move it, so such lists are filtered by liveness when read.
std::uint64_t treeGeneration();
void bumpTreeGeneration();

struct Transform {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

class SceneObject {
  public:
    explicit SceneObject(std::string name = {});
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";

    // Transform, local to the parent. Writes move transformVersion on, for this object and
    // every object below it, so that systems holding a copy (the physics world) notice
    // that a script moved the object or a parent of it.
    const Transform& local() const { return local_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 worldPosition() const;
    glm::quat worldRotation() const;
    glm::mat4 worldMatrix() const;
    void setWorldPosition(const glm::vec3& p);
    void setWorldRotation(const glm::quat& q);
    // Turns about the object's own axis by an angle in degrees.
    void rotateLocal(const glm::vec3& axis, float degrees);
    std::uint64_t transformVersion() const {
        if (unread_) markRead();
        return transformVersion_;
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    // Finds a descendant by a path of names separated by '/'.
    SceneObject* find(const std::string& path) const;
    std::string path() const;

    Component& addComponent(std::unique_ptr<Component> c);
    template <class T, class... A>
    T& add(A&&... args) {
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = detail::componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->getAllInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene* scene() const { return scene_; }
    bool destroyed() const { return destroyed_; }
    // What WeakRef<SceneObject> holds on to (platform/core/WeakRef.hpp).
    const Anchor& anchor() const { return anchor_; }
    // The template this object was instantiated from, if any.
    const SceneObject* madeFrom() const { return madeFrom_; }

    // Engine internals.
    void attachToScene(Scene* s);
    void setParentInternal(SceneObject* p) {
        parent_ = p;
        bump();
    }
    std::unique_ptr<SceneObject> detachChild(SceneObject* child);
    void markDestroyed() { destroyed_ = true; }
    void setMadeFrom(const SceneObject* t) { madeFrom_ = t; }
    // Recomputes the cached hierarchy flag of this subtree and tells components whose
    // state changed, in child order.
    void propagateActive(bool parentActive, bool notify);

  private:
    Transform local_;
    std::uint64_t transformVersion_ = 0;
    // World transforms are asked for far more often than objects move: keep them until
    // this object or a parent moves (bump marks the subtree).
    mutable glm::mat4 worldMatrixCache_{1.0f};
    mutable glm::quat worldRotationCache_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldMatrixStale_ = true;
    mutable bool worldRotationStale_ = true;
    // The local matrix alone, kept while this object's own transform stands: children of a
    // moving parent (a vehicle's attachments, a rotor's blades) rebuild their world matrix
    // with one product instead of three.
    mutable glm::mat4 localMatrixCache_{1.0f};
    mutable bool localMatrixStale_ = true;
    // Set by a move that reached this object: its version has moved on and its world
    // transforms are stale since anyone last asked for them. It holds for the whole
    // subtree below as well, so a parent that turns every frame under unwatched children
    // (the blades of a windmill that nothing draws or collides with) marks itself alone;
    // asking for any of this object's transforms clears it here and above.
    mutable bool unread_ = true;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    const SceneObject* madeFrom_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Anchor anchor_;
    void bump();
    void markRead() const;
};

}  // namespace fw
