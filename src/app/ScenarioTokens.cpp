// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScenarioTokens.hpp"

#include "platform/core/NumberText.hpp"

#include <cctype>
#include <charconv>

namespace fw::scenario {

namespace {
// Splits a scenario line into words and recognises the literal forms that a word can have.
// tokenize goes through the line once from left to right and throws SyntaxError on bad quoting, so
// no half-read line is returned. The parse functions look at a whole word and give nothing if any
// character is left over. A carriage return counts as a space, so lines with Windows endings read
// the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

Line tokenize(std::string_view line) {
    Line out;
    std::size_t i = 0;
    // Stays at the end of the line unless a '#' outside quotes is met, so a '#' within a quoted
    // text remains part of the code.
    std::size_t codeEnd = line.size();
    while (i < line.size()) {
        char c = line[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == '#') {
            codeEnd = i;
            break;
        }
        Token t;
        if (c == '"') {
            t.quoted = true;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < line.size()) {
                char d = line[j];
                if (d == '\\' && j + 1 < line.size() &&
                    (line[j + 1] == '"' || line[j + 1] == '\\')) {
                    t.text += line[j + 1];
                    j += 2;
                    continue;
                }
                if (d == '"') {
                    closed = true;
                    ++j;
                    break;
                }
                t.text += d;
                ++j;
            }
            if (!closed) throw SyntaxError("a text in double quotes has no closing quote");
            // j is already past the closing quote here, so the end of the line, a space or a
            // comment may follow.
            if (j < line.size() && !isSpace(line[j]) && line[j] != '#')
                throw SyntaxError("a closing quote must be followed by a space (after \"" + t.text +
                                  "\")");
            i = j;
        } else {
            std::size_t j = i;
            while (j < line.size() && !isSpace(line[j]) && line[j] != '#') {
                if (line[j] == '"')
                    throw SyntaxError("a quote inside the word " +
                                      std::string(line.substr(i, j - i + 1)) +
                                      "...; put a space before the text in quotes");
                ++j;
            }
            t.text = std::string(line.substr(i, j - i));
            i = j;
        }
        // An empty pair of quotes also gives a token, with empty text.
        out.tokens.push_back(std::move(t));
    }
    std::string_view code = line.substr(0, codeEnd);
    std::size_t b = 0, e = code.size();
    while (b < e && isSpace(code[b])) ++b;
    while (e > b && isSpace(code[e - 1])) --e;
    out.code = std::string(code.substr(b, e - b));
    return out;
}

std::optional<NumberLiteral> parseNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // At least one digit must come first, which refuses "-", ".5" and the empty word.
    if (i == digits) return std::nullopt;
    bool isInt = true;
    if (i < text.size() && text[i] == '.') {
        isInt = false;
        std::size_t frac = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == frac) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    NumberLiteral n;
    n.isInt = isInt;
    // The form has been checked above; an error or an early stop in the conversion still counts as
    // no number.
    auto [ptr, ec] = fw::fromChars(text.data(), text.data() + text.size(), n.value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return n;
}

std::optional<bool> parseBool(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

bool isIdentifier(std::string_view text) {
    // The cast matters because the character functions are undefined for negative char values.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace fw::scenario
