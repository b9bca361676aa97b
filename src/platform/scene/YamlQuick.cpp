// SPDX-License-Identifier: GPL-3.0-or-later
// The quick reader: the shapes scene files are written in (block mappings and lists, flow
// lists and mappings on one line, plain and quoted scalars on one line, literal `|` texts,
// comments), read straight from the text into the same tree libyaml's events would build,
// node for node and line for line. Anything else, and every fault, makes it give up: the
// full reader then reads the text, so what it accepts and every message it gives stay its
// own. libyaml spends most of a load's time on its token queue and a copy of every value;
// here a scalar is copied once, into its tree's block of texts.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/scene/YamlTree.hpp"

namespace fw::yaml {

namespace {

using Index = Tree::Index;

// Far below kMaxNesting: a deeper file is left to the full reader (which refuses one past
// kMaxNesting).
constexpr int kQuickNesting = 200;
// libyaml refuses a key longer than this on one line; past it the full reader decides.
constexpr std::size_t kLongKey = 1000;

// What a character may be, looked up once per character instead of searched for in a list.
enum CharClass : std::uint8_t {
    kNoPlainStart = 1,  // an indicator, a space or a line break: no plain scalar starts here
    kFlowStop = 2,      // ends a plain scalar in a flow list or mapping
};
constexpr auto kClasses = [] {
    std::array<std::uint8_t, 256> c{};
    for (unsigned char ch : std::string_view("-?:,[]{}#&*!|>'\"%@` \n")) c[ch] |= kNoPlainStart;
    for (unsigned char ch : std::string_view(",[]{}\n:#")) c[ch] |= kFlowStop;
    return c;
}();
bool is(char ch, CharClass k) {
    return (kClasses[static_cast<unsigned char>(ch)] & k) != 0;
}

bool isNullText(std::string_view s) {
    return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

// Only printable ASCII and line feeds: tabs, carriage returns and anything beyond ASCII
// (where the reader's checks of encodings and line breaks come in) go to the full reader.
bool plainAscii(const std::string& text) {
    // Without a branch per byte, a block at a time: the compiler turns this into vector code.
    constexpr std::size_t kBlock = 64;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t at = 0; at < n; at += kBlock) {
        const std::size_t end = std::min(n, at + kBlock);
        unsigned bad = 0;
        for (std::size_t i = at; i < end; ++i) {
            const unsigned c = p[i];
            bad |=
                static_cast<unsigned>(c - 0x20u > 0x7eu - 0x20u) & static_cast<unsigned>(c != '\n');
        }
        if (bad) return false;
    }
    return true;
}

class Quick {
  public:
    Quick(const std::string& text, Tree& t)
        : p_(text.data()), end_(text.data() + text.size()), lineStart_(p_), t_(t) {}

    bool run() {
        if (!nextLine()) return false;
        if (indent_ < 0) return true;  // nothing but comments: no document
        if (!blockNode()) return false;
        return indent_ < 0;
    }

  private:
    struct Open {
        Index node;
        std::size_t start;
    };
    const char* p_;
    const char* end_;
    const char* lineStart_;
    int line_ = 1;
    int indent_ = -1;  // column of the line p_ stands on; -1 at the end of the text
    Tree& t_;
    std::vector<Index> pending_;
    std::vector<Open> stack_;

    char peek(std::ptrdiff_t at = 0) const { return p_ + at < end_ ? p_[at] : '\n'; }
    static bool blank(char c) { return c == ' ' || c == '\n'; }
    int column() const { return static_cast<int>(p_ - lineStart_); }
    void spaces() {
        while (p_ < end_ && *p_ == ' ') ++p_;
    }

    // From the end of what was read on a line: the rest holds only spaces and a comment.
    // Then on to the first line with something on it, which sets indent_.
    bool endLine() {
        spaces();
        if (p_ < end_ && *p_ == '#') {
            if (p_ != lineStart_ && p_[-1] != ' ') return false;  // "#" glued to a value
            p_ = static_cast<const char*>(
                std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_)));
            if (!p_) p_ = end_;
        }
        if (p_ < end_ && *p_ != '\n') return false;
        if (p_ < end_) {
            ++p_;
            ++line_;
            lineStart_ = p_;
        }
        return nextLine();
    }

    // At the start of a line: skips empty and comment lines.
    bool nextLine() {
        for (;;) {
            spaces();
            if (p_ >= end_) {
                indent_ = -1;
                return true;
            }
            if (*p_ == '#') {
                p_ = static_cast<const char*>(
                    std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_)));
                if (!p_) {
                    p_ = end_;
                    indent_ = -1;
                    return true;
                }
            }
            if (*p_ == '\n') {
                ++p_;
                ++line_;
                lineStart_ = p_;
                continue;
            }
            indent_ = column();
            // Document markers and directives.
            if (indent_ == 0 && (*p_ == '%' || marker("---") || marker("..."))) return false;
            return true;
        }
    }

    bool dash() const { return peek() == '-' && blank(peek(1)); }
    bool marker(std::string_view m) const {
        return end_ - p_ >= 3 && std::string_view(p_, 3) == m && blank(peek(3));
    }

    Index add(Node&& n) {
        auto idx = static_cast<Index>(t_.nodes.size());
        t_.nodes.push_back(std::move(n));
        if (stack_.empty()) {
            t_.root = idx;
            t_.empty = false;
        } else {
            pending_.push_back(idx);
        }
        return idx;
    }

    bool open(NodeType type, int line) {
        if (static_cast<int>(stack_.size()) >= kQuickNesting) return false;
        Node n;
        n.type = type;
        n.line = line;
        const Index idx = add(std::move(n));
        stack_.push_back({idx, pending_.size()});
        return true;
    }

    // A repeated key is the full reader's to report.
    bool close() {
        const Open o = stack_.back();
        stack_.pop_back();
        detail::closeRun(t_, o.node, pending_, o.start);
        return t_[o.node].type != NodeType::Map || !detail::repeatedKey(t_, o.node).first;
    }

    void scalar(std::string_view text, bool plain, int line) {
        Node n;
        n.line = line;
        n.plain = plain;
        if (plain && isNullText(text)) {
            n.type = NodeType::Null;
        } else {
            n.type = NodeType::Scalar;
            n.text = t_.keep(text);
        }
        add(std::move(n));
    }

    // A quoted scalar on one line; escapes and line breaks are left to the full reader.
    bool quoted(std::string& out) {
        const char q = *p_++;
        out.clear();
        for (;;) {
            if (p_ >= end_ || *p_ == '\n') return false;
            const char c = *p_++;
            if (q == '"' && c == '\\') return false;
            if (c == q) {
                if (q == '\'' && peek() == '\'') {
                    out += '\'';
                    ++p_;
                    continue;
                }
                return true;
            }
            out += c;
        }
    }

    // What may start a plain scalar (the rest are indicators the quick reader leaves alone).
    bool plainStart() const {
        const char c = peek();
        if (c == '-') return !blank(peek(1));
        return !is(c, kNoPlainStart);
    }

    // A plain scalar in a block, to the end of its line, a ": " or a " #".
    std::string_view blockPlain() {
        const char* start = p_;
        while (p_ < end_ && *p_ != '\n') {
            if (*p_ == ':' && blank(peek(1))) break;
            if (*p_ == '#' && p_[-1] == ' ') break;
            ++p_;
        }
        const char* stop = p_;
        while (stop > start && stop[-1] == ' ') --stop;
        return {start, static_cast<std::size_t>(stop - start)};
    }

    // A plain scalar in a flow list or mapping, to a flow indicator or a ": "; one holding
    // another ':' or a '#' goes to the full reader.
    bool flowPlain(std::string_view& out) {
        const char* start = p_;
        while (p_ < end_ && !is(*p_, kFlowStop)) ++p_;
        if (p_ < end_ && (*p_ == '#' || (*p_ == ':' && peek(1) != ' '))) return false;
        const char* stop = p_;
        while (stop > start && stop[-1] == ' ') --stop;
        out = {start, static_cast<std::size_t>(stop - start)};
        return true;
    }

    bool flowScalar() {
        const int line = line_;
        if (peek() == '"' || peek() == '\'') {
            std::string text;
            if (!quoted(text)) return false;
            scalar(text, false, line);
            return true;
        }
        if (!plainStart()) return false;
        std::string_view text;
        if (!flowPlain(text)) return false;
        scalar(text, true, line);
        return true;
    }

    // A flow list or mapping that closes on its own line.
    bool flowNode() {
        spaces();
        const char c = peek();
        if (c != '[' && c != '{') return flowScalar();
        const bool map = c == '{';
        const char closer = map ? '}' : ']';
        if (!open(map ? NodeType::Map : NodeType::Sequence, line_)) return false;
        ++p_;
        spaces();
        if (peek() == closer) {
            ++p_;
            return close();
        }
        for (;;) {
            if (map) {
                spaces();
                if (peek() == '[' || peek() == '{' || !flowScalar()) return false;
                spaces();
                if (peek() != ':' || peek(1) != ' ') return false;
                ++p_;
            }
            if (!flowNode()) return false;
            spaces();
            if (peek() == closer) {
                ++p_;
                return close();
            }
            if (peek() != ',') return false;
            ++p_;
            spaces();
            if (peek() == closer) return false;  // a trailing comma
        }
    }

    // A literal text `|`: its lines as they stand below the key, one line break kept at the
    // end. Other indicators, leading empty lines and lines of spaces that reach into the
    // text are the full reader's.
    bool literal(int parentIndent) {
        const int line = line_;
        ++p_;
        if (!blank(peek())) return false;
        if (!endLineOnly()) return false;
        const char* first = p_;
        while (first < end_ && *first == ' ') ++first;
        if (first >= end_ || *first == '\n') return false;
        const auto indent = static_cast<std::size_t>(first - p_);
        if (static_cast<int>(indent) <= parentIndent) return false;
        std::string text;
        std::size_t breaks = 0;  // empty lines waiting for a line with text after them
        while (p_ < end_) {
            const char* eol = static_cast<const char*>(
                std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_)));
            if (!eol) return false;  // a last line without its line break
            const char* c = p_;
            while (c < eol && *c == ' ') ++c;
            if (c == eol) {
                if (static_cast<std::size_t>(c - p_) > indent) return false;
                ++breaks;
            } else if (static_cast<std::size_t>(c - p_) < indent) {
                break;
            } else {
                text.append(breaks, '\n');
                breaks = 0;
                text.append(p_ + indent, eol);
                text += '\n';
            }
            p_ = eol + 1;
            ++line_;
            lineStart_ = p_;
        }
        if (text.empty()) return false;
        scalar(text, false, line);
        return nextLine();
    }

    // The rest of the line after a block indicator: spaces and a comment, then the line break.
    bool endLineOnly() {
        spaces();
        if (p_ < end_ && *p_ == '#') {
            if (p_[-1] != ' ') return false;
            p_ = static_cast<const char*>(
                std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_)));
            if (!p_) return false;
        }
        if (p_ >= end_ || *p_ != '\n') return false;
        ++p_;
        ++line_;
        lineStart_ = p_;
        return true;
    }

    // A value after "key:" or "- " on the same line.
    bool inlineValue(int parentIndent) {
        const char c = peek();
        if (c == '[' || c == '{') return flowNode() && endLine();
        if (c == '|') return literal(parentIndent);
        const int line = line_;
        if (c == '"' || c == '\'') {
            std::string text;
            if (!quoted(text)) return false;
            scalar(text, false, line);
            return endLine();
        }
        if (!plainStart()) return false;
        const std::string_view text = blockPlain();
        if (peek() == ':') return false;  // "a: b: c"
        scalar(text, true, line);
        return endLine();
    }

    // A scalar on its line that may be a key: quoted (its text in `quotedText`) or plain.
    bool keyText(std::string& quotedText, std::string_view& text, bool& plain) {
        plain = peek() != '"' && peek() != '\'';
        if (!plain) {
            if (!quoted(quotedText)) return false;
            text = quotedText;
            return true;
        }
        if (!plainStart()) return false;
        text = blockPlain();
        return true;
    }

    // A node in a block, p_ on its first character at column indent_.
    bool blockNode() {
        const int col = column();
        if (dash()) return blockList(col, false);
        const char c = peek();
        if (c == '[' || c == '{') return flowNode() && endLine();
        const int line = line_;
        std::string quotedText;
        std::string_view key;
        bool plain = true;
        if (!keyText(quotedText, key, plain)) return false;
        const char* afterKey = p_;
        spaces();
        if (peek() == ':' && blank(peek(1))) {
            if (key.size() > kLongKey) return false;
            return blockMap(col, key, plain);
        }
        p_ = afterKey;
        scalar(key, plain, line);
        return endLine();
    }

    // A block mapping at column `col`, its first key read and p_ on the ':' after it.
    bool blockMap(int col, std::string_view firstKey, bool firstPlain) {
        if (!open(NodeType::Map, line_)) return false;
        std::string_view key = firstKey;
        bool plain = firstPlain;
        std::string quotedText;
        for (;;) {
            const int keyLine = line_;
            scalar(key, plain, keyLine);
            ++p_;  // the ':'
            spaces();
            if (peek() == '\n' || peek() == '#') {
                if (!endLine()) return false;
                if (indent_ > col) {
                    if (!blockNode()) return false;
                } else if (indent_ == col && dash()) {
                    if (!blockList(col, true)) return false;
                } else {
                    Node n;  // nothing: on the key's line, as the full reader reports it
                    n.line = keyLine;
                    add(std::move(n));
                }
            } else if (!inlineValue(col)) {
                return false;
            }
            if (indent_ < col) return close();
            if (indent_ > col || dash()) return false;
            if (!keyText(quotedText, key, plain)) return false;
            spaces();
            if (peek() != ':' || !blank(peek(1)) || key.size() > kLongKey) return false;
        }
    }

    // A block list at column `col`; `indentless` when its dashes stand under its key.
    bool blockList(int col, bool indentless) {
        if (!open(NodeType::Sequence, line_)) return false;
        for (;;) {
            ++p_;  // the '-'
            spaces();
            if (peek() == '\n' || peek() == '#') {
                if (!endLine() || indent_ <= col) return false;  // an empty item
                if (!blockNode()) return false;
            } else if (dash()) {
                if (!blockList(column(), false)) return false;
            } else if (!blockNode()) {
                return false;
            }
            if (indent_ < col) return close();
            if (indent_ > col) return false;
            if (!dash()) return indentless ? close() : false;
        }
    }
};

}  // namespace

bool parseQuick(const std::string& text, Tree& out) {
    out = Tree{};
    if (!plainAscii(text)) return false;
    // About a node for every six bytes of a scene file; every text is a part of the file's.
    out.nodes.reserve(text.size() / 6 + 16);
    out.kids.reserve(text.size() / 6 + 16);
    out.reserveTexts(text.size() + 1);
    Quick quick(text, out);
    return quick.run();
}

}  // namespace fw::yaml
