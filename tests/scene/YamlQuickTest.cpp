// SPDX-License-Identifier: GPL-3.0-or-later
// The quick YAML reader against libyaml's: where the quick one takes a text, both build the
// same tree (nodes, lines, texts, order); where it gives up, the full reader decides, faults
// and their messages included. The shipped scenes must all take the quick path, or loading
// them is slow again without a sign.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/YamlTree.hpp"

namespace {

namespace fs = std::filesystem;
using fw::yaml::Tree;

// Opened in binary so that line ends arrive as they are stored: a carriage return makes the quick
// reader give up, and a translation on the way in would hide it. A path that cannot be opened
// gives an empty string, not an error.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares the two readers on one text; returns whether the quick one took it.
bool quickAgrees(const std::string& text) {
    Tree quick;
    const bool took = fw::yaml::parseQuick(text, quick);
    // A refusal records no failure, and the tree is not looked at after it. Whether giving up was
    // right is for the caller to judge against what it expected.
    if (!took) return false;
    Tree full;
    try {
        full = fw::yaml::parseFull(text);
    } catch (const fw::yaml::YamlError& e) {
        // The failure is recorded without ending the test, and the text counts as taken. A row of
        // the table that expects a refusal therefore reports twice: here, and again where the
        // caller compares the result.
        ADD_FAILURE() << "the quick reader took a text libyaml refuses (line " << e.line << ": "
                      << e.what() << "):\n"
                      << text;
        return true;
    }
    // EXPECT and not ASSERT throughout, since gtest's fatal checks return void and would not
    // compile in a function that returns bool.
    EXPECT_EQ(full.empty, quick.empty) << text;
    EXPECT_EQ(full.root, quick.root) << text;
    // Compared as stored, so agreeing in shape is not enough: the quick reader has to lay out its
    // nodes and children in the same order as the full one.
    EXPECT_EQ(full.kids, quick.kids) << text;
    EXPECT_EQ(full.nodes.size(), quick.nodes.size()) << text;
    // The smaller of the two counts keeps both indexes in range when the sizes differ; the
    // difference itself has already been reported by the check above.
    for (std::size_t i = 0; i < std::min(full.nodes.size(), quick.nodes.size()); ++i) {
        const auto &a = full.nodes[i], &b = quick.nodes[i];
        EXPECT_TRUE(a == b) << "node " << i << ": libyaml has type " << static_cast<int>(a.type)
                            << " line " << a.line << " plain " << a.plain << " text \"" << a.text
                            << "\", the quick reader type " << static_cast<int>(b.type) << " line "
                            << b.line << " plain " << b.plain << " text \"" << b.text << "\"\n"
                            << text;
        // Stops at the first node that differs. One node too many or too few shifts those after
        // it, and each would print the whole text again.
        if (!(a == b)) break;
    }
    // Still true after a mismatch: the result says only that the text was taken, while differences
    // show up as recorded failures.
    return true;
}

TEST(YamlQuick, EveryShippedSceneTakesTheQuickPathAndReadsTheSame) {
    std::vector<fs::path> files;
    // Looks at the files directly in each directory, not in subdirectories. A directory that does
    // not exist makes the iterator throw, which fails the test.
    for (const auto& dir :
         {fs::path(FW_ASSET_DIR) / "scenes", fs::path(FW_TEST_DIR) / ".." / "app" / "scenes"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".yaml") files.push_back(e.path());
    // Without a minimum, the loop below would pass on an empty list and prove nothing. At least 11
    // files must be found.
    ASSERT_GT(files.size(), 10u);
    for (const auto& f : files) {
        const std::string text = readText(f);
        // Settled by the full reader alone, before the quick one runs, so that the expectation
        // does not lean on the code under test.
        bool fullReads = true;
        try {
            (void)fw::yaml::parseFull(text);
        } catch (const fw::yaml::YamlError&) {
            fullReads = false;  // a file damaged on purpose
        }
        SCOPED_TRACE(f.string());
        // Checks both ways: a scene libyaml reads must be taken by the quick reader, and one
        // libyaml refuses must be given up by it too. The trees are compared inside the call.
        EXPECT_EQ(fullReads, quickAgrees(text));
    }
}

struct Case {
    const char* what;
    // A std::string and not a char pointer, because the row nested too deep builds its text at run
    // time from 300 opening and 300 closing brackets.
    std::string text;
    bool quick;  // whether the quick reader takes it
};

TEST(YamlQuick, ShapesItReadsAndShapesItLeavesToLibyaml) {
    // A true row checks that the text is taken and that the trees match; a false row checks only
    // the refusal. If the quick reader learns a new shape, its row fails until the flag is turned
    // to true, and from then on the comparison of trees covers it. Some rows are near pairs that
    // mark a border: "x#y" is plain text but "[1]#c" is refused, and 13 different keys are taken
    // but 13 with the last repeating the first are not.
    const Case cases[] = {
        // Read by the quick reader, exactly as libyaml reads them.
        {"empty", "", true},
        {"only comments", "# a\n\n   # b\n", true},
        {"a root scalar", "hello\n", true},
        {"block mapping", "a: 1\nb: two words\nc: -3.5\n", true},
        {"nested mapping", "a:\n  b:\n    c: 1\n  d: 2\ne: 3\n", true},
        {"indented root", "   a: 1\n   b: 2\n", true},
        {"block list", "- 1\n- 2\n-   three\n", true},
        {"list under a key", "objects:\n  - name: A\n    tag: T\n  - name: B\n", true},
        {"list under a key, dashes under it", "a:\n- x\n- y: 1\n  z: 2\nb: 3\n", true},
        {"list of lists", "- - 1\n  - 2\n- - 3\n", true},
        {"empty values", "a:\nb:   # why\nc:\n\n\nd: 1\ne:\n", true},
        {"nulls", "a: ~\nb: null\nc: Null\nd: NULL\ne: nil\n", true},
        {"value on the next line", "a:\n    text\nb:\n  [1, 2]\n", true},
        {"quoted", "a: \"x: y # z\"\nb: 'it''s'\n\"c d\": ''\n'e' : \"\"\n", true},
        {"quoted null is text", "a: \"~\"\nb: 'null'\n", true},
        {"comments after values", "a: 1 # one\nb: [1, 2]   # two\n# c\nc: x#y\n", true},
        {"colons inside plain text", "a: http://x.y/z\nb: a:b\nc: 12:30\n", true},
        {"key with spaces before the colon", "a b  : c\n", true},
        {"flow", "a: [1, -2, 3.5e2]\nb: { x: 1, y: [a, b], z: {} }\nc: []\nd: [ ]\n", true},
        {"flow of mappings", "components: [{ type: Renderer, mesh: box }, { type: X }]\n", true},
        {"quoted in flow", "a: ['x, y', \"]\", 'it''s']\n", true},
        {"plain texts with indicators inside", "a: b - c\nb: x!y&z*\nc: 50%\n", true},
        {"literal text", "a: |\n  one\n   two\n\n  three\n\n\nb: 1\n", true},
        {"literal text with a comment", "p: |  # points\n    1 2 3\n    4 5 6\nq: 2\n", true},
        {"literal text then a dedented comment", "p: |\n  x\n# c\nq: 1\n", true},
        {"literal text at the end", "a:\n  p: |\n    x # not a comment\n", true},
        {"repeated keys in separate mappings", "- a: 1\n- a: 2\n", true},
        {"many keys",
         "a: 1\nb: 2\nc: 3\nd: 4\ne: 5\nf: 6\ng: 7\nh: 8\ni: 9\nj: 10\nk: 11\n"
         "l: 12\nm: 13\n",
         true},
        {"no line break at the end", "a: [1, 2]\nb: x", true},
        {"list item then a mapping line", "- a\n- b: 1\n  c:\n    - d\n", true},

        // Left to libyaml: shapes the quick reader does not read.
        {"anchor and alias", "a: &x 1\nb: *x\n", false},
        {"tag", "a: !!str 1\n", false},
        {"escape", "a: \"x\\ny\"\n", false},
        {"plain text over two lines", "a: one\n  two\n", false},
        {"flow over two lines", "a: [1,\n  2]\n", false},
        {"quoted over two lines", "a: \"one\n  two\"\n", false},
        {"tab", "a:\t1\n", false},
        {"carriage return", "a: 1\r\nb: 2\r\n", false},
        {"beyond ASCII", "a: caf\xc3\xa9\n", false},
        {"document marker", "---\na: 1\n", false},
        {"document end", "a: 1\n...\n", false},
        {"directive", "%YAML 1.1\n---\na: 1\n", false},
        {"empty list item", "-\n- 1\n", false},
        {"empty value in flow", "a: { b: }\n", false},
        {"trailing comma", "a: [1, 2, ]\n", false},
        {"colon in flow text", "a: [x:y]\n", false},
        {"single pair in a flow list", "a: [b: 1]\n", false},
        {"folded text", "a: >\n  x\n", false},
        {"literal text, stripped", "a: |-\n  x\n", false},
        {"literal text, kept", "a: |+\n  x\n", false},
        {"literal text with its indent given", "a: |2\n   x\n", false},
        {"literal text after empty lines", "a: |\n\n  x\n", false},
        {"literal text, empty", "a: |\nb: 1\n", false},
        {"literal text, last line without a break", "a: |\n  x", false},
        {"literal text, spaces reaching in", "a: |\n  x\n     \n  y\n", false},
        {"complex key", "? a\n: b\n", false},
        {"flow as a key", "[a]: b\n", false},
        {"comment glued to a flow", "a: [1]#c\n", false},
        {"nested too deep", std::string(300, '[') + std::string(300, ']'), false},

        // Faults: the quick reader gives up and libyaml gives the message.
        {"repeated key", "a: 1\nb: 2\na: 3\n", false},
        {"repeated key among many",
         "a: 1\nb: 2\nc: 3\nd: 4\ne: 5\nf: 6\ng: 7\nh: 8\ni: 9\n"
         "j: 10\nk: 11\nl: 12\na: 13\n",
         false},
        {"mapping in a value", "a: b: c\n", false},
        {"indented too far", "a: 1\n  b: 2\n", false},
        {"list item among keys", "a:\n  b: 1\n  - c\n", false},
        {"key among list items", "a:\n  - b\n  c: 1\n", false},
        {"dedent between levels", "a:\n    b: 1\n  c: 2\n", false},
        {"unclosed flow", "a: [1, 2\n", false},
        {"flow closed twice", "a: [1]]\n", false},
        {"text after a quote", "a: \"x\" y\n", false},
        {"two documents", "a: 1\n---\nb: 2\n", false},
        {"stray closer", "a: ]\n", false},
        {"text after the root", "a: 1\n  x\nb\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.quick, quickAgrees(c.text));
    }
}

// A text the quick reader gives up on is read, or refused with libyaml's own message, by
// the one entry the loader uses.
TEST(YamlQuick, ParseFallsBackToLibyaml) {
    const Tree t = fw::yaml::parse("a: &x [1, 2]\nb: *x\n");
    // Fatal, since the next line reads the second entry and needs it to exist.
    ASSERT_EQ(2u, t.size(t.root));
    EXPECT_EQ(t.value(t.root, 0), t.value(t.root, 1));  // the alias shares the node
    for (const char* bad : {"a: 1\nb: 2\na: 3\n", "a: b: c\n", "a: [1,\n"}) {
        SCOPED_TRACE(bad);
        // Both start empty and are filled only by a throw, so an empty string means that the
        // reader accepted the text.
        std::string full, viaParse;
        try {
            (void)fw::yaml::parseFull(bad);
        } catch (const fw::yaml::YamlError& e) {
            full = std::to_string(e.line) + ": " + e.field + ": " + e.what();
        }
        // A try of its own, so that the throw expected from the full reader does not skip this
        // call.
        try {
            (void)fw::yaml::parse(bad);
        } catch (const fw::yaml::YamlError& e) {
            viaParse = std::to_string(e.line) + ": " + e.field + ": " + e.what();
        }
        // Without this, two readers that both accepted the text would leave two empty strings and
        // pass as equal.
        EXPECT_FALSE(full.empty());
        // Line, field and message are joined, so one comparison covers all three. As the first
        // string is not empty, equality also shows that parse threw.
        EXPECT_EQ(full, viaParse);
    }
}

}  // namespace
