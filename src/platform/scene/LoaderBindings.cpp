// SPDX-License-Identifier: GPL-3.0-or-later
// Bindings "PATH/Script.operation(ARG)": read, checked against the script's operations, and
// kept for resolving like any reference.
#include "platform/scene/Loader.hpp"

#include <limits>

#include "platform/scene/SceneValues.hpp"

namespace fw::sceneload {

// "PATH/Script.operation" or "PATH/Script.operation(ARG)"; ARG an integer, a decimal or
// a double-quoted text. Object names may hold brackets and a text argument may hold
// slashes and dots, so the call is found where both halves read cleanly.
void Loader::readBinding(const Ctx& ctx, Component& comp, const FieldInfo& f, Index v,
                         std::size_t item, Binding& out) {
    const SourceFile& src = *ctx.file;
    const Node& n = src.tree()[v];
    const std::string where = "binding " + std::to_string(item + 1) + ": ";
    // Every use of bad relies on fail not returning. The code below takes text.back() of a text it
    // assumes is not empty, and dereferences cls and op right after their null tests.
    auto bad = [&](const std::string& why) { fail(src, n.line, f.name, where + why); };
    if (n.type != NodeType::Scalar || n.text.empty())
        bad("expected a text \"/Path/Script.operation(argument)\", got " + describeNode(n));
    const std::string_view text = n.text;

    struct Call {
        std::string_view path, script, op;
        OpArg arg;
        bool hasArg = false;
    };
    // Cuts at the last slash, then at the first dot after it: "/A/B/Door.open" gives path "/A/B",
    // script "Door" and operation "open". A slash at position 0 is refused because no object would
    // be left before it, so "/Door.open" fails, while "./Door.open" gives the path ".".
    auto splitHead = [](std::string_view head, Call& c) {
        std::size_t slash = head.rfind('/');
        if (slash == std::string_view::npos || slash == 0) return false;
        std::string_view call = head.substr(slash + 1);
        std::size_t dot = call.find('.');
        if (dot == std::string_view::npos) return false;
        c.path = head.substr(0, slash);
        c.script = call.substr(0, dot);
        c.op = call.substr(dot + 1);
        return isIdentifier(c.script) && isIdentifier(c.op);
    };
    // Returns false when the text is no argument at all. Blank brackets return true with hasArg
    // still false, so "open()" means the same as "open".
    auto parseArg = [](std::string_view a, Call& c) {
        while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
        while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
        if (a.empty()) return true;
        c.hasArg = true;
        if (a.front() == '"') {
            // A lone quote is both front and back, so the size test keeps it from passing as an
            // empty text.
            if (a.size() < 2 || a.back() != '"') return false;
            std::string s;
            for (std::size_t i = 1; i + 1 < a.size(); ++i) {
                char ch = a[i];
                if (ch == '\\') {
                    // The last character is the closing quote, so a backslash just before it has
                    // nothing left to escape. The text "a\" is refused here instead of swallowing
                    // its own end.
                    if (i + 2 >= a.size()) return false;
                    ch = a[++i];
                    if (ch != '"' && ch != '\\') return false;
                } else if (ch == '"') {
                    return false;
                }
                s += ch;
            }
            c.arg = std::move(s);
            return true;
        }
        long long i = 0;
        if (parseInt(a, i)) {
            // Refused outright, not handed on to the decimal branch: 3000000000 fails even for an
            // operation that takes a number.
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                return false;
            c.arg = static_cast<int>(i);
            return true;
        }
        double d = 0;
        // The range test keeps the narrowing to float finite, and it is false for a NaN too.
        if (parseDouble(a, d) && std::abs(d) <= std::numeric_limits<float>::max()) {
            c.arg = static_cast<float>(d);
            return true;
        }
        return false;
    };

    Call call;
    bool ok = false;
    if (text.back() == ')') {
        // Tries each opening bracket from the left until both halves read. In "/Lamp
        // (1)/Lamp.set(2)" the first bracket leaves the head "/Lamp ", which has no object before
        // its slash. The second leaves "/Lamp (1)/Lamp.set" and the argument "2". The length size
        // - p - 2 drops both brackets.
        for (std::size_t p = text.find('('); p != std::string_view::npos && !ok;
             p = text.find('(', p + 1)) {
            Call c;
            if (splitHead(text.substr(0, p), c) &&
                parseArg(text.substr(p + 1, text.size() - p - 2), c)) {
                call = std::move(c);
                ok = true;
            }
        }
    }
    // Without a readable argument the whole text must be a plain call, which also produces the
    // failure for a malformed argument.
    if (!ok) ok = splitHead(text, call);
    if (!ok)
        bad("cannot read " + inQuotes(text) +
            "; a binding is \"/Path/Script.operation\" or \"/Path/Script.operation(argument)\" "
            "with an integer, a decimal or a double-quoted text");

    const ClassInfo* cls = ClassRegistry::instance().find(call.script);
    if (!cls) bad("unknown script " + inQuotes(call.script));
    const OpInfo* op = cls->op(std::string(call.op));
    if (!op) bad(cls->name + " has no operation " + inQuotes(call.op));
    const std::string opName = cls->name + "." + op->name;
    auto argName = [](ArgKind k) {
        switch (k) {
            case ArgKind::Int:
                return "an integer";
            case ArgKind::Float:
                return "a number";
            case ArgKind::String:
                return "a double-quoted text";
            case ArgKind::None:
                break;
        }
        return "no";
    };
    if (op->arg == ArgKind::None) {
        if (call.hasArg) bad(opName + " takes no argument");
    } else if (!call.hasArg) {
        bad(opName + " needs " + argName(op->arg) + " argument");
    } else {
        // An integer also satisfies an operation that takes a number, but a decimal never
        // satisfies one that takes an integer.
        bool match = (op->arg == ArgKind::Int && std::holds_alternative<int>(call.arg)) ||
                     (op->arg == ArgKind::Float && (std::holds_alternative<int>(call.arg) ||
                                                    std::holds_alternative<float>(call.arg))) ||
                     (op->arg == ArgKind::String && std::holds_alternative<std::string>(call.arg));
        if (!match) bad(opName + " takes " + std::string(argName(op->arg)) + " argument");
    }
    // Stores the type the operation declares, so "(2)" for a number is kept as 2.0f and not as an
    // int.
    if (op->arg == ArgKind::Float)
        if (auto* i = std::get_if<int>(&call.arg)) call.arg = static_cast<float>(*i);

    // Tests the form of the path alone. The target stays null until the pending reference is
    // resolved, and item tells which entry of the list it belongs to.
    checkPath(ctx, call.path, n.line, f.name);
    out.op = op->name;
    out.arg = call.arg;
    out.target = nullptr;
    PendingRef r;
    r.comp = &comp;
    r.field = &f;
    r.script = cls;
    r.kind = RefKind::Binding;
    r.index = item;
    r.inList = true;
    r.path = call.path;
    r.base = ctx.base;
    r.file = &src;
    r.line = n.line;
    ctx.refs->push_back(r);
}

}  // namespace fw::sceneload
