// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Components belong to one object. Every component class describes its fields (and,
// for scripts, its operations) in a ClassInfo table: that table is how scene files
// fill them, how instantiation re-points references, and how scenarios read them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/WeakRef.hpp"

namespace fw {

class SceneObject;
struct ClassInfo;

class Component {
  public:
    virtual ~Component() = default;
    // Components of one size live side by side (ComponentPool.hpp); the sized delete is
    // called with the size of the most derived class through the virtual destructor.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes) noexcept;
    SceneObject* object() const { return object_; }
    SceneObject& obj() const { return *object_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);

    virtual const ClassInfo& info() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;

    // Called when the component starts or stops taking part: its object became active or
    // inactive in the hierarchy, or its own enabled flag changed while the object is active.
    virtual void onActivated() {}
    virtual void onDeactivated() {}
    // Called once after the component joined a live scene (also on instantiation).
    virtual void onAddedToScene() {}
    virtual void onRemovedFromScene() {}

    bool live() const;  // enabled and its object active in the hierarchy

    // The component's class as a small number, handed out in the order classes are first
    // asked about: what SceneObject::get keys its memory of dynamic_cast's answers by.
    std::uint32_t kindIndex() const { return kind_ ? kind_ : learnKind(); }

    void setObjectInternal(SceneObject* o) { object_ = o; }
    // What WeakRef<Component> holds on to (platform/core/WeakRef.hpp).
    const Anchor& anchor() const { return anchor_; }
    void releaseAnchor() { anchor_.release(); }

  protected:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

  private:
    std::uint32_t learnKind() const;
    SceneObject* object_ = nullptr;
    mutable std::uint32_t kind_ = 0;  // 0 until first asked: a constructor sees its own class
    bool enabled_ = true;
    Anchor anchor_;
};

}  // namespace fw

// Declares the class table and the copy used by instantiation.
#define FW_COMPONENT(Class)                                   \
  public:                                                     \
    const ::fw::ClassInfo& info() const override {            \
        return Class::classInfo();                            \
    }                                                         \
    static const ::fw::ClassInfo& classInfo();                \
    std::unique_ptr<::fw::Component> clone() const override { \
        return std::make_unique<Class>(*this);                \
    }
