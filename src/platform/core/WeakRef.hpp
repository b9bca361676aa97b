// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reference to a scene object or a component that may be kept across frames. Plain
// pointers stay right for the life of one scene (destroyed objects are kept until it
// unloads); what outlives a scene (the window, the systems, process-wide state) may see
// its target freed under it: a click that loads another scene frees every widget it knew.
// A WeakRef reads null from the moment its target is freed, and never reads as another
// object that took the freed one's address.
#include <cstdint>
#include <memory>

namespace fw {

// The token an object or a component lends its weak references: made on the first one,
// let go of when its owner is freed. Beside it, an id for what keys things by their owner
// from frame to frame (a sound's voice, a wheel's roll) without holding it: never given
// twice in a process, where an address is given again as soon as it is freed.
class Anchor {
  public:
    Anchor() = default;
    // A copy (a cloned component, an instantiated object) is another thing: its own token.
    Anchor(const Anchor&) {}
    Anchor& operator=(const Anchor&) { return *this; }
    ~Anchor() = default;

    std::weak_ptr<const void> token() const {
        if (!token_) token_ = std::make_shared<char>('\0');
        return token_;
    }
    // Every reference reads null from now on (the owner is being freed).
    void release() { token_.reset(); }

    // Nonzero; made on the first call.
    std::uint64_t id() const {
        if (!id_) id_ = nextId();
        return id_;
    }

  private:
    static std::uint64_t nextId();
    mutable std::shared_ptr<const void> token_;
    mutable std::uint64_t id_ = 0;
};

template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* p) : ptr_(p) {  // NOLINT(google-explicit-constructor): stands for a T*
        if (p) alive_ = p->anchor().token();
    }

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = WeakRef(); }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace fw
