// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/NumberText.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fw {
namespace {

// Converts floating point numbers to and from text under the from_chars and to_chars conventions.
// The portable reader screens out what strtod would accept too freely, then parses a terminated
// copy; the portable writer prints with more and more decimals until this parse gives the value
// back. The portable forms are always built, and a library feature macro decides whether the plain
// functions use them or the standard overloads.
template <class T>
T parse(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

template <class T>
std::from_chars_result readFloating(const char* first, const char* last, T& value) {
    // strtod takes what from_chars refuses: blanks, a '+', hexadecimal (of "0x1p3" from_chars
    // reads the 0 alone).
    const char* p = first;
    // Only looks past the minus to judge the next character; the sign itself is still parsed, as
    // the copy starts at `first`.
    if (p != last && *p == '-') ++p;
    if (p == last || std::isspace(static_cast<unsigned char>(*p)) || *p == '+')
        return {first, std::errc::invalid_argument};
    // The range is cut after the zero, so "0x1p3" gives 0 with the result pointing at the 'x'.
    if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
    // strtod needs a terminated string; the caller's range may run on into other text.
    std::string text(first, last);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be mistaken for a new one.
    errno = 0;
    T v = parse<T>(text.c_str(), &end);
    // Carries the stop position over from the copy to the caller's text: for "1.5,2" it is 3
    // characters in, at the comma.
    const char* stop = first + (end - text.c_str());
    if (stop == first) return {first, std::errc::invalid_argument};
    // Out of range is a value too large or too small to be anything but infinity or zero;
    // a subnormal still reads as the nearest value.
    if (errno == ERANGE && (std::isinf(v) || v == T(0)))
        return {stop, std::errc::result_out_of_range};
    // The caller's value is written only on success; each error return above leaves it untouched.
    value = v;
    return {stop, std::errc()};
}

template <class T>
std::to_chars_result writeFixed(char* first, char* last, T value) {
    // These must leave before the search below, since a NaN never equals what is read back.
    // signbit is used for its sign because comparing a NaN with 0 is false either way.
    if (std::isnan(value) || std::isinf(value)) {
        const char* word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                             : (value < 0 ? "-inf" : "inf");
        std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
        std::memcpy(first, word, n);
        return {first + n, std::errc()};
    }
    std::string text;
    // Even the smallest double, about 4.9e-324, needs far fewer decimals than this limit. For 0.1
    // the first try "0" reads back as 0, the second "0.1" matches and ends the search.
    for (int decimals = 0; decimals <= 1100; ++decimals) {
        int n = std::snprintf(nullptr, 0, "%.*f", decimals, static_cast<double>(value));
        // The extra character is room for the terminator snprintf writes; it is cut off again
        // before parsing.
        text.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(text.data(), text.size(), "%.*f", decimals, static_cast<double>(value));
        text.resize(static_cast<std::size_t>(n));
        // Must parse as T: the float 0.1f printed as "0.1" reads back equal as a float, but as a
        // double it would differ and cost further digits.
        if (parse<T>(text.c_str(), nullptr) == value) break;
    }
    // Nothing is written when the text does not fit, and no terminator is added when it does.
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace

namespace portable {
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return readFloating(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return readFloating(first, last, value);
}
std::to_chars_result toCharsFixed(char* first, char* last, double value) {
    return writeFixed(first, last, value);
}
std::to_chars_result toCharsFixed(char* first, char* last, float value) {
    return writeFixed(first, last, value);
}
}  // namespace portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// These pass the standard result through unchanged, so callers handle the same pointer and error
// code in both builds.
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result toCharsFixed(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
std::to_chars_result toCharsFixed(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
#else
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return portable::fromChars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return portable::fromChars(first, last, value);
}
std::to_chars_result toCharsFixed(char* first, char* last, double value) {
    return portable::toCharsFixed(first, last, value);
}
std::to_chars_result toCharsFixed(char* first, char* last, float value) {
    return portable::toCharsFixed(first, last, value);
}
#endif

}  // namespace fw
