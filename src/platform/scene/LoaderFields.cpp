// SPDX-License-Identifier: GPL-3.0-or-later
// Component fields: plain values by their kind, and references kept for resolving later.
#include "platform/scene/Loader.hpp"

#include "platform/scene/SceneValues.hpp"

namespace fw::sceneload {

// A path: "/A/B" from the scene's roots, "./A/B" or "." from the template's root.
void Loader::checkPath(const Ctx& ctx, std::string_view path, int line, std::string_view field) {
    const SourceFile& src = *ctx.file;
    std::string_view rest;
    if (path == "." || path.starts_with("./")) {
        if (!ctx.base)
            fail(src, line, field,
                 "a path that starts with ./ works only inside a template: " + inQuotes(path));
        // "." and "./" are too short for substr(2) to leave a name. For "." the empty rest means
        // the template's root itself, and the loop below is skipped.
        rest = path.size() > 2 ? path.substr(2) : std::string_view();
        if (path == "./") fail(src, line, field, "not a valid path: " + inQuotes(path));
    } else if (path.starts_with("/")) {
        rest = path.substr(1);
        if (rest.empty()) fail(src, line, field, "not a valid path: \"/\" names no object");
    } else {
        fail(src, line, field,
             "an object path starts with / (from the scene's roots) or ./ (inside a "
             "template): " +
                 inQuotes(path));
    }
    std::size_t pos = 0;
    // pos may equal the size so that a trailing slash is caught: "/A/" has the rest "A/", and
    // after "A" pos is 2, which gives an empty part and fails. "/A//B" fails the same way in the
    // middle.
    while (pos <= rest.size() && !rest.empty()) {
        std::size_t next = rest.find('/', pos);
        std::string_view part =
            rest.substr(pos, next == std::string_view::npos ? rest.npos : next - pos);
        if (part.empty() || part == "." || part == "..")
            fail(src, line, field, "not a valid path: " + inQuotes(path));
        if (next == std::string_view::npos) break;
        pos = next + 1;
    }
}

// Queues a reference in the list the context carries. The record holds pointers to the component,
// field and source file, so all three must outlive the resolving step. For an entry of a list,
// index is its position, and that is why the callers size the list before they queue anything.
void Loader::addRef(const Ctx& ctx, Component& comp, const FieldInfo& f, RefKind kind, Index v,
                    std::size_t index, bool inList) {
    const SourceFile& src = *ctx.file;
    const Node& n = src.tree()[v];
    PendingRef r;
    r.comp = &comp;
    r.field = &f;
    r.kind = kind;
    r.index = index;
    r.inList = inList;
    r.path = n.text;
    r.base = ctx.base;
    r.file = &src;
    r.line = n.line;
    if (kind == RefKind::Template) {
        // A template name must already be known here, so every file's templates have to be
        // gathered before components are read. Object paths get a check of form only, since their
        // target may not have been built yet.
        if (!templates_.count(n.text))
            fail(src, n.line, f.name, "no template is called " + inQuotes(n.text));
    } else {
        checkPath(ctx, n.text, n.line, f.name);
    }
    ctx.refs->push_back(r);
}

// Reads one value into the component's member. The casts below trust f.kind to match the member's
// real type, because addr carries no type of its own. Plain values and materials are written at
// once; other references are set to null or empty first and then queued through addRef or
// readBinding.
void Loader::readField(const Ctx& ctx, Component& comp, const FieldInfo& f, Index v) {
    const SourceFile& src = *ctx.file;
    const yaml::Tree& t = src.tree();
    const Node& n = t[v];
    Values val(src, f.name);
    void* addr = f.address(comp);
    // Stays 0 for kinds that are no list; the isList test at the end keeps that 0 from counting as
    // too few items.
    std::size_t listSize = 0;

    // A reference value: a non-empty scalar, or nothing (left empty).
    auto refValue = [&](Index i, const char* expected, std::size_t item, bool inList) {
        const Node& r = t[i];
        // False tells the caller to queue nothing, so the member or list entry keeps the null it
        // was just given. A required reference left empty stops the load instead. The message
        // counts items from 1, so index 0 is reported as "item 1".
        if (r.type == NodeType::Null) {
            if (f.required)
                fail(src, r.line, f.name,
                     (inList ? "item " + std::to_string(item + 1) + ": " : std::string()) +
                         comp.info().name + " needs this reference; it may not be empty");
            return false;
        }
        if (r.type != NodeType::Scalar || r.text.empty()) val.wrong(r, expected);
        return true;
    };

    switch (f.kind) {
        case FieldKind::Int: {
            int x = val.readInt(v);
            val.checkNonNegative(f, v, x, 0, false);
            *static_cast<int*>(addr) = x;
            break;
        }
        case FieldKind::Float: {
            // Fields marked withinWorld go through the reader that applies the world's limits;
            // others are read as plain floats.
            float x = f.withinWorld ? val.readWorldFloat(v) : val.readFloat(v);
            val.checkNonNegative(f, v, x, 0, false);
            *static_cast<float*>(addr) = x;
            break;
        }
        case FieldKind::Bool:
            *static_cast<bool*>(addr) = val.readBool(v);
            break;
        case FieldKind::String:
            *static_cast<std::string*>(addr) = val.readText(v);
            break;
        case FieldKind::Vec2:
            *static_cast<glm::vec2*>(addr) = val.readVec<2>(v, f.withinWorld);
            break;
        case FieldKind::Vec3:
            *static_cast<glm::vec3*>(addr) = val.readVec<3>(v, f.withinWorld);
            break;
        case FieldKind::Vec4:
            *static_cast<glm::vec4*>(addr) = val.readVec<4>(v, f.withinWorld);
            break;
        case FieldKind::IntList: {
            auto& out = *static_cast<std::vector<int>*>(addr);
            listSize = val.listSize(v, "a list of integers");
            // Replaces whatever default list the component was made with, so values from the file
            // never mix with old ones.
            out.assign(listSize, 0);
            for (std::size_t i = 0; i < listSize; ++i) {
                out[i] = val.readInt(t.item(v, i));
                val.checkNonNegative(f, t.item(v, i), out[i], i, true);
            }
            break;
        }
        case FieldKind::FloatList: {
            auto& out = *static_cast<std::vector<float>*>(addr);
            listSize = val.listSize(v, "a list of numbers");
            out.assign(listSize, 0.0f);
            for (std::size_t i = 0; i < listSize; ++i) {
                out[i] =
                    f.withinWorld ? val.readWorldFloat(t.item(v, i)) : val.readFloat(t.item(v, i));
                val.checkNonNegative(f, t.item(v, i), out[i], i, true);
            }
            break;
        }
        case FieldKind::StringList: {
            auto& out = *static_cast<std::vector<std::string>*>(addr);
            listSize = val.listSize(v, "a list of texts");
            out.assign(listSize, std::string());
            for (std::size_t i = 0; i < listSize; ++i) out[i] = val.readText(t.item(v, i));
            break;
        }
        case FieldKind::Vec3List: {
            auto& out = *static_cast<std::vector<glm::vec3>*>(addr);
            listSize = val.listSize(v, "a list of points [x, y, z]");
            out.assign(listSize, glm::vec3(0.0f));
            for (std::size_t i = 0; i < listSize; ++i)
                out[i] = val.readVec<3>(t.item(v, i), f.withinWorld);
            break;
        }
        case FieldKind::Material: {
            // Materials are looked up at once and not queued, so they must be in the scene before
            // any component is read.
            Material*& out = *static_cast<Material**>(addr);
            out = nullptr;
            if (refValue(v, "a material name", 0, false)) {
                out = scene_->material(std::string(n.text));
                if (!out) fail(src, n.line, f.name, "no material is called " + inQuotes(n.text));
            }
            break;
        }
        case FieldKind::Object:
            *static_cast<SceneObject**>(addr) = nullptr;
            if (refValue(v, "an object path (/A/B)", 0, false))
                addRef(ctx, comp, f, RefKind::Object, v, 0, false);
            break;
        case FieldKind::ObjectList: {
            auto& out = *static_cast<std::vector<SceneObject*>*>(addr);
            listSize = val.listSize(v, "a list of object paths");
            // An empty entry keeps its place as null. For [/A, (empty), /B] the list has size 3
            // and references are queued for indexes 0 and 2, so the indexes still match the file.
            out.assign(listSize, nullptr);
            for (std::size_t i = 0; i < listSize; ++i)
                if (refValue(t.item(v, i), "an object path (/A/B)", i, true))
                    addRef(ctx, comp, f, RefKind::Object, t.item(v, i), i, true);
            break;
        }
        case FieldKind::Template:
            *static_cast<ObjectTemplate*>(addr) = ObjectTemplate{};
            if (refValue(v, "a template name", 0, false))
                addRef(ctx, comp, f, RefKind::Template, v, 0, false);
            break;
        case FieldKind::TemplateList: {
            auto& out = *static_cast<std::vector<ObjectTemplate>*>(addr);
            listSize = val.listSize(v, "a list of template names");
            // Default entries stand in until the queued names are resolved, at the same indexes as
            // in the file.
            out.assign(listSize, ObjectTemplate{});
            for (std::size_t i = 0; i < listSize; ++i)
                if (refValue(t.item(v, i), "a template name", i, true))
                    addRef(ctx, comp, f, RefKind::Template, t.item(v, i), i, true);
            break;
        }
        case FieldKind::Component:
            // Goes through refSet and not addr, since the member points to some component class
            // that this code does not know.
            f.refSet(comp, 0, nullptr);
            if (refValue(v, "the path of an object (/A/B)", 0, false))
                addRef(ctx, comp, f, RefKind::Component, v, 0, false);
            break;
        case FieldKind::ComponentList: {
            listSize = val.listSize(v, "a list of object paths");
            // Shrinks to nothing before growing, so that entries the component already held are
            // not carried over into the new list.
            f.refResize(comp, 0);
            f.refResize(comp, listSize);
            for (std::size_t i = 0; i < listSize; ++i)
                if (refValue(t.item(v, i), "the path of an object (/A/B)", i, true))
                    addRef(ctx, comp, f, RefKind::Component, t.item(v, i), i, true);
            break;
        }
        case FieldKind::BindingList: {
            auto& out = *static_cast<std::vector<Binding>*>(addr);
            listSize = val.listSize(v, "a list of bindings \"/Path/Script.operation(arg)\"");
            out.assign(listSize, Binding{});
            // The operation and argument are written into out[i] now; its target follows when the
            // reference is resolved.
            for (std::size_t i = 0; i < listSize; ++i)
                readBinding(ctx, comp, f, t.item(v, i), i, out[i]);
            break;
        }
    }
    // Counts entries, not filled references: with a minimum of 2, a list of one path and one empty
    // entry passes unless the field is also required. This runs for fields the file gives;
    // buildComponent covers a field that is missing.
    if (f.minItems > 0 && isList(f.kind) && listSize < f.minItems)
        fail(src, n.line, f.name,
             comp.info().name + " needs at least " + std::to_string(f.minItems) +
                 " items here, the list has " + std::to_string(listSize));
}

}  // namespace fw::sceneload
