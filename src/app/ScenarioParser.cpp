// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScenarioParser.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "app/ScenarioTokens.hpp"
#include "services/UiInput.hpp"

namespace fw::scenario {

namespace {

// Argument letters: S selector, V any value, N number, I integer, B true/false,
// T text (a quoted text or a bare word), W name, K keyword; after '?' all are optional.
struct Form {
    // The leading words that select this form, separated by spaces; isExpect is derived from them
    // too, so a check has to begin with "expect".
    const char* words;
    Op op;
    // One letter for each argument token, in written order.
    const char* args;
    // The arguments as shown in error messages, without the leading words; empty for a step that
    // takes none.
    const char* usage;
};

// The order of the rows does not matter, because matchForm prefers the longest match. A letter
// changed here shifts what the later switch in parseLine and the code running the step find at
// each index of args.
const Form kForms[] = {
    {"start", Op::Start, "", ""},
    {"scene", Op::Scene, "T", "NAME"},
    {"frames", Op::Frames, "I", "N"},
    {"wait", Op::Wait, "N", "SECONDS"},
    {"memory", Op::Memory, "I", "MB"},
    {"call", Op::Call, "S?V", "SEL.operation [ARG]"},
    {"press", Op::Press, "S", "SEL"},
    {"click", Op::Click, "S", "SEL"},
    {"key", Op::Key, "K", "NAME"},
    {"slide", Op::Slide, "SN", "SEL VALUE"},
    {"enter", Op::Enter, "SS", "A B"},
    {"stay", Op::Stay, "SS", "A B"},
    {"exit", Op::Exit, "SS", "A B"},
    {"spawn", Op::Spawn, "WT?I", "NAME TAG [CHILDREN]"},
    {"speed", Op::Speed, "SN", "SEL KMH"},
    {"pointer down", Op::PointerDown, "", ""},
    {"pointer up", Op::PointerUp, "", ""},
    {"pointer move", Op::PointerMove, "N", "DX"},
    {"set pref int", Op::SetPrefInt, "TI", "KEY V"},
    {"set pref float", Op::SetPrefFloat, "TN", "KEY V"},
    {"set static", Op::SetStatic, "SV", "Class::field V"},
    {"let", Op::Let, "WV", "NAME VALUE [+ VALUE | - VALUE]"},
    {"drive", Op::Drive, "NNN", "THROTTLE STEER SECONDS"},
    {"expect scene", Op::ExpectScene, "T", "NAME"},
    {"expect active", Op::ExpectActive, "SB", "SEL B"},
    {"expect enabled", Op::ExpectEnabled, "SKB", "SEL camera|animator|collider|pathfollower B"},
    {"expect text", Op::ExpectText, "SV", "SEL \"T\""},
    {"expect fill", Op::ExpectFill, "SN", "SEL V"},
    {"expect interactable", Op::ExpectInteractable, "SB", "SEL B"},
    {"expect slider", Op::ExpectSlider, "SN", "SEL V"},
    {"expect pref int", Op::ExpectPrefInt, "TI", "KEY V"},
    {"expect pref float", Op::ExpectPrefFloat, "TN", "KEY V"},
    {"expect value", Op::ExpectValue, "SV", "SEL V"},
    {"expect timescale", Op::ExpectTimescale, "N", "V"},
    {"expect volume", Op::ExpectVolume, "N", "V"},
    {"expect audiopause", Op::ExpectAudiopause, "B", "B"},
    {"expect quality", Op::ExpectQuality, "I", "N"},
    {"expect farclip", Op::ExpectFarclip, "SN", "SEL V"},
    {"expect sky", Op::ExpectSky, "S", "SEL"},
    {"expect drag", Op::ExpectDrag, "SN", "SEL V"},
    {"expect kinematic", Op::ExpectKinematic, "SB", "SEL B"},
    {"expect distance", Op::ExpectDistance, "N", "V"},
    {"expect height", Op::ExpectHeight, "N", "V"},
    {"expect maxspeed", Op::ExpectMaxspeed, "SN", "SEL V"},
    {"expect instances", Op::ExpectInstances, "SI", "SEL N"},
    {"expect at", Op::ExpectAt, "SS", "SEL OTHER"},
    {"expect playing", Op::ExpectPlaying, "SB", "SEL B"},
    {"expect animbool", Op::ExpectAnimbool, "STB", "SEL PARAM B"},
    {"expect exists", Op::ExpectExists, "SB", "SEL B"},
    {"expect banner", Op::ExpectBanner, "KB", "top|topleft|bottomleft B"},
    {"expect interstitials", Op::ExpectInterstitials, "I", "N"},
    {"expect interstitials shown", Op::ExpectInterstitialsShown, "I", "N"},
    {"expect notice", Op::ExpectNotice, "T", "\"T\""},
    {"expect log", Op::ExpectLog, "T", "\"T\""},
    {"expect sleep never", Op::ExpectSleep, "", ""},
    {"expect ghost", Op::ExpectGhost, "TIN", "farming|wheat N SECONDS"},
    {"expect ghost shown", Op::ExpectGhostShown, "B", "B"},
    {"expect compass", Op::ExpectCompass, "S", "SEL"},
    {"expect compass field", Op::ExpectCompassField, "", ""},
};

std::vector<std::string> splitWords(const char* words) {
    std::vector<std::string> out;
    std::istringstream in(words);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Gives "slide SEL VALUE" for slide, and plain "start" without a trailing space for a form that
// has no arguments.
std::string usageOf(const Form& f) {
    std::string u = f.words;
    if (*f.usage) u += std::string(" ") + f.usage;
    return u;
}

// Finds the form with the most leading words that fit. "expect ghost shown true" fits both "expect
// ghost" and "expect ghost shown", and the three-word form wins. used receives the index of the
// first argument token, or 0 together with a null result.
const Form* matchForm(const std::vector<Token>& tokens, std::size_t& used) {
    const Form* best = nullptr;
    std::size_t bestLen = 0;
    for (const Form& f : kForms) {
        auto words = splitWords(f.words);
        if (words.size() > tokens.size() || words.size() <= bestLen) continue;
        bool ok = true;
        // A quoted token does not count as a step word, so quoting an argument keeps it from being
        // read as part of a longer form.
        for (std::size_t i = 0; i < words.size() && ok; ++i)
            ok = !tokens[i].quoted && tokens[i].text == words[i];
        if (ok) {
            best = &f;
            bestLen = words.size();
        }
    }
    used = bestLen;
    return best;
}

// Puts the quotes back, so that a message can tell the text "5" from the number 5.
std::string shown(const Token& t) {
    return t.quoted ? "\"" + t.text + "\"" : t.text;
}

Arg literal(Value v, const Token& t) {
    Arg a;
    a.literal = std::move(v);
    a.text = shown(t);
    return a;
}

// literal keeps its default value here, so code that reads an Arg has to test isRef first.
Arg reference(const Token& t) {
    Arg a;
    a.isRef = true;
    a.ref = parseSelector(t.text);
    a.text = t.text;
    return a;
}

// A bare class name alone always names a script, so where a plain value belongs it is
// a mistyped literal rather than a selector.
bool couldHoldPlainValue(const Token& t) {
    // Lets $n, Car.speed or Class::field through, but not a bare word: a mistyped "tru" is thus
    // reported at once as not being true or false.
    return t.text[0] == '$' || t.text.find_first_of(".:[") != std::string::npos;
}

Arg parseArg(char kind, const Token& t, const Form& form) {
    // Builds the error and leaves the throw to the caller. A quoted x given to expect fill yields:
    // expect fill: expected a number, found "x" (expect fill SEL V).
    auto bad = [&](const std::string& wanted) -> SyntaxError {
        return SyntaxError(form.words + std::string(": expected ") + wanted + ", found " +
                           shown(t) + " (" + usageOf(form) + ")");
    };
    switch (kind) {
        case 'S':
            if (t.quoted || !looksLikeSelector(t.text)) throw bad("a selector");
            return reference(t);
        case 'V':
            // The order decides the meaning: quoted tokens stay text even if they look like
            // numbers, then true and false, then numbers, and what is left has to look like a
            // selector.
            if (t.quoted) return literal(Value::makeText(t.text), t);
            if (auto b = parseBool(t.text)) return literal(Value::makeBool(*b), t);
            if (auto n = parseNumber(t.text))
                return literal(Value::makeNumber(n->value, n->isInt), t);
            if (!looksLikeSelector(t.text)) throw bad("a value");
            return reference(t);
        case 'N':
        case 'I': {
            const char* wanted = kind == 'I' ? "an integer" : "a number";
            if (!t.quoted) {
                if (auto n = parseNumber(t.text)) {
                    if (kind == 'I' && !n->isInt) throw bad(wanted);
                    // Tested on the parsed value before anything narrows it to int: 2147483647
                    // passes and 2147483648 is refused.
                    if (kind == 'I' && (n->value < INT_MIN || n->value > INT_MAX))
                        throw bad("an integer that fits in 32 bits");
                    return literal(Value::makeNumber(n->value, n->isInt), t);
                }
                if (looksLikeSelector(t.text) && couldHoldPlainValue(t)) return reference(t);
            }
            throw bad(wanted);
        }
        case 'B':
            if (!t.quoted) {
                if (auto b = parseBool(t.text)) return literal(Value::makeBool(*b), t);
                if (looksLikeSelector(t.text) && couldHoldPlainValue(t)) return reference(t);
            }
            throw bad("true or false");
        case 'T':
            // Only an unquoted word starting with $ is a reference. Car.speed or a quoted "$x" is
            // taken as literal text.
            if (!t.quoted && !t.text.empty() && t.text[0] == '$') return reference(t);
            return literal(Value::makeText(t.text), t);
        case 'W':
            if (t.quoted || !isIdentifier(t.text))
                throw bad("a name of letters, digits and _ (without $)");
            return literal(Value::makeText(t.text), t);
        case 'K':
            // Any unquoted word passes at this point; parseLine checks it against the allowed
            // words later.
            if (t.quoted) throw bad("a keyword");
            return literal(Value::makeText(t.text), t);
    }
    throw bad("?");
}

}  // namespace

// Works in a fixed order: match the form, read one token per argument letter, read the tail of
// let, refuse leftover tokens, and finally move keywords and names from args into step.word.
std::optional<Step> parseLine(std::string_view text, int lineNo) {
    Line line = tokenize(text);
    if (line.tokens.empty()) return std::nullopt;
    const auto& toks = line.tokens;
    std::size_t used = 0;
    const Form* form = matchForm(toks, used);
    if (!form) {
        // Picks the message: "expect foo" is an unknown check, while a lone "expect", or "set" and
        // "pointer" without a known continuation, is an incomplete step.
        if (!toks[0].quoted && toks[0].text == "expect" && toks.size() > 1)
            throw SyntaxError("unknown check: expect " + shown(toks[1]));
        if (!toks[0].quoted &&
            (toks[0].text == "expect" || toks[0].text == "pointer" || toks[0].text == "set"))
            throw SyntaxError("incomplete step: " + line.code);
        throw SyntaxError("unknown step: " + shown(toks[0]));
    }
    Step step;
    step.line = lineNo;
    step.code = line.code;
    step.op = form->op;
    step.isExpect = std::string_view(form->words).starts_with("expect");

    std::string argKinds = form->args;
    // For "WT?I" the mark is at 2: the letters become "WTI" and those from index 2 on may be
    // missing. Without a mark optionalFrom equals the letter count, so none may.
    std::size_t optionalFrom = argKinds.find('?');
    if (optionalFrom != std::string::npos)
        argKinds.erase(optionalFrom, 1);
    else
        optionalFrom = argKinds.size();

    std::size_t i = used;
    for (std::size_t k = 0; k < argKinds.size(); ++k, ++i) {
        if (i >= toks.size()) {
            // Leaves args shorter when an optional argument is missing, so code running call or
            // spawn has to look at args.size() before reading it.
            if (k >= optionalFrom) break;
            throw SyntaxError(std::string(form->words) + " needs more: " + usageOf(*form));
        }
        step.args.push_back(parseArg(argKinds[k], toks[i], *form));
    }
    // "let n $a + 5" sets arith to '+' and adds 5 as a further argument. The sign and the number
    // must come together; a sign at the end of the line is refused.
    if (form->op == Op::Let && i < toks.size()) {
        const Token& opTok = toks[i];
        if (opTok.quoted || (opTok.text != "+" && opTok.text != "-"))
            throw SyntaxError("let: expected + or - after the value, found " + shown(opTok));
        if (i + 1 >= toks.size()) throw SyntaxError("let: a number must follow " + opTok.text);
        step.arith = opTok.text[0];
        step.args.push_back(parseArg('N', toks[i + 1], *form));
        i += 2;
    }
    if (i < toks.size())
        throw SyntaxError("unexpected " + shown(toks[i]) + " after " + std::string(form->words) +
                          " (" + usageOf(*form) + ")");

    // Words with a fixed set of values, and forms of selector that only some steps take.
    auto keyword = [&](std::initializer_list<const char*> allowed) {
        std::string k = step.args[0].literal.text;
        if (step.op == Op::ExpectEnabled) k = step.args[1].literal.text;
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
            throw SyntaxError(std::string(form->words) + ": unknown kind " + k + " (" +
                              usageOf(*form) + ")");
        step.word = k;
    };
    switch (step.op) {
        case Op::ExpectEnabled: {
            keyword({"camera", "animator", "collider", "pathfollower"});
            // Takes out the kind between selector and boolean, so that the check finds the boolean
            // at index 1.
            step.args.erase(step.args.begin() + 1);
            break;
        }
        case Op::ExpectBanner:
            keyword({"top", "topleft", "bottomleft"});
            step.args.erase(step.args.begin());
            break;
        case Op::Key:
            step.word = step.args[0].literal.text;
            if (!isKeyName(step.word))
                throw SyntaxError("key: unknown key " + step.word +
                                  " (Escape, P, Enter, Space, Backspace, Tab, F1, Up, Down, "
                                  "Left, Right or a capital letter)");
            step.args.erase(step.args.begin());
            break;
        // The name moves to step.word, leaving tag and optional child count for spawn, and the
        // value with its optional second operand for let.
        case Op::Spawn:
        case Op::Let:
            step.word = step.args[0].literal.text;
            step.args.erase(step.args.begin());
            break;
        case Op::Call: {
            Selector& sel = step.args[0].ref;
            // The last part of the selector must be a plain name, because it is the operation; an
            // empty selector path or one ending in another kind of step is refused.
            if (sel.steps.empty() || sel.steps.back().kind != SelectorStep::Kind::Name)
                throw SyntaxError("call: expected SEL.operation, found " + sel.text);
            // The name is copied before pop_back destroys it, and its length is then used to cut
            // the text: "Car.start" has 9 characters, less 5 for the name and 1 for the dot leaves
            // "Car". sel refers into step.args, so the edit takes effect there, while the
            // argument's own text stays as written.
            step.word = sel.steps.back().name;
            sel.steps.pop_back();
            sel.text = sel.text.substr(0, sel.text.size() - step.word.size() - 1);
            break;
        }
        case Op::SetStatic: {
            const Selector& sel = step.args[0].ref;
            // Accepts a bare Class::field alone; a path that continues after the field is refused.
            if (sel.root != Selector::Root::Static || !sel.steps.empty())
                throw SyntaxError("set static: expected Class::field, found " + sel.text);
            break;
        }
        default:
            break;
    }
    return step;
}

}  // namespace fw::scenario
