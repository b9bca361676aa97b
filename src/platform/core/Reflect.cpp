// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Reflect.hpp"

namespace fw {

// Puts field kinds into words and answers lookups by name over the class tables. A caller finds a
// ClassInfo in the registry, then asks it for a field, operation or static; a miss at either step
// gives null. The registry holds pointers to tables owned elsewhere.
const char* fieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::Object: return "object reference";
        case FieldKind::Template: return "template";
        case FieldKind::ObjectList: return "list of object references";
        case FieldKind::TemplateList: return "list of templates";
        case FieldKind::Component: return "component reference";
        case FieldKind::ComponentList: return "list of component references";
        case FieldKind::Material: return "material";
        case FieldKind::Int: return "integer";
        case FieldKind::Float: return "number";
        case FieldKind::Bool: return "boolean";
        case FieldKind::String: return "text";
        case FieldKind::IntList: return "list of integers";
        case FieldKind::FloatList: return "list of numbers";
        case FieldKind::StringList: return "list of texts";
        case FieldKind::Vec2: return "pair of numbers";
        case FieldKind::Vec3: return "three numbers";
        case FieldKind::Vec4: return "four numbers";
        case FieldKind::Vec3List: return "list of points";
        case FieldKind::BindingList: return "list of operation bindings";
    }
    // Reached only by a value outside the enumerators, since each has its case above.
    return "?";
}

// Scans in declaration order, so the first of two equal names wins. The result points into the
// vector and dangles if that grows.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const OpInfo* ClassInfo::op(const std::string& n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}
const StaticInfo* ClassInfo::staticField(const std::string& n) const {
    for (auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

// Built on first call, so registration during static initialisation works in any order.
ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry r;
    return r;
}
// Keeps the address, so `info` must outlive its entry; a repeated name replaces the earlier table.
void ClassRegistry::add(const ClassInfo& info) { byName_[info.name] = &info; }
const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}
// Sorted by name, not by registration.
std::vector<const ClassInfo*> ClassRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& [n, i] : byName_) out.push_back(i);
    return out;
}

}  // namespace fw
