// Resolving references once the whole scene (with its templates) is built.
#include "platform/scene/Loader.hpp"

#include <functional>

namespace fw::sceneload {

void ChildIndex::reserve(std::size_t objects) {
    std::size_t size = 16;
    while (size < 2 * objects) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
}

std::size_t ChildIndex::hash(const void* parent, std::string_view name) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(parent) * 0x9e3779b97f4a7c15ull;
    for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

void ChildIndex::add(const void* parent, std::string_view name, SceneObject* object) {
    for (std::size_t i = hash(parent, name) & mask_;; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (!s.object) {
            s = {parent, name, object};
            return;
        }
        if (s.parent == parent && s.name == name) return;
    }
}

SceneObject* ChildIndex::find(const void* parent, std::string_view name) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash(parent, name) & mask_;; i = (i + 1) & mask_) {
        const Slot& s = slots_[i];
        if (!s.object) return nullptr;
        if (s.parent == parent && s.name == name) return s.object;
    }
}

void Loader::indexTree() {
    std::size_t total = 0;
    scene_->forEachObject([&](SceneObject&) { ++total; });
    for (auto& [name, def] : templates_) total += static_cast<std::size_t>(def.objects);
    children_.reserve(total);
    std::function<void(const SceneObject&)> add = [&](const SceneObject& o) {
        for (auto& c : o.children()) {
            children_.add(&o, c->name, c.get());
            add(*c);
        }
    };
    for (auto& r : scene_->roots()) {
        children_.add(scene_.get(), r->name, r.get());
        add(*r);
    }
    for (auto& [name, root] : scene_->templates) add(*root);
}

SceneObject* Loader::findPath(const PendingRef& r, std::string& why) const {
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
        SceneObject* found = children_.find(parent, part);
        if (!found) {
            if (!cur) {
                why = "there is no root object " + inQuotes(part);
            } else {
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
    if (r.kind == RefKind::Template) {
        ObjectTemplate tmpl{scene_->templ(std::string(r.path)).source};
        void* addr = r.field->address(*r.comp);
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
