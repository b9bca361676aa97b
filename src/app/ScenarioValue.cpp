// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScenarioValue.hpp"

#include <charconv>
#include <cmath>

#include "platform/core/Component.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Reflect.hpp"

namespace fw::scenario {

// Fills only the kind and the members that belong to it, as the other makers do; the rest keep
// their defaults, so readers must check kind first. The two flags change no arithmetic here;
// isFloat picks the precision formatNumber prints with.
Value Value::makeNumber(double v, bool isInt, bool isFloat) {
    Value out;
    out.kind = Kind::Number;
    out.number = v;
    out.isInt = isInt;
    out.isFloat = isFloat;
    return out;
}
Value Value::makeBool(bool b) {
    Value out;
    out.kind = Kind::Bool;
    out.boolean = b;
    return out;
}
Value Value::makeText(std::string t) {
    Value out;
    out.kind = Kind::Text;
    out.text = std::move(t);
    return out;
}
Value Value::makeObject(SceneObject* o) {
    Value out;
    out.kind = Kind::Object;
    out.object = o;
    return out;
}
Value Value::makeComponent(Component* c) {
    Value out;
    out.kind = Kind::Component;
    out.component = c;
    return out;
}
Value Value::makeTemplate(const SceneObject* t) {
    Value out;
    out.kind = Kind::Template;
    out.templ = t;
    return out;
}
Value Value::makeMaterial(Material* m) {
    Value out;
    out.kind = Kind::Material;
    out.material = m;
    return out;
}
// Keeps the owner and the field description, not a copy of the entries, so size and contents are
// read when they are asked for. Both are borrowed pointers.
Value Value::makeList(Component* owner, const FieldInfo* field) {
    Value out;
    out.kind = Kind::List;
    out.listOwner = owner;
    out.listField = field;
    return out;
}

// A material or a list counts as a reference for isReference() but has no object here, so it gives
// null like a number does. A component or object pointer that is null gives null too.
const SceneObject* Value::objectOrNull() const {
    switch (kind) {
        case Kind::Object:
            return object;
        case Kind::Component:
            return component ? component->object() : nullptr;
        case Kind::Template:
            return templ;
        default:
            return nullptr;
    }
}

// Handles the special values first, then whole numbers, then fractions, because the integer cast
// below is only defined for finite values within range.
std::string formatNumber(double v, bool isFloat) {
    if (v == 0.0) return "0";  // also -0
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // 3.0 prints as "3". Below 1e15 a whole double fits a long long with room to spare; larger
    // ones take the fixed-point path.
    if (std::abs(v) < 1e15 && v == std::trunc(v)) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, r.ptr);
    }
    // Fixed notation can be long: the largest double has 309 digits before the point, and tiny
    // ones have over 300 zeros after it.
    char buf[400];
    // A float 0.1 widened to double is 0.10000000149011612; narrowing it again first lets it print
    // as 0.1.
    std::to_chars_result r = isFloat
                                 ? fw::toCharsFixed(buf, buf + sizeof buf, static_cast<float>(v))
                                 : fw::toCharsFixed(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string kindName(Value::Kind k) {
    switch (k) {
        case Value::Kind::Number:
            return "a number";
        case Value::Kind::Bool:
            return "true or false";
        case Value::Kind::Text:
            return "a text";
        case Value::Kind::Object:
            return "an object";
        case Value::Kind::Component:
            return "a component";
        case Value::Kind::Template:
            return "a template";
        case Value::Kind::Material:
            return "a material";
        case Value::Kind::List:
            return "a list";
    }
    // Reached only by a value outside the enumerators, since every kind returns above.
    return "?";
}

namespace {
// Null is tested before the path is read. A destroyed object still shows its path, with a mark
// after it.
std::string objectText(const SceneObject* o) {
    if (!o) return "nothing";
    std::string p = o->path();
    if (o->destroyed()) p += " (destroyed)";
    return p;
}
}  // namespace

// Tests the pointers of each reference kind, so an empty one reads "nothing" instead of being
// followed.
std::string describe(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Number:
            return formatNumber(v.number, v.isFloat);
        case Value::Kind::Bool:
            return v.boolean ? "true" : "false";
        case Value::Kind::Text:
            return "\"" + v.text + "\"";
        case Value::Kind::Object:
            return objectText(v.object);
        case Value::Kind::Component:
            if (!v.component) return "nothing";
            return v.component->info().name + " on " + objectText(v.component->object());
        case Value::Kind::Template:
            return v.templ ? "template " + v.templ->name : "nothing";
        case Value::Kind::Material:
            return v.material ? "material " + v.material->name : "nothing";
        case Value::Kind::List:
            if (!v.listOwner || !v.listField) return "nothing";
            return "list " + v.listField->name + " of " + v.listOwner->info().name + " on " +
                   objectText(v.listOwner->object());
    }
    return "?";
}

}  // namespace fw::scenario
