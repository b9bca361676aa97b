// SPDX-License-Identifier: GPL-3.0-or-later
// The portable number reading and writing (what a build whose standard library lacks the
// floating point overloads uses) must agree with the standard library's: same value, same
// stop, same error.
#include "platform/core/NumberText.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Runs the portable routines on short texts and values and compares the outcome with
// std::from_chars or with a written-out expected text. expectSameRead does the comparing for both
// floating point types, and fixed wraps the writer so that a table of cases can check plain
// strings.
template <class T>
void expectSameRead(std::string_view text) {
    // Both start from the same odd value because a failed read leaves its target alone: after
    // "abc" both must still hold -7.
    T ours = T(-7), theirs = T(-7);
    auto a = fw::portable::fromChars(text.data(), text.data() + text.size(), ours);
    auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << '"' << text << '"';
    // NaN compares unequal even to itself, so it needs a test of its own.
    if (std::isnan(theirs))
        EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
    else
        EXPECT_EQ(ours, theirs) << '"' << text << '"';
}

TEST(NumberText, ReadsAsTheStandardLibraryDoes) {
    // Several cases part the two types: "3.5e38" and "1e-46" lie outside float's range but fit a
    // double. Others check the stop: "12abc" ends after two characters, and "1e" after one, as its
    // exponent has no digits.
    const char* cases[] = {"0",      "-0",    "1.5",    "-2.25e3",   "12abc", "1e",    "1e+",
                           ".5",     "5.",    "+1",     " 1",        "",      "-",     "abc",
                           "0x1p3",  "-0x10", "inf",    "-infinity", "nan",   "1e400", "-1e400",
                           "1e-400", "0.1",   "3.4e38", "3.5e38",    "1e-46", "1,5",   "1 2"};
    for (const char* c : cases) {
        expectSameRead<double>(c);
        expectSameRead<float>(c);
    }
}

TEST(NumberText, ReadStopsAtTheRangeEndNotTheString) {
    const char text[] = "12.5e3";
    double v = 0;
    // A reader that ran past the given end would take in "e3" and return 12500.
    auto r = fw::portable::fromChars(text, text + 4, v);  // "12.5"
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(r.ptr, text + 4);
    EXPECT_EQ(v, 12.5);
}

template <class T>
std::string fixed(T v) {
    char buf[1200];
    auto r = fw::portable::toCharsFixed(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

TEST(NumberText, WritesTheFewestDecimalsThatReadBack) {
    struct Case {
        double value;
        bool asFloat;
        const char* text;
    };
    const Case cases[] = {
        {0.1, true, "0.1"},
        {0.1, false, "0.1"},
        {2.5, true, "2.5"},
        {-0.375, false, "-0.375"},
        {1.0 / 3, true, "0.33333334"},
        {1.0 / 3, false, "0.3333333333333333"},
        {123456.75, false, "123456.75"},
        {1e-7, false, "0.0000001"},
        {3.0, false, "3"},
        {INFINITY, false, "inf"},
        {-INFINITY, true, "-inf"},
    };
    // The cast picks the overload, and with it the digits needed: a third takes eight as a float
    // and sixteen as a double.
    for (const Case& c : cases)
        EXPECT_EQ(c.asFloat ? fixed(static_cast<float>(c.value)) : fixed(c.value), c.text)
            << c.value;
}

TEST(NumberText, WriteIntoTooSmallABufferSaysSo) {
    char buf[3];
    // "0.125" needs five characters and the buffer has three.
    auto r = fw::portable::toCharsFixed(buf, buf + sizeof buf, 0.125);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
