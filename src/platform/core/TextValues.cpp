// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/TextValues.hpp"

#include <charconv>

namespace fw {

bool parseInt(std::string_view s, long long& out) {
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    // from_chars takes a minus sign itself, so without the second test "+-5" would read as -5.
    if (s.empty() || (plus && s.front() == '-')) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // "12x" parses as 12 but stops at the x, so the end check rejects it.
    return ec == std::errc() && p == s.data() + s.size();
}

std::string printable(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    // Unsigned, since a negative char would index before the start of hex.
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace fw
