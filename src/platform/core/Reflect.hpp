// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small reflection layer: each component class lists its fields, operations and
// static values once. Nothing else in the engine is reflective.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"

namespace fw {

class Behaviour;

// A stored object that can be instantiated into the loaded scene.
struct ObjectTemplate {
    SceneObject* source = nullptr;
    explicit operator bool() const { return source != nullptr; }
};

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::string texture;  // "" (plain), "stripes", "checker", ...
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};
    // Sky materials: horizon and zenith colours of the gradient.
    glm::vec4 horizon{0.8f, 0.9f, 1.0f, 1.0f};
    glm::vec4 zenith{0.3f, 0.5f, 0.9f, 1.0f};
};

enum class FieldKind {
    Object,         // SceneObject*
    Template,       // ObjectTemplate
    ObjectList,     // std::vector<SceneObject*>
    TemplateList,   // std::vector<ObjectTemplate>
    Component,      // C* where C is a component (or script) class
    ComponentList,  // std::vector<C*>
    Material,       // Material*
    Int,
    Float,
    Bool,
    String,
    IntList,
    FloatList,
    StringList,
    Vec2,
    Vec3,
    Vec4,
    Vec3List,
    BindingList,  // std::vector<Binding>: button and slider bindings
};

const char* fieldKindName(FieldKind k);

using OpArg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { None, Int, Float, String };

// A call of a script operation, as a button or slider in a scene file binds it:
// "object path / Script.operation(argument)".
struct Binding {
    fw::Component* target = nullptr;  // the script
    std::string op;
    OpArg arg;
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    // For Component / ComponentList: finds the component of the field's type on an object.
    std::function<fw::Component*(const SceneObject&)> findComponent;
    // The class name of the referenced component, looked up lazily (tables refer to
    // each other: a script field typed by another script).
    std::function<std::string()> componentClassName;
    std::function<void*(fw::Component&)> address;
    // Typed access to Component and ComponentList fields (the index is ignored for a
    // single reference). refSet refuses a component of the wrong class.
    std::function<fw::Component*(fw::Component&, std::size_t)> refGet;
    std::function<bool(fw::Component&, std::size_t, fw::Component*)> refSet;
    std::function<std::size_t(fw::Component&)> refCount;
    std::function<void(fw::Component&, std::size_t)> refResize;
    // Checks made by the scene loader.
    std::size_t minItems = 0;
    bool nonNegative = false;
    bool required = false;     // a reference that must not stay empty
    bool withinWorld = false;  // a place or a size in the world: bounded like a position
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Runs the operation; a returned sequence is handed back for the caller to start.
    std::function<std::optional<Sequence>(fw::Component&, const OpArg&)> call;
};

struct StaticInfo {
    std::string name;
    FieldKind kind;  // Int, Float, Bool, String or Component (a reference)
    void* address;
};

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<fw::Component>()> make;
    bool isScript = false;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;
    // Rules across fields that the scene loader checks once references are resolved; each
    // returns what is wrong, or an empty text.
    std::vector<std::function<std::string(const fw::Component&)>> checks;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(const std::string& n) const;
    const StaticInfo* staticField(const std::string& n) const;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Elem = T;
};

template <class M>
constexpr FieldKind kindOf() {
    using std::is_same_v;
    if constexpr (is_same_v<M, SceneObject*>)
        return FieldKind::Object;
    else if constexpr (is_same_v<M, ObjectTemplate>)
        return FieldKind::Template;
    else if constexpr (is_same_v<M, Material*>)
        return FieldKind::Material;
    else if constexpr (is_same_v<M, int>)
        return FieldKind::Int;
    else if constexpr (is_same_v<M, float>)
        return FieldKind::Float;
    else if constexpr (is_same_v<M, bool>)
        return FieldKind::Bool;
    else if constexpr (is_same_v<M, std::string>)
        return FieldKind::String;
    else if constexpr (is_same_v<M, glm::vec2>)
        return FieldKind::Vec2;
    else if constexpr (is_same_v<M, glm::vec3>)
        return FieldKind::Vec3;
    else if constexpr (is_same_v<M, glm::vec4>)
        return FieldKind::Vec4;
    else if constexpr (is_same_v<M, std::vector<SceneObject*>>)
        return FieldKind::ObjectList;
    else if constexpr (is_same_v<M, std::vector<ObjectTemplate>>)
        return FieldKind::TemplateList;
    else if constexpr (is_same_v<M, std::vector<int>>)
        return FieldKind::IntList;
    else if constexpr (is_same_v<M, std::vector<float>>)
        return FieldKind::FloatList;
    else if constexpr (is_same_v<M, std::vector<std::string>>)
        return FieldKind::StringList;
    else if constexpr (is_same_v<M, std::vector<glm::vec3>>)
        return FieldKind::Vec3List;
    else if constexpr (is_same_v<M, std::vector<Binding>>)
        return FieldKind::BindingList;
    else if constexpr (std::is_pointer_v<M> &&
                       std::is_base_of_v<fw::Component, std::remove_pointer_t<M>>)
        return FieldKind::Component;
    else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Elem;
        static_assert(
            std::is_pointer_v<E> && std::is_base_of_v<fw::Component, std::remove_pointer_t<E>>,
            "unsupported list field type");
        return FieldKind::ComponentList;
    } else {
        static_assert(sizeof(M) == 0, "unsupported field type");
    }
}

template <class M>
struct ComponentOf {
    using type = void;
};
template <class C>
struct ComponentOf<C*> {
    using type = C;
};
template <class C>
struct ComponentOf<std::vector<C*>> {
    using type = C;
};

template <class A>
constexpr ArgKind argKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else
        static_assert(sizeof(A) == 0, "operations take an int, a float or a text");
}

template <class A>
std::decay_t<A> argValue(const OpArg& a) {
    using D = std::decay_t<A>;
    if (auto* v = std::get_if<D>(&a)) return *v;
    if constexpr (std::is_same_v<D, float>) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    }
    return D{};
}
}  // namespace detail

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(std::string name) {
        info_.name = std::move(name);
        info_.make = [] { return std::make_unique<T>(); };
        info_.isScript = std::is_base_of_v<Behaviour, T>;
    }

    template <class M>
    ClassBuilder& field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = detail::kindOf<M>();
        f.address = [member](fw::Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        using C = typename detail::ComponentOf<M>::type;
        if constexpr (!std::is_void_v<C> && std::is_base_of_v<fw::Component, C>) {
            f.findComponent = [](const SceneObject& o) -> fw::Component* { return o.get<C>(); };
            if constexpr (requires { C::classInfo(); })
                f.componentClassName = [] { return C::classInfo().name; };
            else
                f.componentClassName = [] { return std::string("Component"); };
            if constexpr (std::is_pointer_v<M>) {
                f.refGet = [member](fw::Component& c, std::size_t) -> fw::Component* {
                    return static_cast<T&>(c).*member;
                };
                f.refSet = [member](fw::Component& c, std::size_t, fw::Component* v) {
                    C* typed = v ? dynamic_cast<C*>(v) : nullptr;
                    if (v && !typed) return false;
                    static_cast<T&>(c).*member = typed;
                    return true;
                };
                f.refCount = [](fw::Component&) -> std::size_t { return 1; };
            } else {
                f.refGet = [member](fw::Component& c, std::size_t i) -> fw::Component* {
                    auto& v = static_cast<T&>(c).*member;
                    return i < v.size() ? v[i] : nullptr;
                };
                f.refSet = [member](fw::Component& c, std::size_t i, fw::Component* v) {
                    C* typed = v ? dynamic_cast<C*>(v) : nullptr;
                    if (v && !typed) return false;
                    auto& list = static_cast<T&>(c).*member;
                    if (i >= list.size()) list.resize(i + 1, nullptr);
                    list[i] = typed;
                    return true;
                };
                f.refCount = [member](fw::Component& c) -> std::size_t {
                    return (static_cast<T&>(c).*member).size();
                };
                f.refResize = [member](fw::Component& c, std::size_t n) {
                    (static_cast<T&>(c).*member).resize(n, nullptr);
                };
            }
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // Constraints on the field declared last, checked by the scene loader.
    ClassBuilder& minItems(std::size_t n) {
        info_.fields.back().minItems = n;
        return *this;
    }
    ClassBuilder& nonNegative() {
        info_.fields.back().nonNegative = true;
        return *this;
    }
    ClassBuilder& withinWorld() {
        info_.fields.back().withinWorld = true;
        return *this;
    }
    ClassBuilder& required() {
        info_.fields.back().required = true;
        return *this;
    }

    template <class R, class... A>
    ClassBuilder& op(const char* name, R (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "an operation takes at most one argument");
        OpInfo o;
        o.name = name;
        if constexpr (sizeof...(A) == 1) o.arg = (detail::argKindOf<A>(), ...);
        o.call = [fn](fw::Component& c, const OpArg& arg) -> std::optional<Sequence> {
            T& self = static_cast<T&>(c);
            if constexpr (std::is_same_v<R, Sequence>) {
                if constexpr (sizeof...(A) == 0)
                    return (self.*fn)();
                else
                    return (self.*fn)(detail::argValue<A>(arg)...);
            } else {
                if constexpr (sizeof...(A) == 0)
                    (self.*fn)();
                else
                    (self.*fn)(detail::argValue<A>(arg)...);
                return std::nullopt;
            }
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    template <class V>
    ClassBuilder& staticField(const char* name, V* address) {
        StaticInfo s;
        s.name = name;
        if constexpr (std::is_pointer_v<V>)
            s.kind = FieldKind::Component;
        else
            s.kind = detail::kindOf<V>();
        s.address = address;
        info_.statics.push_back(std::move(s));
        return *this;
    }

    // A rule across fields, checked by the scene loader: returns what is wrong, or "".
    template <class F>
    ClassBuilder& check(F rule) {
        info_.checks.push_back([rule](const fw::Component& c) -> std::string {
            return rule(static_cast<const T&>(c));
        });
        return *this;
    }

    ClassInfo build() { return std::move(info_); }

  private:
    ClassInfo info_;
};

// Class tables by the names that scene files use.
class ClassRegistry {
  public:
    static ClassRegistry& instance();
    void add(const ClassInfo& info);
    const ClassInfo* find(std::string_view name) const;
    std::vector<const ClassInfo*> all() const;

  private:
    std::map<std::string, const ClassInfo*, std::less<>> byName_;
};

}  // namespace fw
