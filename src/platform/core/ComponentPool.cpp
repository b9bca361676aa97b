// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/ComponentPool.hpp"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace fw::component_pool {

namespace {

constexpr std::size_t kGrain = 16;      // every size is rounded up to this
constexpr std::size_t kLargest = 1024;  // larger components come from the general heap
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// One size: freed blocks are used again first (the most recently freed, which is still in the
// cache), then the rest of the newest chunk in address order.
struct SizeClass {
    FreeBlock* freed = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

struct Pools {
    std::mutex mutex;  // the engine is single-threaded; this keeps a stray thread harmless
    std::array<SizeClass, kLargest / kGrain> classes{};
    std::vector<std::unique_ptr<char[]>> chunks;  // held for the process's life
};

Pools& pools() {
    static Pools* p = new Pools;  // never destroyed: components may outlive static destructors
    return *p;
}

std::size_t classOf(std::size_t bytes) {
    return (bytes + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    Pools& p = pools();
    const std::size_t index = classOf(bytes);
    const std::size_t size = (index + 1) * kGrain;
    std::lock_guard lock(p.mutex);
    SizeClass& c = p.classes[index];
    if (FreeBlock* block = c.freed) {
        c.freed = block->next;
        return block;
    }
    if (c.next == nullptr || static_cast<std::size_t>(c.end - c.next) < size) {
        const std::size_t chunk = kChunkBytes - kChunkBytes % size;
        p.chunks.push_back(std::make_unique<char[]>(chunk));
        c.next = p.chunks.back().get();
        c.end = c.next + chunk;
    }
    void* out = c.next;
    c.next += size;
    return out;
}

void release(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (bytes == 0 || bytes > kLargest) {
        ::operator delete(ptr);
        return;
    }
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    SizeClass& c = p.classes[classOf(bytes)];
    auto* block = static_cast<FreeBlock*>(ptr);
    block->next = c.freed;
    c.freed = block;
}

}  // namespace fw::component_pool
