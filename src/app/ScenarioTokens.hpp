// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of one scenario line: spaces separate them, double quotes make one word of
// a text with spaces, '#' outside quotes ends the line.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fw::scenario {

// A line that does not parse; the runner adds the file and line.
class SyntaxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Token {
    std::string text;     // without the quotes, escapes resolved
    bool quoted = false;  // written in double quotes: always a text, never a word of the language
};

struct Line {
    std::vector<Token> tokens;
    std::string code;  // the line without its comment and surrounding spaces, for messages
};

// Throws SyntaxError for an unterminated quote or a quote glued to a word.
Line tokenize(std::string_view line);

// A literal number as the language writes it: an optional '-', digits, and an optional
// '.' followed by digits. Nothing else (no '+', no exponent, no "1." or ".5").
struct NumberLiteral {
    double value = 0.0;
    bool isInt = false;
};
std::optional<NumberLiteral> parseNumber(std::string_view text);

std::optional<bool> parseBool(std::string_view text);

// Letters, digits and '_', not starting with a digit.
bool isIdentifier(std::string_view text);

}  // namespace fw::scenario
