// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Object.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <atomic>

#include "platform/core/Component.hpp"
#include "platform/core/Scene.hpp"

namespace fw {

namespace {
// Keeps a tree of objects that own their children and components, with world transforms worked out
// only when asked for. A setter stores the local part and marks the subtree stale; a read
// recomputes from the parent upward and caches the result. Changes of structure raise a global
// counter, which lets holders of remembered lookups see that the tree has changed. Active state
// runs downward, from the scene or parent through each object's own flag to its components and
// children.
std::atomic<std::uint64_t> treeGeneration_{1};
}

// Relaxed order is enough: ids need only be distinct, and the atomic add ensures that.
std::uint64_t Anchor::nextId() {
    // Past the few keys that users reserve for things of their own (audio's implicit engine).
    static std::atomic<std::uint64_t> next{1u << 16};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t treeGeneration() {
    return treeGeneration_.load(std::memory_order_relaxed);
}
void bumpTreeGeneration() {
    treeGeneration_.fetch_add(1, std::memory_order_relaxed);
}

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}
// A freed object may have been remembered by address; a new one could take its place.
// Its weak references, and its components', read null before any part of it goes.
SceneObject::~SceneObject() {
    bumpTreeGeneration();
    anchor_.release();
    // Members are destroyed after this body, so all components still exist while their anchors are
    // released.
    for (auto& c : components_) c->releaseAnchor();
}

// Keeps the rule that everything below an unread object is unread and stale too. Ten moves with no
// read between them walk the subtree once; the other nine stop here. A descendant's version
// therefore does not count every move above it, only the first since it was read.
void SceneObject::bump() {
    ++transformVersion_;
    worldMatrixStale_ = true;
    worldRotationStale_ = true;
    // Unread before, so all below are unread too: they have moved on since last asked.
    if (unread_) return;
    unread_ = true;
    for (auto& c : children_)
        if (!c->unread_) c->bump();
}

// Above an object that was read nothing may stay marked unread, or a move there would stop
// short of it; once one is read, all above it are (see unread_).
void SceneObject::markRead() const {
    for (const SceneObject* o = this; o && o->unread_; o = o->parent_) o->unread_ = false;
}

void SceneObject::setLocalPosition(const glm::vec3& p) {
    local_.position = p;
    localMatrixStale_ = true;
    bump();
}
void SceneObject::setLocalRotation(const glm::quat& q) {
    // Normalising at each set keeps rounding errors from building up over repeated rotations.
    local_.rotation = glm::normalize(q);
    localMatrixStale_ = true;
    bump();
}
void SceneObject::setLocalScale(const glm::vec3& s) {
    local_.scale = s;
    localMatrixStale_ = true;
    bump();
}

glm::mat4 SceneObject::worldMatrix() const {
    if (unread_) markRead();
    if (worldMatrixStale_) {
        // The local product has its own cache, so a move of the parent alone costs one matrix
        // multiplication here. Scale applies first, then rotation, then translation.
        if (localMatrixStale_) {
            localMatrixCache_ = glm::translate(glm::mat4(1.0f), local_.position) *
                                glm::mat4_cast(local_.rotation) *
                                glm::scale(glm::mat4(1.0f), local_.scale);
            localMatrixStale_ = false;
        }
        worldMatrixCache_ =
            parent_ ? parent_->worldMatrix() * localMatrixCache_ : localMatrixCache_;
        worldMatrixStale_ = false;
    }
    return worldMatrixCache_;
}

// Needs only the parent's matrix, as an object's own rotation and scale do not move its origin. It
// uses no cache of this object and so leaves its unread mark alone.
glm::vec3 SceneObject::worldPosition() const {
    if (!parent_) return local_.position;
    return glm::vec3(parent_->worldMatrix() * glm::vec4(local_.position, 1.0f));
}

// Combines rotations only; scale along the chain has no part in it.
glm::quat SceneObject::worldRotation() const {
    if (unread_) markRead();
    if (worldRotationStale_) {
        worldRotationCache_ =
            parent_ ? parent_->worldRotation() * local_.rotation : local_.rotation;
        worldRotationStale_ = false;
    }
    return worldRotationCache_;
}

void SceneObject::setWorldPosition(const glm::vec3& p) {
    if (!parent_) return setLocalPosition(p);
    // The parent's matrix must be invertible, so no scale above this object may be zero on an
    // axis.
    setLocalPosition(glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(p, 1.0f)));
}

void SceneObject::setWorldRotation(const glm::quat& q) {
    if (!parent_) return setLocalRotation(q);
    setLocalRotation(glm::inverse(parent_->worldRotation()) * q);
}

// The new turn is multiplied on the right, so the axis is in the object's own frame. It must not
// be the zero vector, which has no direction to normalise.
void SceneObject::rotateLocal(const glm::vec3& axis, float degrees) {
    setLocalRotation(local_.rotation * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

void SceneObject::setActive(bool active) {
    if (destroyed_) return;
    if (active == activeSelf_) return;
    activeSelf_ = active;
    // A root has no parent to ask and follows whether its scene is live. Under an inactive parent
    // only the flag changes, and it takes effect once the parent becomes active.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live());
    propagateActive(parentActive, true);
}

void SceneObject::propagateActive(bool parentActive, bool notify) {
    bool now = parentActive && activeSelf_ && scene_ && !destroyed_;
    // Children depend on this result, so if it is unchanged nothing below needs a visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (notify) {
        // Walks by index because a reaction may add components, and growth of the vector would
        // invalidate iterators. If a reaction flips the state, the nested call has already dealt
        // with the rest, so this one stops.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->enabled()) continue;
            if (now)
                c->onActivated();
            else
                c->onDeactivated();
            if (activeInHierarchy_ != now) return;  // a reaction switched us back
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagateActive(now, notify);
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    SceneObject& c = *child;
    bumpTreeGeneration();
    c.parent_ = this;
    c.bump();  // its world transform now hangs off this object
    children_.push_back(std::move(child));
    // The whole subtree joins the scene before any of it is activated, since propagateActive
    // treats an object without a scene as inactive.
    if (scene_) c.attachToScene(scene_);
    c.propagateActive(activeInHierarchy_, true);
    return c;
}

// Hands ownership to the caller, so dropping the result destroys the child. Only direct children
// are searched, and the child's scene and active state are not changed here.
std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            auto out = std::move(*it);
            children_.erase(it);
            bumpTreeGeneration();
            out->parent_ = nullptr;
            out->bump();
            return out;
        }
    }
    return nullptr;
}

// Starts at this object's children. Empty parts are skipped, so "/Car//Wheel" equals "Car/Wheel"
// and an empty path gives this object. Among equal names the first child is taken, with no return
// to a later one if the rest of the path fails.
SceneObject* SceneObject::find(const std::string& path) const {
    const SceneObject* cur = this;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        std::string part =
            path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!part.empty()) {
            const SceneObject* found = nullptr;
            for (auto& c : cur->children_)
                if (c->name == part) {
                    found = c.get();
                    break;
                }
            if (!found) return nullptr;
            cur = found;
        }
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return const_cast<SceneObject*>(cur);
}

// Includes the root's own name, which find on the root does not expect: for Car under Root this
// gives "/Root/Car", while Root finds it as "Car".
std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name : "/" + name;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    bumpTreeGeneration();
    ref.setObjectInternal(this);
    // Owner and list entry are in place before the hooks run, so a hook can already reach its
    // object and siblings. Without a scene the hooks wait for attachToScene.
    components_.push_back(std::move(c));
    if (scene_) {
        ref.onAddedToScene();
        if (activeInHierarchy_ && ref.enabled()) ref.onActivated();
    }
    return ref;
}

// Goes through the whole subtree, parents before children. A null scene clears the pointer without
// calling any hook.
void SceneObject::attachToScene(Scene* s) {
    scene_ = s;
    if (s)
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->onAddedToScene();
    for (auto& c : children_) c->attachToScene(s);
}

}  // namespace fw
