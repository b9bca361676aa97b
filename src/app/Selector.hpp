// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Selectors name an object, a component, a list entry or a value of the loaded scene
// through the scripts' own fields:
//
//   SEL  := ROOT STEP*
//   ROOT := ClassName | ClassName::static | $NAME
//   STEP := .field | [N] | .child(N) | .ClassName | .size
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScenarioValue.hpp"

namespace fw {
class Scene;
}

namespace fw::scenario {

struct SelectorStep {
    enum class Kind { Name, Index, Child };
    Kind kind = Kind::Name;
    std::string name;       // Name: a field, a class, or "size"
    std::size_t index = 0;  // Index, Child
};

struct Selector {
    enum class Root { Class, Static, Variable };
    Root root = Root::Class;
    std::string name;   // the class, or the variable without '$'
    std::string field;  // Static: the static field
    std::vector<SelectorStep> steps;
    std::string text;  // as written, for messages
};

// Throws SyntaxError.
Selector parseSelector(std::string_view text);
// Whether a bare word is meant as a selector (it starts like one).
bool looksLikeSelector(std::string_view text);

// A value stored by let or spawn. References into a scene go stale when it unloads.
struct Variable {
    Value value;
    const Scene* scene = nullptr;  // the scene a reference points into
    bool stale = false;
};
using Variables = std::map<std::string, Variable>;

// Resolves against the loaded scene. Throws RunError naming the selector when it names
// nothing: an empty reference, an index past the end, a class with no active instance
// or more than one, an unknown class, field or variable.
Value resolve(const Selector& sel, const Variables& vars);

// The object that a value stands for where a step needs one (a component's object, a
// template's stored object). Throws RunError for plain values and lists.
SceneObject& objectOf(const Value& v, const std::string& what);

}  // namespace fw::scenario
