// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a scenario word or selector stands for when a step runs: a plain value (number,
// truth value, text) or a reference into the loaded scene.
#include <stdexcept>
#include <string>

namespace fw {
class SceneObject;
class Component;
struct FieldInfo;
struct Material;
}  // namespace fw

namespace fw::scenario {

// A step that cannot run (a selector that names nothing, a value of the wrong kind); the
// run stops with status 2 and the runner adds the file and line.
class RunError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Value {
    enum class Kind { Number, Bool, Text, Object, Component, Template, Material, List };
    Kind kind = Kind::Number;

    double number = 0.0;
    bool isInt = false;    // an integer (an int field, a literal without '.')
    bool isFloat = false;  // read from a 32-bit float: printed with float precision
    bool boolean = false;
    std::string text;
    SceneObject* object = nullptr;
    Component* component = nullptr;
    const SceneObject* templ = nullptr;  // the stored object of a template
    Material* material = nullptr;
    Component* listOwner = nullptr;  // a list field: the script that holds it
    const FieldInfo* listField = nullptr;

    static Value makeNumber(double v, bool isInt, bool isFloat = false);
    static Value makeBool(bool b);
    static Value makeText(std::string t);
    static Value makeObject(SceneObject* o);
    static Value makeComponent(Component* c);
    static Value makeTemplate(const SceneObject* t);
    static Value makeMaterial(Material* m);
    static Value makeList(Component* owner, const FieldInfo* field);

    bool isReference() const { return kind >= Kind::Object; }
    // The object a reference stands for: a component's object, a template's stored
    // object; null for plain values and lists.
    const SceneObject* objectOrNull() const;
};

// Plain decimal: integers without a point, other numbers in the shortest text that reads
// back as the same number (float precision for float values), never with an exponent.
std::string formatNumber(double v, bool isFloat = false);
// As failure messages show a value: texts in quotes, references by their object's path.
std::string describe(const Value& v);
std::string kindName(Value::Kind k);

}  // namespace fw::scenario
