// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/YamlTree.hpp"

#include "platform/core/UniqueBuffer.hpp"

#include <yaml.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace fw::yaml {

namespace {

int lineOf(const yaml_mark_t& m) {
    return static_cast<int>(m.line) + 1;
}

// YAML's null written as a plain scalar.
bool isNullText(std::string_view s) {
    return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

// Owns one event of the C parser for as long as it is looked at.
struct Event {
    yaml_event_t e{};
    bool filled = false;
    ~Event() {
        if (filled) yaml_event_delete(&e);
    }
};

struct Parser {
    yaml_parser_t p{};
    const std::string& text;
    explicit Parser(const std::string& t) : text(t) {
        if (!yaml_parser_initialize(&p)) throw YamlError(0, "", "out of memory reading YAML");
        yaml_parser_set_input_string(&p, reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size());
        yaml_parser_set_encoding(&p, YAML_UTF8_ENCODING);
    }
    ~Parser() { yaml_parser_delete(&p); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    [[noreturn]] void syntaxError() const {
        std::string what = p.problem ? p.problem : "unreadable text";
        if (p.context) what = std::string(p.context) + ": " + what;
        int line = lineOf(p.problem_mark);
        if (p.error == YAML_READER_ERROR) {
            // The reader knows only the byte where it stopped.
            what = "the text is not valid UTF-8";
            const std::size_t end = std::min(p.problem_offset, text.size());
            line = 1 + static_cast<int>(std::count(
                           text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        } else if (p.error == YAML_MEMORY_ERROR) {
            throw YamlError(0, "", "out of memory reading YAML");
        }
        throw YamlError(line, "", "YAML syntax: " + what);
    }
};

// Fills the tree from the parser's events. The tree is flat: a container's children are one
// run of Tree::kids, written when the container closes.
class Builder {
  public:
    explicit Builder(Tree& t) : t_(t) {}

    void scalar(const yaml_event_t& e) {
        const auto& s = e.data.scalar;
        Node n;
        n.line = lineOf(e.start_mark);
        std::string_view text(reinterpret_cast<const char*>(s.value), s.length);
        n.plain = s.tag == nullptr && s.style == YAML_PLAIN_SCALAR_STYLE;
        if (n.plain && isNullText(text)) {
            n.type = NodeType::Null;
            // An empty value is reported where the next token starts, often lines further
            // on; the key's line is where the writer looks.
            if (text.empty() && isMapValue()) n.line = t_.nodes[pending_.back()].line;
        } else {
            n.type = NodeType::Scalar;
            n.text = t_.keep(text);
        }
        add(std::move(n), s.anchor);
    }

    void alias(const yaml_event_t& e) {
        const int line = lineOf(e.start_mark);
        auto it = anchors_.find(reinterpret_cast<const char*>(e.data.alias.anchor));
        if (it == anchors_.end()) throw YamlError(line, "", "an alias names an unknown anchor");
        if (it->second < isOpen_.size() && isOpen_[it->second])
            throw YamlError(line, "", "an alias may not point into its own anchor");
        attach(it->second);  // read-only tree: the anchored node is simply shared
    }

    void open(NodeType type, const yaml_event_t& e, const yaml_char_t* anchor) {
        // Checked as the text is read: the parser's work per event grows with the depth, so
        // a hostile file could keep it busy for minutes before a check on the finished tree.
        if (stack_.size() >= kMaxNesting)
            throw YamlError(lineOf(e.start_mark), "",
                            "the YAML nests more than " + std::to_string(kMaxNesting) +
                                " lists and mappings deep");
        Node n;
        n.type = type;
        n.line = lineOf(e.start_mark);
        Tree::Index idx = add(std::move(n), anchor);
        stack_.push_back({idx, pending_.size()});
        if (anchor) {
            if (isOpen_.size() <= idx) isOpen_.resize(idx + 1, false);
            isOpen_[idx] = true;
        }
    }

    void close() {
        Open o = stack_.back();
        stack_.pop_back();
        if (o.node < isOpen_.size()) isOpen_[o.node] = false;
        detail::closeRun(t_, o.node, pending_, o.start);
        if (t_[o.node].type != NodeType::Map) return;
        // YAML forbids a key twice in one mapping; a repeated key in a scene file is a slip
        // that must not pass silently.
        if (auto [again, first] = detail::repeatedKey(t_, o.node); again)
            throw YamlError(
                again->line, std::string(again->text),
                "given twice in one mapping (first on line " + std::to_string(first->line) + ")");
    }

  private:
    struct Open {
        Tree::Index node;
        std::size_t start;  // its children's first slot in pending_
    };
    Tree& t_;
    std::vector<Open> stack_;
    std::vector<Tree::Index> pending_;  // children of the open containers, innermost last
    std::unordered_map<std::string, Tree::Index> anchors_;
    // Anchored containers still open: an alias to one would make the tree a loop.
    std::vector<bool> isOpen_;

    bool isMapValue() const {
        if (stack_.empty()) return false;
        const Open& o = stack_.back();
        return t_.nodes[o.node].type == NodeType::Map && (pending_.size() - o.start) % 2 == 1;
    }

    Tree::Index add(Node&& n, const yaml_char_t* anchor) {
        auto idx = static_cast<Tree::Index>(t_.nodes.size());
        t_.nodes.push_back(std::move(n));
        if (anchor) anchors_[reinterpret_cast<const char*>(anchor)] = idx;
        attach(idx);
        return idx;
    }

    void attach(Tree::Index idx) {
        if (stack_.empty()) {
            t_.root = idx;
            t_.empty = false;
            return;
        }
        pending_.push_back(idx);
    }
};

}  // namespace

namespace detail {

void closeRun(Tree& t, Tree::Index node, std::vector<Tree::Index>& pending, std::size_t start) {
    Node& n = t.nodes[node];
    n.first = static_cast<std::uint32_t>(t.kids.size());
    n.count = static_cast<std::uint32_t>(pending.size() - start);
    t.kids.insert(t.kids.end(), pending.begin() + static_cast<std::ptrdiff_t>(start),
                  pending.end());
    pending.resize(start);
}

std::pair<const Node*, const Node*> repeatedKey(const Tree& t, Tree::Index map) {
    const std::size_t pairs = t.size(map);
    auto key = [&](std::size_t i) -> const Node& { return t[t.key(map, i)]; };
    if (pairs < 12) {
        for (std::size_t i = 1; i < pairs; ++i) {
            const Node& k = key(i);
            if (k.type != NodeType::Scalar) continue;
            for (std::size_t j = 0; j < i; ++j) {
                const Node& p = key(j);
                if (p.type == NodeType::Scalar && p.text == k.text) return {&k, &p};
            }
        }
        return {nullptr, nullptr};
    }
    std::unordered_map<std::string_view, std::size_t> seen;
    seen.reserve(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        const Node& k = key(i);
        if (k.type != NodeType::Scalar) continue;
        auto [it, fresh] = seen.emplace(k.text, i);
        if (!fresh) return {&k, &key(it->second)};
    }
    return {nullptr, nullptr};
}

}  // namespace detail

void Tree::reserveTexts(std::size_t bytes) {
    if (bytes <= left_) return;
    blocks_.push_back(fw::makeBufferForOverwrite<char>(bytes));
    free_ = blocks_.back().get();
    left_ = bytes;
}

std::string_view Tree::keep(std::string_view s) {
    if (s.empty()) return {};
    if (s.size() > left_) reserveTexts(std::max<std::size_t>(s.size(), 64 * 1024));
    std::memcpy(free_, s.data(), s.size());
    const std::string_view kept(free_, s.size());
    free_ += s.size();
    left_ -= s.size();
    return kept;
}

Tree parse(const std::string& text) {
    Tree tree;
    if (parseQuick(text, tree)) return tree;
    return parseFull(text);
}

Tree parseFull(const std::string& text) {
    Tree tree;
    // A scene file has one node for every five to eight bytes; growing the arrays midway
    // would move every node.
    tree.nodes.reserve(text.size() / 4 + 16);
    tree.kids.reserve(text.size() / 4 + 16);
    Parser parser(text);
    Builder builder(tree);
    int documents = 0;
    for (;;) {
        Event ev;
        if (!yaml_parser_parse(&parser.p, &ev.e)) parser.syntaxError();
        ev.filled = true;
        const yaml_event_t& e = ev.e;
        switch (e.type) {
            case YAML_STREAM_END_EVENT:
                return tree;
            case YAML_DOCUMENT_START_EVENT:
                if (++documents > 1)
                    throw YamlError(lineOf(e.start_mark), "",
                                    "a second YAML document; a scene file holds exactly one");
                break;
            case YAML_SCALAR_EVENT:
                builder.scalar(e);
                break;
            case YAML_ALIAS_EVENT:
                builder.alias(e);
                break;
            case YAML_SEQUENCE_START_EVENT:
                builder.open(NodeType::Sequence, e, e.data.sequence_start.anchor);
                break;
            case YAML_MAPPING_START_EVENT:
                builder.open(NodeType::Map, e, e.data.mapping_start.anchor);
                break;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT:
                builder.close();
                break;
            case YAML_NO_EVENT:
            case YAML_STREAM_START_EVENT:
            case YAML_DOCUMENT_END_EVENT:
                break;
        }
    }
}

}  // namespace fw::yaml
