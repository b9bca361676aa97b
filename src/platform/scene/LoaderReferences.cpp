// SPDX-License-Identifier: GPL-3.0-or-later
// Resolving references once the whole scene (with its templates) is built.
#include "platform/scene/Loader.hpp"

namespace fw::sceneload {

// The first child of that name, as the file gives them.
SceneObject* Loader::childNamed(const void* parent, std::string_view name) {
    // The parent comes in as an untyped pointer so that the scene itself can stand for the list of
    // roots. Anything other than the scene pointer is cast to SceneObject, so callers may pass
    // nothing else.
    const auto& kids = parent == scene_.get() ? scene_->roots()
                                              : static_cast<const SceneObject*>(parent)->children();
    auto scan = [&]() -> SceneObject* {
        for (const auto& c : kids)
            if (c->name == name) return c.get();
        return nullptr;
    };
    constexpr std::size_t kFew = 16;
    if (kids.size() <= kFew) return scan();
    ChildNames& names = byName_[parent];
    // A parent asked about once is still scanned; the index is built on the second lookup. From
    // then on it is reused as it stands, so children must not be added or renamed while references
    // are being resolved.
    if (++names.lookups == 1) return scan();
    auto& index = names.index;
    if (index.empty()) {
        index.reserve(kids.size());
        // emplace leaves an existing key alone, so with two children of one name the first wins,
        // just as in the scan.
        for (const auto& c : kids) index.emplace(c->name, c.get());
    }
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Walks the path one name at a time. "./a/b" starts at the reference's base; any other path loses
// its first character and starts at the roots, so "/Yard/Gate" looks for root Yard, then its child
// Gate. The path may not be empty, and why is filled when null is returned.
SceneObject* Loader::findPath(const PendingRef& r, std::string& why) {
    std::string_view path = r.path;
    if (path == ".") return r.base;
    const void* parent = scene_.get();
    SceneObject* cur = nullptr;
    std::string_view rest;
    if (path.starts_with("./")) {
        parent = r.base;
        cur = r.base;
        rest = path.substr(2);
    } else {
        rest = path.substr(1);
    }
    std::size_t pos = 0;
    while (true) {
        std::size_t next = rest.find('/', pos);
        std::string_view part =
            rest.substr(pos, next == std::string_view::npos ? rest.npos : next - pos);
        SceneObject* found = childNamed(parent, part);
        if (!found) {
            if (!cur) {
                why = "there is no root object " + inQuotes(part);
            } else {
                // part is a view into path, so the pointer difference is its offset, and one less
                // drops the slash. If Lamp is missing in "/Yard/Gate/Lamp", it starts at 11 and
                // the message names the first 10 characters, "/Yard/Gate".
                auto upTo = static_cast<std::size_t>(part.data() - path.data()) - 1;
                why = inQuotes(path.substr(0, upTo)) + " has no child " + inQuotes(part);
            }
            return nullptr;
        }
        cur = found;
        parent = cur;
        if (next == std::string_view::npos) return cur;
        pos = next + 1;
    }
}

void Loader::resolveAll(const std::vector<PendingRef>& refs) {
    for (const PendingRef& r : refs) resolve(r);
}

void Loader::resolve(const PendingRef& r) {
    const std::string_view field = r.field->name;
    const std::string item = r.inList ? (r.kind == RefKind::Binding ? "binding " : "item ") +
                                            std::to_string(r.index + 1) + ": "
                                      : std::string();
    // Here the path is a template's name, not a way through the scene, so this kind is settled
    // before findPath could misread it.
    if (r.kind == RefKind::Template) {
        ObjectTemplate tmpl{scene_->templ(std::string(r.path)).source};
        void* addr = r.field->address(*r.comp);
        // Nothing here grows the list: it must already have a slot for every index that refers to
        // it. The same holds for the object and binding lists below.
        if (r.inList)
            (*static_cast<std::vector<ObjectTemplate>*>(addr))[r.index] = tmpl;
        else
            *static_cast<ObjectTemplate*>(addr) = tmpl;
        return;
    }
    std::string why;
    SceneObject* target = findPath(r, why);
    if (!target) fail(*r.file, r.line, field, item + "nothing at " + inQuotes(r.path) + ": " + why);
    switch (r.kind) {
        case RefKind::Object: {
            void* addr = r.field->address(*r.comp);
            if (r.inList)
                (*static_cast<std::vector<SceneObject*>*>(addr))[r.index] = target;
            else
                *static_cast<SceneObject**>(addr) = target;
            break;
        }
        case RefKind::Component: {
            Component* c = r.field->findComponent(*target);
            if (!c || !r.field->refSet(*r.comp, r.index, c))
                fail(*r.file, r.line, field,
                     item + "the object at " + inQuotes(r.path) + " has no " +
                         r.field->componentClassName() + " component");
            break;
        }
        case RefKind::Binding: {
            Component* c = nullptr;
            // The script is matched by the address of its info object, not by name; the first
            // matching component is taken.
            for (auto& comp : target->components())
                if (&comp->info() == r.script) {
                    c = comp.get();
                    break;
                }
            if (!c)
                fail(*r.file, r.line, field,
                     item + "the object at " + inQuotes(r.path) + " has no " + r.script->name +
                         " script");
            void* addr = r.field->address(*r.comp);
            (*static_cast<std::vector<Binding>*>(addr))[r.index].target = c;
            break;
        }
        case RefKind::Template:
            break;
    }
}

}  // namespace fw::sceneload
