#include "platform/scene/YamlTree.hpp"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <sstream>
#include <string_view>
#include <unordered_map>

namespace fw::yaml {

namespace {

int lineOf(const YAML::Mark& m) {
    return m.is_null() ? 0 : m.line + 1;
}

class Builder : public YAML::EventHandler {
  public:
    explicit Builder(Tree& t) : t_(t) {}

    int documentLine = 0;

    void OnDocumentStart(const YAML::Mark& mark) override { documentLine = lineOf(mark); }
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        Node n;
        n.type = NodeType::Null;
        // yaml-cpp marks an empty value at the next token, often lines further on; the
        // key's line is where the writer looks.
        n.line = isMapValue() ? t_.nodes[pending_.back()].line : lineOf(mark);
        add(std::move(n), anchor);
    }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        if (anchor >= anchors_.size() || anchors_[anchor] == kNone)
            throw YamlError(lineOf(mark), "", "an alias names an unknown anchor");
        Tree::Index target = anchors_[anchor];
        for (const Open& o : stack_)
            if (o.node == target)
                throw YamlError(lineOf(mark), "", "an alias may not point into its own anchor");
        attach(target);  // read-only tree: the anchored node is simply shared
    }

    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override {
        Node n;
        n.type = NodeType::Scalar;
        n.plain = tag == "?";
        n.line = lineOf(mark);
        n.text = value;
        add(std::move(n), anchor);
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open(NodeType::Sequence, mark, anchor);
    }
    void OnSequenceEnd() override { close(); }

    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        open(NodeType::Map, mark, anchor);
    }
    void OnMapEnd() override {
        Tree::Index idx = stack_.back().node;
        close();
        checkRepeatedKeys(idx);
    }

  private:
    static constexpr Tree::Index kNone = UINT32_MAX;
    struct Open {
        Tree::Index node;
        std::size_t start;  // its children's first slot in pending_
    };
    Tree& t_;
    std::vector<Open> stack_;
    std::vector<Tree::Index> pending_;  // children of the open containers, innermost last
    std::vector<Tree::Index> anchors_;

    bool isMapValue() const {
        if (stack_.empty()) return false;
        const Open& o = stack_.back();
        return t_.nodes[o.node].type == NodeType::Map && (pending_.size() - o.start) % 2 == 1;
    }

    Tree::Index add(Node&& n, YAML::anchor_t anchor) {
        auto idx = static_cast<Tree::Index>(t_.nodes.size());
        t_.nodes.push_back(std::move(n));
        if (anchor != YAML::NullAnchor) {
            if (anchor >= anchors_.size()) anchors_.resize(anchor + 1, kNone);
            anchors_[anchor] = idx;
        }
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

    void open(NodeType type, const YAML::Mark& mark, YAML::anchor_t anchor) {
        Node n;
        n.type = type;
        n.line = lineOf(mark);
        Tree::Index idx = add(std::move(n), anchor);
        stack_.push_back({idx, pending_.size()});
    }

    void close() {
        Open o = stack_.back();
        stack_.pop_back();
        Node& n = t_.nodes[o.node];
        n.first = static_cast<std::uint32_t>(t_.kids.size());
        n.count = static_cast<std::uint32_t>(pending_.size() - o.start);
        t_.kids.insert(t_.kids.end(), pending_.begin() + static_cast<std::ptrdiff_t>(o.start),
                       pending_.end());
        pending_.resize(o.start);
    }

    // YAML forbids a key twice in one mapping, but yaml-cpp keeps both; a repeated key in
    // a scene file is a slip that must not pass silently.
    void checkRepeatedKeys(Tree::Index map) {
        const std::size_t pairs = t_.size(map);
        auto keyText = [&](std::size_t i) -> const Node& { return t_.nodes[t_.key(map, i)]; };
        auto fail = [&](const Node& again, const Node& first) {
            throw YamlError(
                again.line, again.text,
                "given twice in one mapping (first on line " + std::to_string(first.line) + ")");
        };
        if (pairs < 12) {
            for (std::size_t i = 1; i < pairs; ++i) {
                const Node& k = keyText(i);
                if (k.type != NodeType::Scalar) continue;
                for (std::size_t j = 0; j < i; ++j) {
                    const Node& p = keyText(j);
                    if (p.type == NodeType::Scalar && p.text == k.text) fail(k, p);
                }
            }
            return;
        }
        std::unordered_map<std::string_view, std::size_t> seen;
        seen.reserve(pairs);
        for (std::size_t i = 0; i < pairs; ++i) {
            const Node& k = keyText(i);
            if (k.type != NodeType::Scalar) continue;
            auto [it, fresh] = seen.emplace(k.text, i);
            if (!fresh) fail(k, keyText(it->second));
        }
    }
};

}  // namespace

Tree parse(const std::string& text) {
    Tree tree;
    std::istringstream in(text);
    try {
        YAML::Parser parser(in);
        Builder builder(tree);
        if (!parser.HandleNextDocument(builder)) return tree;
        Tree rest;
        Builder second(rest);
        if (parser.HandleNextDocument(second))
            throw YamlError(second.documentLine, "",
                            "a second YAML document; a scene file holds exactly one");
    } catch (const YAML::Exception& e) {
        throw YamlError(lineOf(e.mark), "", "YAML syntax: " + e.msg);
    }
    return tree;
}

}  // namespace fw::yaml
