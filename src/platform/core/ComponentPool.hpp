// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where components live in memory. A frame walks every behaviour of the scene in the order
// they were made; from the general heap, each sits between its object, the object's name and
// its lists, so at a million behaviours every update is a cache miss of its own. Components of
// one size are kept side by side in chunks instead, so the walk reads memory in order.
#include <cstddef>

namespace fw::component_pool {

// Blocks of up to 1024 bytes, aligned to 16, come from chunks kept per size (rounded up to
// 16); larger ones from the general heap. release takes the size allocate was given.
void* allocate(std::size_t bytes);
void release(void* p, std::size_t bytes) noexcept;

}  // namespace fw::component_pool
