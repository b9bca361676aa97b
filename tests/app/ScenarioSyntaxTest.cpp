// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario language's words and lines: what parses, into what, and what is refused.
#include <gtest/gtest.h>

#include "app/ScenarioParser.hpp"
#include "app/ScenarioTokens.hpp"
#include "app/ScenarioValue.hpp"

namespace fw::scenario {
namespace {

// Works below the level of steps: tokenize splits a line into words and parseNumber reads a single
// word, so nothing here depends on which steps exist.
TEST(ScenarioTokens, QuotesCommentsAndNumbers) {
    Line l = tokenize("  expect text Menu.Title \"Vehicale Selection\"   # the showroom\t");
    // The four tokens are expect, text, Menu.Title and the quoted title, whose blank does not
    // split it. ASSERT ends the test on a wrong count, before the indexing below could run past
    // the vector.
    ASSERT_EQ(l.tokens.size(), 4u);
    EXPECT_EQ(l.tokens[3].text, "Vehicale Selection");
    EXPECT_TRUE(l.tokens[3].quoted);
    EXPECT_FALSE(l.tokens[2].quoted);
    // code keeps the quotes that the token's text has lost, but drops the indent, the comment and
    // the blanks before it.
    EXPECT_EQ(l.code, "expect text Menu.Title \"Vehicale Selection\"");

    // A # starts a comment only outside quotes, and an escaped quote neither ends the text nor
    // keeps its backslash. The raw string passes those backslashes to tokenize as they stand.
    Line hashInText = tokenize(R"(expect log "a # is text \"here\"" # but this is not)");
    ASSERT_EQ(hashInText.tokens.size(), 3u);
    EXPECT_EQ(hashInText.tokens[2].text, "a # is text \"here\"");
    EXPECT_TRUE(tokenize("   # only a comment").tokens.empty());
    EXPECT_TRUE(tokenize("").tokens.empty());
    EXPECT_EQ(tokenize("frames 2\r").tokens.size(), 2u);  // a file with CRLF line ends

    // Quoted text must be closed and must be a whole token, with no word touching it on either
    // side.
    EXPECT_THROW(tokenize("expect log \"no end"), SyntaxError);
    EXPECT_THROW(tokenize("expect log \"glued\"word"), SyntaxError);
    EXPECT_THROW(tokenize("expect log word\"glued\""), SyntaxError);

    // value and isInt are compared only when ok is true, so in the refused rows they are mere
    // fillers.
    struct Case {
        const char* text;
        bool ok;
        double value;
        bool isInt;
    };
    // A number is an optional minus and digits, and a decimal point needs digits on both sides:
    // 0.657 passes, while "1." and ".5" each lack one side. A plus sign or an exponent is refused.
    for (const Case& c :
         {Case{"-3", true, -3, true}, Case{"1000", true, 1000, true},
          Case{"0.657", true, 0.657, false}, Case{"-0.5", true, -0.5, false},
          Case{"1.", false, 0, false}, Case{".5", false, 0, false}, Case{"+1", false, 0, false},
          Case{"1e5", false, 0, false}, Case{"-", false, 0, false}, Case{"12a", false, 0, false}}) {
        auto n = parseNumber(c.text);
        // Has to be an ASSERT: an empty result in a row marked ok would otherwise be dereferenced
        // below.
        ASSERT_EQ(n.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(n->value, c.value) << c.text;
            EXPECT_EQ(n->isInt, c.isInt) << c.text;
        }
    }
}

TEST(ScenarioValues, NumbersPrintInPlainDecimal) {
    EXPECT_EQ(formatNumber(1000), "1000");
    EXPECT_EQ(formatNumber(-3), "-3");
    // Negative zero loses its sign.
    EXPECT_EQ(formatNumber(-0.0), "0");
    EXPECT_EQ(formatNumber(0.25), "0.25");
    EXPECT_EQ(formatNumber(0.1f, true), "0.1");  // float precision, not 0.10000000149011612
    // No exponent, however small the value, since parseNumber would refuse the printed form.
    EXPECT_EQ(formatNumber(0.000015), "0.000015");
    // Past the range of a 64-bit integer, so whole numbers cannot be printed by way of a cast to
    // one.
    EXPECT_EQ(formatNumber(1e20), "100000000000000000000");
}

TEST(ScenarioParser, StepsAndTheirArguments) {
    auto s = parseLine("expect enabled Gameplay1.Cam camera false", 7);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->op, Op::ExpectEnabled);
    EXPECT_EQ(s->line, 7);
    EXPECT_TRUE(s->isExpect);
    // The component kind goes into word, which leaves two args: the selector and the boolean.
    EXPECT_EQ(s->word, "camera");
    ASSERT_EQ(s->args.size(), 2u);
    EXPECT_TRUE(s->args[0].isRef);
    EXPECT_EQ(s->args[0].ref.name, "Gameplay1");
    EXPECT_FALSE(s->args[1].literal.boolean);

    // The last dotted part, Go, becomes word, and what stands before it is the selector. Its root
    // name is Gameplay1, followed by four steps: Levels, index 2, child(1) and Player1.
    auto call = parseLine("call Gameplay1.Levels[2].child(1).Player1.Go 3", 1);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->word, "Go");
    const Selector& sel = call->args[0].ref;
    EXPECT_EQ(sel.text, "Gameplay1.Levels[2].child(1).Player1");
    ASSERT_EQ(sel.steps.size(), 4u);
    EXPECT_EQ(sel.steps[0].name, "Levels");
    EXPECT_EQ(sel.steps[1].kind, SelectorStep::Kind::Index);
    EXPECT_EQ(sel.steps[1].index, 2u);
    EXPECT_EQ(sel.steps[2].kind, SelectorStep::Kind::Child);
    EXPECT_EQ(sel.steps[3].name, "Player1");
    EXPECT_EQ(call->args[1].literal.number, 3);

    // The :: makes the root Static and splits off the field, while a leading $ makes it Variable.
    auto st = parseLine("expect value LevelSelection1::LevelNo $n", 1);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->args[0].ref.root, Selector::Root::Static);
    EXPECT_EQ(st->args[0].ref.field, "LevelNo");
    EXPECT_EQ(st->args[1].ref.root, Selector::Root::Variable);

    auto let = parseLine("let coins Menu.Coins - 2.5", 1);
    ASSERT_TRUE(let);
    EXPECT_EQ(let->word, "coins");
    // The operator is held in arith, so args has just the two operands.
    EXPECT_EQ(let->arith, '-');
    EXPECT_EQ(let->args.size(), 2u);

    auto spawn = parseLine("spawn p \"Coin_Wheat\"", 1);
    ASSERT_TRUE(spawn);
    EXPECT_EQ(spawn->word, "p");
    EXPECT_EQ(spawn->args.size(), 1u);  // CHILDREN is optional

    auto scene = parseLine("scene \"Level Selection 1\"", 1);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->args[0].literal.text, "Level Selection 1");

    EXPECT_EQ(parseLine("expect banner topleft true", 1)->word, "topleft");
    // The operation can depend on more than the first word: expect sleep, pointer move and set
    // pref float each select their own Op.
    EXPECT_EQ(parseLine("expect sleep never", 1)->op, Op::ExpectSleep);
    EXPECT_EQ(parseLine("pointer move -0.5", 1)->op, Op::PointerMove);
    EXPECT_EQ(parseLine("set pref float VolumeValue 0.5", 1)->op, Op::SetPrefFloat);
    EXPECT_EQ(parseLine("drive 1 -0.5 2", 1)->op, Op::Drive);
    // A line with only a comment gives an empty result, not a SyntaxError, so callers must tell
    // three outcomes apart.
    EXPECT_FALSE(parseLine("  # nothing to run", 1));
}

TEST(ScenarioParser, LinesThatDoNotParse) {
    struct Case {
        const char* line;
        // A fragment of the expected message, so the wording around it may change without breaking
        // the row.
        const char* message;
    };
    // Near misses matter here: 99999999999 is a whole number but exceeds 4294967295, the most that
    // 32 bits hold, and A.child(2) is a sound selector that ends in a child step, leaving no
    // operation name.
    const Case cases[] = {
        {"jump 3", "unknown step: jump"},
        {"expect bogus 1", "unknown check: expect bogus"},
        {"pointer", "incomplete step"},
        {"wait", "needs more"},
        {"frames 1.5", "expected an integer, found 1.5"},
        {"frames 99999999999", "fits in 32 bits"},
        {"press A.b extra", "unexpected extra"},
        {"expect active A.b maybe", "expected true or false, found maybe"},
        {"expect fill A.b \"half\"", "expected a number"},
        {"expect fill A.b Half", "expected a number, found Half"},  // a bare class is no number
        {"expect enabled A.b light true", "unknown kind light"},
        {"expect banner middle true", "unknown kind middle"},
        {"call Mainmenu", "expected SEL.operation"},
        {"call A.child(2)", "expected SEL.operation"},
        {"set static A.b 3", "expected Class::field"},
        {"let $x 3", "without $"},
        {"let x 3 * 2", "expected + or -"},
        {"let x 3 +", "a number must follow"},
        {"expect active A.b[x] true", "bad selector A.b[x]"},
        {"expect active A..b true", "bad selector"},
        {"expect active A.child(1 true", "expected ')'"},
        {"press 3", "expected a selector, found 3"},
        {"expect text A \"open", "no closing quote"},
    };
    for (const Case& c : cases) {
        try {
            // Getting past this call means the line was accepted. ADD_FAILURE records that and the
            // loop goes on, so one run reports every bad row.
            parseLine(c.line, 1);
            ADD_FAILURE() << "parsed: " << c.line;
        } catch (const SyntaxError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.line << " -> " << e.what();
        }
    }
}

}  // namespace
}  // namespace fw::scenario
