// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/Sequence.hpp"

#include <array>
#include <new>
#include <vector>

namespace fw {

namespace detail {
namespace {
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
std::array<std::vector<void*>, kClasses>& pools() {
    // Never destroyed: sequences may still be freed by other statics' destructors at
    // exit, and pooled frames stay reachable for the leak checker.
    static auto& p = *new std::array<std::vector<void*>, kClasses>();
    return p;
}
}  // namespace

void* allocateFrame(std::size_t size) {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (cls < kClasses) {
        auto& pool = pools()[cls];
        if (!pool.empty()) {
            void* p = pool.back();
            pool.pop_back();
            return p;
        }
        return ::operator new(cls* kGrain);
    }
    return ::operator new(size);
}

void freeFrame(void* p, std::size_t size) noexcept {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (cls < kClasses) {
        auto& pool = pools()[cls];
        if (pool.size() < 4096) {
            try {
                pool.push_back(p);
                return;
            } catch (...) {
            }
        }
        ::operator delete(p);
        return;
    }
    ::operator delete(p);
}
}  // namespace detail

}  // namespace fw
