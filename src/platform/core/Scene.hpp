// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A loaded scene: its root objects, its stored templates and materials, and the
// behaviours that the frame loop drives. Destroyed objects are detached, switched off
// and kept until the scene unloads, so the plain pointers that scripts hold stay valid
// for the life of the scene; destroyed() tells whether one is gone. What outlives the
// scene holds them by WeakRef (platform/core/WeakRef.hpp).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class Behaviour;

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;      // the first name the scene registry lists for it
    std::string file;      // the scene file it came from
    int buildIndex = -1;
    Material* sky = nullptr;

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Adds a root object. While the scene is being built it only joins the list; once
    // the scene is live it joins the frame loop at once.
    SceneObject& addRoot(std::unique_ptr<SceneObject> o);
    // Makes the scene live: every object joins, active ones are told they are enabled.
    void activate();
    bool live() const { return live_; }
    // Finds an object by its path from the roots ("Canvas/Loading"), a leading '/' allowed.
    SceneObject* find(const std::string& path) const;

    // Templates and materials by name (owned here, never part of the hierarchy).
    std::map<std::string, std::unique_ptr<SceneObject>> templates;
    std::map<std::string, std::unique_ptr<Material>> materials;
    Material* material(const std::string& n) const;
    ObjectTemplate templ(const std::string& n) const;

    // Visits every live (not destroyed) object, depth first, in child order.
    template <class F>
    void forEachObject(F&& f) const {
        for (auto& r : roots_) visit(*r, f);
    }

    // Frame-loop bookkeeping. The dispatch list holds every behaviour in the order it
    // joined; beside it, one byte each says whether the frame calls its update(), kept
    // up to date as behaviours start and go live or idle. A frame's update pass then
    // reads two dense arrays and only the behaviours it calls, never their objects.
    void registerBehaviour(Behaviour& b);
    void unregisterBehaviour(Behaviour& b);
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    const std::vector<std::uint8_t>& dispatch() const { return dispatch_; }
    void setDispatched(std::uint32_t sceneIndex, bool on) { dispatch_[sceneIndex] = on ? 1 : 0; }
    // Behaviours not started yet wait here until they are live. startsDue() tells that
    // one of them may have gone live since the last look.
    std::vector<Behaviour*> takePendingStarts();
    void keepPendingStart(Behaviour* b) { pendingStart_.push_back(b); }
    void noteStartDue() { startsDue_ = true; }
    bool takeStartsDue() {
        const bool due = startsDue_;
        startsDue_ = false;
        return due;
    }
    void compact();

    // Destroying: detach, switch off, keep in the graveyard.
    void destroy(SceneObject& o);
    std::size_t destroyedCount() const { return graveyard_.size(); }
    // Ends everything: behaviours are told they stop, the objects go.
    void unload();
    bool unloading() const { return unloading_; }

private:
    template <class F>
    static void visit(SceneObject& o, F& f) {
        f(o);
        for (auto& c : o.children()) visit(*c, f);
    }
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<Behaviour*> behaviours_;
    std::vector<std::uint8_t> dispatch_;
    std::vector<Behaviour*> pendingStart_;
    bool needsCompact_ = false;
    bool startsDue_ = false;
    bool unloading_ = false;
    bool live_ = false;
};

// Deep-copies a stored object into the given scene (as a root, or under a parent).
// References inside the copy that pointed into the template point into the copy.
// The copy is usable at once; its behaviours start before its first frame.
SceneObject* instantiate(const ObjectTemplate& t, SceneObject* parent = nullptr);
SceneObject* instantiateInto(Scene& scene, const SceneObject& source, SceneObject* parent);
// Deep copy without a scene (used by the loader for templates and generators).
std::unique_ptr<SceneObject> cloneTree(const SceneObject& source);
void destroy(SceneObject* o);

}  // namespace fw
