// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Selector.hpp"

#include <cctype>
#include <charconv>

#include "app/ScenarioTokens.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/core/Scene.hpp"

namespace fw::scenario {

namespace {

// The cast matters: std::isalpha is undefined for a negative char, which a non-ASCII byte can be.
bool identStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads the text once from left to right, with i_ as the cursor. It checks form only; whether the
// names exist is found out in resolve. The parser holds a view, so the text must outlive it, while
// the Selector it returns owns copies.
class SelectorParser {
  public:
    explicit SelectorParser(std::string_view t) : t_(t) {}

    // One root, then steps until the text ends. "Car.wheels[2].child(0)" gives the class root Car
    // and the steps Name wheels, Index 2 and Child 0.
    Selector parse() {
        Selector s;
        s.text = std::string(t_);
        if (peek() == '$') {
            ++i_;
            s.root = Selector::Root::Variable;
            s.name = ident("a name after '$'");
        } else {
            s.name = ident("a class name");
            // At the end of the text substr gives an empty view, so this test needs no bounds
            // check. A single ':' is left for the loop, which rejects it.
            if (t_.substr(i_, 2) == "::") {
                i_ += 2;
                s.root = Selector::Root::Static;
                s.field = ident("a static field name after '::'");
            }
        }
        while (i_ < t_.size()) {
            SelectorStep step;
            if (peek() == '.') {
                ++i_;
                step.name = ident("a field or class name after '.'");
                // "child" is special only with '(' right after it; otherwise it stays an ordinary
                // name, so a field called child can still be reached.
                if (step.name == "child" && peek() == '(') {
                    ++i_;
                    step.kind = SelectorStep::Kind::Child;
                    step.index = number("child(N)");
                    expect(')', "child(N)");
                }
            } else if (peek() == '[') {
                ++i_;
                step.kind = SelectorStep::Kind::Index;
                step.index = number("[N]");
                expect(']', "[N]");
            } else {
                // The loop condition guarantees a character here, so the message never quotes the
                // end marker.
                fail("unexpected '" + std::string(1, peek()) + "'");
            }
            s.steps.push_back(std::move(step));
        }
        return s;
    }

  private:
    // Gives '\0' past the end, which matches none of the expected characters, so callers can
    // compare without testing the length.
    char peek() const { return i_ < t_.size() ? t_[i_] : '\0'; }
    [[noreturn]] void fail(const std::string& what) const {
        throw SyntaxError("bad selector " + std::string(t_) + ": " + what);
    }
    // Fails on an empty name too, because the end marker does not start an identifier. On success
    // the cursor rests on the first character after the name.
    std::string ident(const char* what) {
        std::size_t b = i_;
        if (!identStart(peek())) fail(std::string("expected ") + what);
        while (i_ < t_.size() && identChar(t_[i_])) ++i_;
        return std::string(t_.substr(b, i_ - b));
    }
    // Takes digits only, so "[-1]" and "[]" both fail with the same message. The cursor ends after
    // the last digit, where expect looks for the closing bracket.
    std::size_t number(const char* form) {
        std::size_t b = i_;
        while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
        if (b == i_) fail(std::string("expected a number 0 or more in ") + form);
        std::size_t v = 0;
        auto r = std::from_chars(t_.data() + b, t_.data() + i_, v);
        // from_chars reports a number that does not fit size_t; the second test caps the rest,
        // with 1000000000 itself still accepted.
        if (r.ec != std::errc() || v > 1000000000) fail(std::string("number too large in ") + form);
        return v;
    }
    void expect(char c, const char* form) {
        if (peek() != c) fail(std::string("expected '") + c + "' to close " + form);
        ++i_;
    }
    std::string_view t_;
    std::size_t i_ = 0;
};

// Puts the selector as written before each message. It never returns, which lets callers use a
// pointer right after testing it for null, and end a function with it instead of a return.
[[noreturn]] void fail(const Selector& sel, const std::string& msg) {
    throw RunError(sel.text + ": " + msg);
}

std::string where(const SceneObject& o) {
    return o.path();
}

// Finds the one active component of a class in the loaded scene. None and several are both errors,
// so a selector never depends on the order in which objects are visited.
Value rootClass(const Selector& sel) {
    const ClassInfo* info = ClassRegistry::instance().find(sel.name);
    // The hint about quotes is added only for a bare word, since a word without steps may have
    // been meant as a text.
    if (!info)
        fail(sel, "no class is called " + sel.name +
                      (sel.steps.empty() ? " (a text is written in double quotes)" : ""));
    Scene* scene = engine().scene();
    if (!scene) fail(sel, "no scene is loaded");
    std::vector<Component*> active;
    std::size_t inactive = 0;
    scene->forEachObject([&](SceneObject& o) {
        for (auto& c : o.components()) {
            // Compares the component's own reported class name, so only an exact match counts.
            if (c->info().name != info->name) continue;
            if (o.activeInHierarchy())
                active.push_back(c.get());
            else
                ++inactive;
        }
    });
    if (active.empty()) {
        std::string msg = "no active instance of " + sel.name + " in the loaded scene";
        // Inactive instances are never chosen, but their number tells a missing script apart from
        // one whose object is switched off.
        if (inactive) msg += " (" + std::to_string(inactive) + " inactive)";
        fail(sel, msg);
    }
    if (active.size() > 1) {
        std::string msg = "more than one active instance of " + sel.name + ":";
        // With six instances the message lists four paths and then ", ...", which keeps it short
        // in a crowded scene.
        for (std::size_t i = 0; i < active.size() && i < 4; ++i)
            msg += (i ? ", " : " ") + where(*active[i]->object());
        if (active.size() > 4) msg += ", ...";
        fail(sel, msg);
    }
    return Value::makeComponent(active.front());
}

// Reads a static field straight from its registered address. The cast follows the registered kind,
// so that kind must match the type of the variable behind the address. Values are copied at this
// moment and do not follow later changes.
Value rootStatic(const Selector& sel) {
    const ClassInfo* info = ClassRegistry::instance().find(sel.name);
    if (!info) fail(sel, "no class is called " + sel.name);
    const StaticInfo* st = info->staticField(sel.field);
    if (!st) fail(sel, sel.name + " has no static field " + sel.field);
    switch (st->kind) {
        case FieldKind::Int:
            return Value::makeNumber(*static_cast<int*>(st->address), true);
        case FieldKind::Float:
            return Value::makeNumber(*static_cast<float*>(st->address), false, true);
        case FieldKind::Bool:
            return Value::makeBool(*static_cast<bool*>(st->address));
        case FieldKind::String:
            return Value::makeText(*static_cast<std::string*>(st->address));
        case FieldKind::Component: {
            // A static reference is declared as a pointer to the script class, whose
            // component part starts the object (single inheritance).
            Component* c = *static_cast<Component**>(st->address);
            if (!c) fail(sel, "the reference " + sel.name + "::" + sel.field + " is empty");
            // Statics outlive their scene: compare addresses only, never reading through
            // one that may point into a scene that has gone.
            bool inScene = false;
            // With no scene loaded the search is skipped and inScene stays false, so the reference
            // is refused just like one into an old scene.
            if (Scene* scene = engine().scene())
                scene->forEachObject([&](SceneObject& o) {
                    for (auto& comp : o.components())
                        if (comp.get() == c) inScene = true;
                });
            if (!inScene)
                fail(sel, "the reference " + sel.name + "::" + sel.field +
                              " points to nothing in the loaded scene");
            return Value::makeComponent(c);
        }
        default:
            fail(sel, "a static field of kind " + std::string(fieldKindName(st->kind)) +
                          " cannot be read");
    }
}

// Turns one field of a component into a Value. Plain fields are copied, empty references raise an
// error that names Class.field, and list fields stay unread until a step asks for a size or an
// entry. The field must belong to the class of c, because its address is computed from c and cast
// by kind.
Value fieldValue(const Selector& sel, Component& c, const FieldInfo& f) {
    void* a = f.address(c);
    const std::string owner = c.info().name + "." + f.name;
    switch (f.kind) {
        case FieldKind::Object: {
            SceneObject* o = *static_cast<SceneObject**>(a);
            if (!o) fail(sel, "the reference " + owner + " is empty");
            return Value::makeObject(o);
        }
        case FieldKind::Template: {
            const ObjectTemplate& t = *static_cast<ObjectTemplate*>(a);
            if (!t.source) fail(sel, "the template " + owner + " is empty");
            return Value::makeTemplate(t.source);
        }
        case FieldKind::Component: {
            // A single reference is read as entry 0; listEntry uses the same accessor with its own
            // index.
            Component* p = f.refGet(c, 0);
            if (!p) fail(sel, "the reference " + owner + " is empty");
            return Value::makeComponent(p);
        }
        case FieldKind::Material: {
            Material* m = *static_cast<Material**>(a);
            if (!m) fail(sel, "the material " + owner + " is empty");
            return Value::makeMaterial(m);
        }
        case FieldKind::Int:
            return Value::makeNumber(*static_cast<int*>(a), true);
        case FieldKind::Float:
            return Value::makeNumber(*static_cast<float*>(a), false, true);
        case FieldKind::Bool:
            return Value::makeBool(*static_cast<bool*>(a));
        case FieldKind::String:
            return Value::makeText(*static_cast<std::string*>(a));
        case FieldKind::ObjectList:
        case FieldKind::TemplateList:
        case FieldKind::ComponentList:
        case FieldKind::IntList:
        case FieldKind::FloatList:
        case FieldKind::StringList:
            // Stores the addresses of the component and the field description, so both must live
            // as long as the list value is used.
            return Value::makeList(&c, &f);
        default:
            fail(sel, owner + " holds " + fieldKindName(f.kind) + ", which scenarios cannot read");
    }
}

// Needs a list value with both pointers set, as fieldValue makes them, and follows them without a
// test. The count is taken afresh on each call, so it follows a list that grows or shrinks.
std::size_t listSize(const Value& list) {
    Component& c = *list.listOwner;
    const FieldInfo& f = *list.listField;
    void* a = f.address(c);
    switch (f.kind) {
        case FieldKind::ObjectList:
            return static_cast<std::vector<SceneObject*>*>(a)->size();
        case FieldKind::TemplateList:
            return static_cast<std::vector<ObjectTemplate>*>(a)->size();
        case FieldKind::ComponentList:
            return f.refCount(c);
        case FieldKind::IntList:
            return static_cast<std::vector<int>*>(a)->size();
        case FieldKind::FloatList:
            return static_cast<std::vector<float>*>(a)->size();
        case FieldKind::StringList:
            return static_cast<std::vector<std::string>*>(a)->size();
        default:
            // A kind that is not a list counts as empty, which makes listEntry refuse every index.
            return 0;
    }
}

// Reads one entry, counting from 0, after checking the index against the current size. Entries are
// converted as fieldValue converts single fields, and an empty reference in the list is an error
// too.
Value listEntry(const Selector& sel, const Value& list, std::size_t i) {
    Component& c = *list.listOwner;
    const FieldInfo& f = *list.listField;
    const std::string owner = c.info().name + "." + f.name;
    std::size_t n = listSize(list);
    // Must come before the reads below, since operator[] on a vector checks nothing. Index 2 in a
    // list of two fails with "(2 entries)".
    if (i >= n)
        fail(sel, "entry " + std::to_string(i) + " is past the end of " + owner + " (" +
                      std::to_string(n) + (n == 1 ? " entry)" : " entries)"));
    void* a = f.address(c);
    // Throws through fail, so the lines after a call to it never see the null pointer.
    auto empty = [&] { fail(sel, "entry " + std::to_string(i) + " of " + owner + " is empty"); };
    switch (f.kind) {
        case FieldKind::ObjectList: {
            SceneObject* o = (*static_cast<std::vector<SceneObject*>*>(a))[i];
            if (!o) empty();
            return Value::makeObject(o);
        }
        case FieldKind::TemplateList: {
            const ObjectTemplate& t = (*static_cast<std::vector<ObjectTemplate>*>(a))[i];
            if (!t.source) empty();
            return Value::makeTemplate(t.source);
        }
        case FieldKind::ComponentList: {
            Component* p = f.refGet(c, i);
            if (!p) empty();
            return Value::makeComponent(p);
        }
        case FieldKind::IntList:
            return Value::makeNumber((*static_cast<std::vector<int>*>(a))[i], true);
        case FieldKind::FloatList:
            return Value::makeNumber((*static_cast<std::vector<float>*>(a))[i], false, true);
        case FieldKind::StringList:
            return Value::makeText((*static_cast<std::vector<std::string>*>(a))[i]);
        default:
            fail(sel, owner + " cannot be read");
    }
}

// Returns the first component with exactly this class name, or null. Unlike rootClass it neither
// looks at whether the object is active nor objects to a second match.
Component* componentByClass(const SceneObject& o, const std::string& cls) {
    for (auto& c : o.components())
        if (c->info().name == cls) return c.get();
    return nullptr;
}

// Decides what ".name" means from the value reached so far. A list knows only size. On a component
// its own fields are tried first, then a class on the same object. On an object or a template only
// a class name fits, and other values have no names to offer.
Value applyName(const Selector& sel, const Value& cur, const std::string& name) {
    if (cur.kind == Value::Kind::List) {
        if (name == "size") return Value::makeNumber(static_cast<double>(listSize(cur)), true);
        fail(sel, describe(cur) + " is a list: only [N] and .size apply to it");
    }
    if (cur.kind == Value::Kind::Component) {
        // Fields come before classes, so a field that shares its name with a class hides that
        // class at this step.
        if (const FieldInfo* f = cur.component->info().field(name))
            return fieldValue(sel, *cur.component, *f);
    }
    // For a component this is the object it sits on, which is how a selector moves from one script
    // to another on the same object.
    const SceneObject* o = cur.objectOrNull();
    if (!o)
        fail(sel, "." + name + " needs an object or a script, but this is " + kindName(cur.kind));
    // Asking the registry first separates two mistakes: a class that exists but is not on this
    // object, and a name that is no class at all.
    if (ClassRegistry::instance().find(name)) {
        Component* c = componentByClass(*o, name);
        if (!c) fail(sel, where(*o) + " has no " + name);
        return Value::makeComponent(c);
    }
    if (cur.kind == Value::Kind::Component)
        fail(sel, cur.component->info().name + " has no field " + name +
                      " (and no class is called " + name + ")");
    fail(sel, "no class is called " + name + " (fields belong to a script: .Class.field)");
}

}  // namespace

Selector parseSelector(std::string_view text) {
    return SelectorParser(text).parse();
}

// Looks at the first character only, so a word that passes can still make parseSelector throw.
// Empty text, digits and quotes give false.
bool looksLikeSelector(std::string_view text) {
    return !text.empty() && (text[0] == '$' || identStart(text[0]));
}

// The parameter what names the value in the error message, as in "X is a number, not an object".
SceneObject& objectOf(const Value& v, const std::string& what) {
    const SceneObject* o = v.objectOrNull();
    if (!o) throw RunError(what + " is " + kindName(v.kind) + ", not an object");
    // objectOrNull returns const because a template's stored object is held as const. The cast
    // drops that, so a change made through this reference to a template value alters the stored
    // object itself.
    return const_cast<SceneObject&>(*o);
}

// Finds the root value, then lets each step replace cur with what it leads to. For
// "Car.wheels[2].child(0)" cur is the Car component, then the list, then its entry 2, then that
// object's child 0. The first step that fails throws, so no partial result comes back.
Value resolve(const Selector& sel, const Variables& vars) {
    Value cur;
    switch (sel.root) {
        case Selector::Root::Class:
            cur = rootClass(sel);
            break;
        case Selector::Root::Static:
            cur = rootStatic(sel);
            break;
        case Selector::Root::Variable: {
            auto it = vars.find(sel.name);
            if (it == vars.end()) fail(sel, "$" + sel.name + " has not been set by let or spawn");
            // Must be tested before the value is used: its pointers may lead into a scene that is
            // gone, and following one would be undefined.
            if (it->second.stale)
                fail(sel, "$" + sel.name + " refers into a scene that has since been unloaded");
            cur = it->second.value;
            break;
        }
    }
    for (const SelectorStep& step : sel.steps) {
        switch (step.kind) {
            case SelectorStep::Kind::Name:
                cur = applyName(sel, cur, step.name);
                break;
            case SelectorStep::Kind::Index:
                // listEntry follows the list pointers without a test, so other kinds have to be
                // stopped here.
                if (cur.kind != Value::Kind::List)
                    fail(sel, "[" + std::to_string(step.index) + "] needs a list, but this is " +
                                  kindName(cur.kind));
                cur = listEntry(sel, cur, step.index);
                break;
            case SelectorStep::Kind::Child: {
                // Accepts whatever stands for an object, so .child(N) works directly on a
                // component or a template as well.
                const SceneObject* o = cur.objectOrNull();
                if (!o)
                    fail(sel, ".child(" + std::to_string(step.index) +
                                  ") needs an object, but this is " + kindName(cur.kind));
                SceneObject* ch = o->child(step.index);
                if (!ch)
                    fail(sel, where(*o) + " has no child " + std::to_string(step.index) +
                                  " (it has " + std::to_string(o->childCount()) + ")");
                // A child reached through a template comes back as a plain object, no longer as a
                // template.
                cur = Value::makeObject(ch);
                break;
            }
        }
    }
    return cur;
}

}  // namespace fw::scenario
