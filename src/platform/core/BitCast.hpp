// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// std::bit_cast where a standard library has it, and the same through memcpy where it does not
// (the web build's); the game uses it only on values, never in constant expressions.
#include <cstring>
#include <type_traits>

namespace fw {

template <class To, class From>
To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bitCast between types of different sizes");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace fw
