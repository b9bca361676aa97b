// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A buffer that is about to be written whole, left unset where the standard library can do so
// (std::make_unique_for_overwrite); where it cannot (the web build's), zeroed: a little slower,
// the same result.
#include <cstddef>
#include <memory>

namespace fw {

template <class T>
std::unique_ptr<T[]> makeBufferForOverwrite(std::size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T[]>(n);
#else
    return std::make_unique<T[]>(n);
#endif
}

}  // namespace fw
