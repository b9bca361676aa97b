// SPDX-License-Identifier: GPL-3.0-or-later
// Components of one size side by side: what makes a frame's walk over a million behaviours
// read memory in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/core/ComponentPool.hpp"

namespace fw {
namespace {

using component_pool::allocate;
using component_pool::release;

std::uintptr_t at(void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(ComponentPool, BlocksOfOneSizeFollowEachOtherAndAreReusedFirst) {
    // Larger than any component, so no other test has freed blocks of it.
    constexpr std::size_t kSize = 1000;  // rounded up to 1008
    std::vector<void*> blocks;
    for (int i = 0; i < 50; ++i) blocks.push_back(allocate(kSize));
    // Within a chunk (64 KiB holds 65 of them) each comes right after the last; 50 cross
    // into a new chunk at most once.
    int adjacent = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i)
        adjacent += at(blocks[i]) - at(blocks[i - 1]) == 1008u;
    EXPECT_GE(adjacent, 48);
    for (void* b : blocks) EXPECT_EQ(at(b) % 16, 0u);
    // Sizes that round to the same class share it; another size never lands in between.
    void* other = allocate(kSize - 20);
    for (void* b : blocks) EXPECT_NE(other, b);
    release(blocks[7], kSize);
    release(blocks[3], kSize - 5);
    EXPECT_EQ(allocate(kSize - 3), blocks[3]);  // the most recently freed comes back first
    EXPECT_EQ(allocate(kSize), blocks[7]);
    for (void* b : blocks) release(b, kSize);
    release(other, kSize - 20);
}

TEST(ComponentPool, EverySizeUpToTheLargestGetsWholeBlocksAndLargerOnesTheHeap) {
    std::set<std::uintptr_t> seen;
    std::vector<std::pair<void*, std::size_t>> live;
    for (std::size_t size : {1u, 15u, 16u, 17u, 100u, 1023u, 1024u, 1025u, 5000u}) {
        for (int i = 0; i < 3; ++i) {
            void* p = allocate(size);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(at(p) % 16, 0u) << size;
            // Writing the whole block disturbs no other (the sanitizer build checks the heap's).
            std::memset(p, 0xab, size);
            EXPECT_TRUE(seen.insert(at(p)).second) << size;
            live.emplace_back(p, size);
        }
    }
    for (auto& [p, size] : live) {
        const auto* bytes = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0xab) << size;
        release(p, size);
    }
}

}  // namespace
}  // namespace fw
