// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers read from and written to text as std::from_chars / std::to_chars do (no locale, no
// leading '+' or blanks, the shortest text that reads back to the same value), for floating
// point too, where not every standard library the game is built with has those overloads.
// Integers go straight to the standard library. Where the standard library has the floating
// point overloads they do the work (a scene load reads tens of thousands of numbers, and
// theirs read in place); the portable forms below stand in where it has not, and are the
// same in every result.
#include <charconv>

namespace fw {

std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);

// Fixed notation (no exponent), the fewest decimals that read back to the same value.
std::to_chars_result toCharsFixed(char* first, char* last, double value);
std::to_chars_result toCharsFixed(char* first, char* last, float value);

namespace portable {
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::to_chars_result toCharsFixed(char* first, char* last, double value);
std::to_chars_result toCharsFixed(char* first, char* last, float value);
}  // namespace portable

}  // namespace fw
