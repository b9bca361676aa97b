// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Component.hpp"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/core/ComponentPool.hpp"
#include "platform/core/Object.hpp"

namespace fw {

// The sanitizer build leaves components to the general heap, whose quarantine and poisoning
// are what catch a component used after it was destroyed.
#if defined(__SANITIZE_ADDRESS__)
#define FW_COMPONENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_COMPONENT_POOL 0
#endif
#endif
#ifndef FW_COMPONENT_POOL
#define FW_COMPONENT_POOL 1
#endif

void* Component::operator new(std::size_t bytes) {
    return FW_COMPONENT_POOL ? component_pool::allocate(bytes) : ::operator new(bytes);
}

// Must pair with operator new above: both test the same macro, and bytes has to be the size that
// was allocated, because the pool picks the free list from it. A 40-byte component, for example,
// goes back to the list of 48-byte blocks.
void Component::operator delete(void* p, std::size_t bytes) noexcept {
    if (FW_COMPONENT_POOL)
        component_pool::release(p, bytes);
    else
        ::operator delete(p);
}

// Numbers start at 1, since 0 in kind_ means not asked yet. emplace leaves an existing entry
// alone, so with three classes known n is 4, but a known class still gets its old number back.
std::uint32_t Component::learnKind() const {
    static std::mutex guard;
    static std::unordered_map<std::type_index, std::uint32_t> kinds;
    const std::lock_guard<std::mutex> lock(guard);
    const auto n = static_cast<std::uint32_t>(kinds.size()) + 1;
    kind_ = kinds.emplace(std::type_index(typeid(*this)), n).first->second;
    return kind_;
}

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    // Stored before the hook runs, so live() inside onActivated() or onDeactivated() already gives
    // the new answer.
    enabled_ = e;
    if (object_ && object_->activeInHierarchy()) {
        if (e)
            onActivated();
        else
            onDeactivated();
    }
}

bool Component::live() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

}  // namespace fw
