// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A compact, read-only YAML document tree for the scene loader. The shapes scene files are
// written in are read by a quick reader of our own (YamlQuick.cpp); anything else, and every
// fault, by libyaml's event parser (see docs/scene-files.md). Both build the same tree.
// Every node carries its 1-based line; a repeated key and an alias to an unknown anchor are
// errors here.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw::yaml {

enum class NodeType : std::uint8_t { Null, Scalar, Sequence, Map };

struct Node {
    NodeType type = NodeType::Null;
    // A plain scalar (no quotes, no tag) may be read as a number or a boolean; a quoted
    // one is always a text.
    bool plain = true;
    int line = 0;             // 1-based; a missing map value gets the line of its key
    std::uint32_t first = 0;  // into Tree::kids
    std::uint32_t count = 0;  // sequence: items; map: keys and values, alternating
    std::string_view text;    // scalar: held by its tree

    bool operator==(const Node&) const = default;
};

// A problem in the YAML text itself (syntax, a repeated key, a second document).
class YamlError : public std::runtime_error {
  public:
    YamlError(int l, std::string fld, const std::string& message)
        : std::runtime_error(message), line(l), field(std::move(fld)) {}
    int line;  // 1-based; 0 when unknown
    std::string field;
};

// Move-only: the nodes' texts live in blocks the tree owns.
class Tree {
  public:
    using Index = std::uint32_t;
    Tree() = default;
    Tree(Tree&&) = default;
    Tree& operator=(Tree&&) = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    bool empty = true;  // no document at all (an empty file, or only comments)
    Index root = 0;

    const Node& operator[](Index i) const { return nodes[i]; }
    // Items of a sequence, pairs of a map.
    std::size_t size(Index i) const {
        const Node& n = nodes[i];
        return n.type == NodeType::Map ? n.count / 2 : n.count;
    }
    Index item(Index seq, std::size_t i) const { return kids[nodes[seq].first + i]; }
    Index key(Index map, std::size_t i) const { return kids[nodes[map].first + 2 * i]; }
    Index value(Index map, std::size_t i) const { return kids[nodes[map].first + 2 * i + 1]; }

    std::vector<Node> nodes;
    std::vector<Index> kids;

    // Node for node, in the same order: what the two readers must agree on.
    bool operator==(const Tree& o) const {
        return empty == o.empty && root == o.root && nodes == o.nodes && kids == o.kids;
    }

    // A copy of a scalar's text that lives as long as the tree. Texts side by side in a few
    // big blocks, not one allocation each: a scene file has tens of thousands.
    std::string_view keep(std::string_view s);
    // Room for this many bytes of texts in one block.
    void reserveTexts(std::size_t bytes);

  private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

// Lists and mappings inside one another: far above what 200 levels of objects take (two
// each: the object and its children).
constexpr std::size_t kMaxNesting = 1000;

namespace detail {
// Ends a list or mapping: its children, the last of `pending` from `start` on, become its run
// of Tree::kids.
void closeRun(Tree& t, Tree::Index node, std::vector<Tree::Index>& pending, std::size_t start);
// The first key of a mapping given again, and where it was given first; nulls when none is.
std::pair<const Node*, const Node*> repeatedKey(const Tree& t, Tree::Index map);
}  // namespace detail

// Parses a text that holds at most one YAML document. Throws YamlError.
Tree parse(const std::string& text);

// The two readers behind parse. The quick one reads the common shapes only: it returns
// false (and `out` is to be thrown away) for anything else and for every fault, never
// throwing. The full one reads all of YAML through libyaml and throws YamlError.
bool parseQuick(const std::string& text, Tree& out);
Tree parseFull(const std::string& text);

}  // namespace fw::yaml
