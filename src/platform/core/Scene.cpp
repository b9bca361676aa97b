// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Scene.hpp"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"

namespace fw {

// Owns the object trees of a scene and carries them from building through activation to unloading,
// and deep-copies stored trees into it. Roots added before activate() only wait in the list; later
// ones attach at once. Behaviours sit in two parallel arrays indexed by their sceneIndex, where
// leaving makes a hole that compact() closes. Destroyed objects move to a graveyard that unload()
// empties. Copying takes two passes: build the new tree while recording source and copy pairs,
// then re-point references through those pairs.
Scene::~Scene() {
    if (live_ && !unloading_) unload();
}

SceneObject& Scene::addRoot(std::unique_ptr<SceneObject> o) {
    SceneObject& ref = *o;
    ref.setParentInternal(nullptr);
    roots_.push_back(std::move(o));
    bumpTreeGeneration();
    if (live_) {
        ref.attachToScene(this);
        ref.propagateActive(true, true);
    }
    return ref;
}

void Scene::activate() {
    if (live_) return;
    live_ = true;
    // Every waiting root is attached before the second loop switches them on, so enable hooks can
    // rely on the others having joined. Both loops go by index because a hook that adds a root may
    // reallocate roots_.
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->attachToScene(this);
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->propagateActive(true, true);
}

SceneObject* Scene::find(const std::string& path) const {
    std::size_t start = path.find_first_not_of('/');
    if (start == std::string::npos) return nullptr;
    std::size_t slash = path.find('/', start);
    std::string first = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Root names may repeat: when the rest of the path is not found under one match, the next is
    // tried. "Canvas/Loading" looks for "Loading" under each root named "Canvas".
    for (auto& r : roots_) {
        if (r->name != first) continue;
        if (slash == std::string::npos) return r.get();
        if (auto* f = r->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

Material* Scene::material(const std::string& n) const {
    auto it = materials.find(n);
    return it == materials.end() ? nullptr : it->second.get();
}

// An unknown name gives a template with a null source, for which instantiate() returns null.
ObjectTemplate Scene::templ(const std::string& n) const {
    auto it = templates.find(n);
    return ObjectTemplate{it == templates.end() ? nullptr : it->second.get()};
}

// UINT32_MAX in sceneIndex means not registered, so registering twice has no effect. Both arrays
// must grow together, as one index serves both.
void Scene::registerBehaviour(Behaviour& b) {
    if (b.sceneIndex != UINT32_MAX) return;
    b.sceneIndex = static_cast<std::uint32_t>(behaviours_.size());
    behaviours_.push_back(&b);
    dispatch_.push_back(b.dispatched() ? 1 : 0);
    if (!b.started()) {
        pendingStart_.push_back(&b);
        if (b.live()) startsDue_ = true;
    }
}

void Scene::unregisterBehaviour(Behaviour& b) {
    if (b.sceneIndex == UINT32_MAX) return;
    // Leaves a hole instead of erasing, so the indexes of the other behaviours stay right until
    // compact() runs. Readers of behaviours() must expect null entries.
    behaviours_[b.sceneIndex] = nullptr;
    dispatch_[b.sceneIndex] = 0;
    b.sceneIndex = UINT32_MAX;
    needsCompact_ = true;
    if (!b.started()) std::erase(pendingStart_, &b);
}

// Swapping empties the list first, so behaviours that register while the caller works through the
// result gather in a fresh list.
std::vector<Behaviour*> Scene::takePendingStarts() {
    std::vector<Behaviour*> out;
    out.swap(pendingStart_);
    return out;
}

// Closes the holes in place and keeps the joining order: [A, null, C] becomes [A, C], and C's
// sceneIndex goes from 2 to 1. Indexes taken earlier are stale afterwards.
void Scene::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b) continue;
        b->sceneIndex = static_cast<std::uint32_t>(kept);
        behaviours_[kept] = b;
        dispatch_[kept] = dispatch_[i];
        ++kept;
    }
    behaviours_.resize(kept);
    dispatch_.resize(kept);
}

namespace {
void removeFromScene(SceneObject& o) {
    for (auto& c : o.components()) c->onRemovedFromScene();
    for (auto& ch : o.children()) removeFromScene(*ch);
}
void markTree(SceneObject& o) {
    o.markDestroyed();
    for (auto& ch : o.children()) markTree(*ch);
}
}  // namespace

void Scene::destroy(SceneObject& o) {
    if (o.destroyed() || o.scene() != this) return;
    bool parentActive = o.parent() ? o.parent()->activeInHierarchy() : live_;
    // The whole subtree is marked before any hook runs, so hooks see destroyed() as true and a
    // nested destroy() of the same object returns at the top.
    markTree(o);
    o.propagateActive(parentActive, true);
    removeFromScene(o);
    std::unique_ptr<SceneObject> owned;
    if (SceneObject* p = o.parent()) {
        owned = p->detachChild(&o);
    } else {
        for (auto it = roots_.begin(); it != roots_.end(); ++it)
            if (it->get() == &o) {
                owned = std::move(*it);
                roots_.erase(it);
                bumpTreeGeneration();
                break;
            }
    }
    // Ownership passes to the graveyard instead of ending here, which keeps the caller's reference
    // and scripts' pointers valid.
    if (owned) graveyard_.push_back(std::move(owned));
}

// unloading_ is never reset, so a second call, also one made from a hook during the first, does
// nothing.
void Scene::unload() {
    if (unloading_) return;
    unloading_ = true;
    if (live_) {
        // Waiting sequences and delayed calls refer to behaviours by plain pointer, so they are
        // dropped while those still exist.
        engine().scheduler.clear();
        live_ = false;
        // Behaviours on active objects are told that they stop (an advert hook removes
        // its banner when its scene goes).
        for (auto& r : roots_) r->propagateActive(false, true);
        for (auto& r : roots_) removeFromScene(*r);
    }
    roots_.clear();
    graveyard_.clear();
    bumpTreeGeneration();
    // Cleared after the objects are gone, since an unregisterBehaviour() call made during their
    // teardown still writes to these arrays by index.
    behaviours_.clear();
    dispatch_.clear();
    pendingStart_.clear();
}

namespace {
// Each object and component of the source beside its copy: sorted flat lists, filled once and
// searched while re-pointing. Most copies are of a few objects (a loader's template or grid
// cell, a prefab): no allocation per entry.
template <class T>
class CopyMap {
  public:
    void add(const T* from, T* to) { pairs_.emplace_back(from, to); }
    void seal() {
        // std::less orders pointers to unrelated objects consistently, which a plain < does not
        // promise. find() searches by halves, so seal() must come after the last add().
        std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) {
            return std::less<const T*>()(a.first, b.first);
        });
    }
    // The copy of `from`, or null when it lies outside the source.
    T* find(const T* from) const {
        auto it = std::lower_bound(
            pairs_.begin(), pairs_.end(), from,
            [](const auto& a, const T* key) { return std::less<const T*>()(a.first, key); });
        return it != pairs_.end() && it->first == from ? it->second : nullptr;
    }

  private:
    std::vector<std::pair<const T*, T*>> pairs_;
};

struct RefMaps {
    CopyMap<SceneObject> objects;
    CopyMap<Component> components;
};

std::unique_ptr<SceneObject> copyTree(const SceneObject& src, RefMaps& maps) {
    auto o = std::make_unique<SceneObject>(src.name);
    o->tag = src.tag;
    o->setLocalPosition(src.local().position);
    o->setLocalRotation(src.local().rotation);
    o->setLocalScale(src.local().scale);
    if (!src.activeSelf()) o->setActive(false);
    o->setMadeFrom(src.madeFrom());
    maps.objects.add(&src, o.get());
    for (auto& c : src.components()) {
        auto copy = c->clone();
        // Recorded before the move below, which leaves copy empty.
        maps.components.add(c.get(), copy.get());
        o->addComponent(std::move(copy));
    }
    for (auto& ch : src.children()) o->addChild(copyTree(*ch, maps));
    return o;
}

// Pointers that lead outside the source, and null ones, have no entry in the maps and stay as they
// are.
void remap(SceneObject& o, const RefMaps& maps) {
    auto mapObj = [&](SceneObject*& p) {
        if (SceneObject* c = maps.objects.find(p)) p = c;
    };
    auto mapComp = [&](Component*& p) {
        if (Component* c = maps.components.find(p)) p = c;
    };
    for (auto& c : o.components()) {
        for (const FieldInfo& f : c->info().fields) {
            void* a = f.address(*c);
            switch (f.kind) {
                case FieldKind::Object: mapObj(*static_cast<SceneObject**>(a)); break;
                case FieldKind::ObjectList:
                    for (auto& p : *static_cast<std::vector<SceneObject*>*>(a)) mapObj(p);
                    break;
                case FieldKind::Component:
                case FieldKind::ComponentList: {
                    // One loop serves single references and lists alike; the value goes through
                    // refGet and refSet, so the field's own pointer type need not be known here.
                    std::size_t n = f.refCount(*c);
                    for (std::size_t i = 0; i < n; ++i) {
                        Component* p = f.refGet(*c, i);
                        mapComp(p);
                        f.refSet(*c, i, p);
                    }
                    break;
                }
                case FieldKind::BindingList:
                    for (auto& b : *static_cast<std::vector<Binding>*>(a)) mapComp(b.target);
                    break;
                default: break;
            }
        }
    }
    for (auto& ch : o.children()) remap(*ch, maps);
}
}  // namespace

// Re-pointing waits until the whole tree is copied, because a component may refer to an object
// that comes later in the tree.
std::unique_ptr<SceneObject> cloneTree(const SceneObject& source) {
    RefMaps maps;
    auto copy = copyTree(source, maps);
    maps.objects.seal();
    maps.components.seal();
    remap(*copy, maps);
    return copy;
}

SceneObject* instantiateInto(Scene& scene, const SceneObject& source, SceneObject* parent) {
    auto copy = cloneTree(source);
    // Replaces the origin copyTree() carried over, for the root only; the children keep the
    // madeFrom() of their sources.
    copy->setMadeFrom(&source);
    // The copy joins its parent or the scene only now, with its references already re-pointed, so
    // hooks run by joining see a finished tree.
    if (parent) return &parent->addChild(std::move(copy));
    return &scene.addRoot(std::move(copy));
}

SceneObject* instantiate(const ObjectTemplate& t, SceneObject* parent) {
    Scene* s = engine().scene();
    if (!t.source || !s) return nullptr;
    return instantiateInto(*s, *t.source, parent);
}

// Goes to the scene that holds the object, which need not be the engine's current one; null or an
// object without a scene is ignored.
void destroy(SceneObject* o) {
    if (o && o->scene()) o->scene()->destroy(*o);
}

}  // namespace fw
