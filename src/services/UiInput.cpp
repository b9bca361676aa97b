// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/UiInput.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/core/Engine.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TreeFinds.hpp"
#include "platform/kits/KitSystem.hpp"
#include "services/AdService.hpp"

namespace fw {

namespace {

void collectCanvases(SceneObject& o, std::vector<std::pair<SceneObject*, Canvas*>>& out) {
    if (auto* c = o.get<Canvas>()) out.emplace_back(&o, c);
    for (auto& ch : o.children()) collectCanvases(*ch, out);
}

// The canvases of a scene, depth first, kept while its tree keeps its shape; whether a
// canvas is switched on, and its order, are read afresh each time.
const std::vector<std::pair<SceneObject*, Canvas*>>& canvasesOf(Scene& scene) {
    thread_local TreeFinds<std::pair<SceneObject*, Canvas*>> kept;
    return kept.of(&scene, collectCanvases);
}

bool isModal(const SceneObject& o) {
    const Panel* p = o.get<Panel>();
    return p && p->enabled() && p->modal;
}

struct Collector {
    float W, H;
    std::vector<UiWidget>& out;
    // Modal panels met on the way, drawn after everything else in the order met.
    std::deque<std::pair<SceneObject*, int>> modals;

    void go(SceneObject& o, int depth, int modalRoot, bool isRoot) {
        if (!o.activeSelf()) return;
        if (!isRoot && o.get<Canvas>()) return;  // a nested canvas draws in its own order
        if (!isRoot && isModal(o)) {
            modals.emplace_back(&o, depth);
            return;
        }
        out.push_back({&o, layoutRect(o, W, H), depth, modalRoot});
        for (auto& ch : o.children()) go(*ch, depth + 1, modalRoot, false);
    }
};

int topModal(const std::vector<UiWidget>& widgets) {
    for (int i = static_cast<int>(widgets.size()) - 1; i >= 0; --i)
        if (widgets[static_cast<std::size_t>(i)].modalRoot == i) return i;
    return -1;
}

template <class T>
T* handlerOf(SceneObject* o) {
    for (; o; o = o->parent()) {
        if (auto* t = o->get<T>(); t && t->enabled()) return t;
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

bool stillShown(const std::vector<UiWidget>& widgets, const Component* c) {
    if (!c) return false;
    for (const UiWidget& w : widgets)
        if (w.obj == c->object()) return true;
    return false;
}

}  // namespace

std::vector<UiWidget> collectWidgets(Scene* scene, float W, float H) {
    std::vector<UiWidget> out;
    if (!scene) return out;
    std::vector<std::pair<int, SceneObject*>> canvases;
    for (auto& [o, canvas] : canvasesOf(*scene))
        if (canvas->enabled() && switchedOnUpward(o)) canvases.emplace_back(canvas->order, o);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Collector c{W, H, out, {}};
    for (auto& [order, root] : canvases) c.go(*root, 0, -1, true);
    while (!c.modals.empty()) {
        auto [o, depth] = c.modals.front();
        c.modals.pop_front();
        const int root = static_cast<int>(out.size());
        out.push_back({o, layoutRect(*o, W, H), depth, root});
        for (auto& ch : o->children()) c.go(*ch, depth + 1, root, false);
    }
    return out;
}

AdRects adRects(float W, float H) {
    const float s = std::min(W / 1280.0f, H / 720.0f);
    AdRects a;
    // The adaptive banner takes the width of a phone held upright (at most), centred, so
    // that the corners of the screen keep their coin counters and buttons.
    float topW = std::min(W, 728.0f * s), topH = std::round(60.0f * s);
    a.top = {(W - topW) * 0.5f, 0, topW, topH};
    a.topLeft = {0, 0, 320 * s, 50 * s};
    a.bottomLeft = {0, H - 250 * s, 300 * s, 250 * s};
    float cw = std::min(W * 0.72f, 900 * s), ch = std::min(H * 0.74f, 520 * s);
    a.interstitialCard = {(W - cw) * 0.5f, (H - ch) * 0.5f, cw, ch};
    float cb = 56 * s;
    a.interstitialClose = {a.interstitialCard.x + cw - cb - 14 * s, a.interstitialCard.y + 14 * s,
                           cb, cb};
    return a;
}

Button* buttonOf(SceneObject* o) {
    return handlerOf<Button>(o);
}
Slider* sliderOf(SceneObject* o) {
    return handlerOf<Slider>(o);
}

UiHit hitTest(const std::vector<UiWidget>& widgets, float x, float y, float W, float H) {
    auto& ads = AdService::instance();
    if (ads.interstitialShowing()) return {UiHitKind::Advert, nullptr};
    // The key help lies over everything, as a modal panel would: nothing under it is hit.
    if (keyHelpShown()) return {UiHitKind::Blocked, nullptr};
    AdRects a = adRects(W, H);
    if ((ads.topShown() && a.top.contains(x, y)) ||
        (ads.topLeftShown() && a.topLeft.contains(x, y)) ||
        (ads.bottomLeftShown() && a.bottomLeft.contains(x, y)))
        return {UiHitKind::Advert, nullptr};
    const int modal = topModal(widgets);
    for (int i = static_cast<int>(widgets.size()) - 1; i >= 0 && i >= modal; --i) {
        const UiWidget& w = widgets[static_cast<std::size_t>(i)];
        SceneObject* o = w.obj;
        if (!w.rect.contains(x, y)) continue;
        // What catches the pointer: buttons, sliders, visible panels and images. Labels
        // and empty layout objects let it through.
        bool target = false;
        if (auto* b = o->get<Button>(); b && b->enabled()) target = true;
        if (auto* s = o->get<Slider>(); s && s->enabled()) target = true;
        if (auto* p = o->get<Panel>(); p && p->enabled() && p->colorRgba.a > 0.01f) target = true;
        if (auto* im = o->get<Image>(); im && im->enabled() && im->colorRgba.a > 0.01f)
            target = true;
        if (!target) continue;
        return {(buttonOf(o) || sliderOf(o)) ? UiHitKind::Widget : UiHitKind::Blocked, o};
    }
    // A modal panel holds the whole screen: a press beside its box is its own.
    if (modal >= 0) return {UiHitKind::Blocked, widgets[static_cast<std::size_t>(modal)].obj};
    return {};
}

UiHit hitTest(Scene* scene, float x, float y, float W, float H) {
    return hitTest(collectWidgets(scene, W, H), x, y, W, H);
}

bool screenHeld(Scene* scene) {
    if (AdService::instance().interstitialShowing() || keyHelpShown()) return true;
    return topModal(collectWidgets(scene, 1280.0f, 720.0f)) >= 0;
}

void PointerRouter::forgetStale(const std::vector<UiWidget>& widgets) {
    // One hidden but not freed (a panel closed) loses the look it had under the pointer.
    if (Button* b = hovered_.get(); !stillShown(widgets, b)) {
        if (b) b->hovered = false;
        hovered_.reset();
    }
    if (Button* b = pressed_.get(); !stillShown(widgets, b)) {
        if (b) b->pressedDown = false;
        pressed_.reset();
    }
    if (!stillShown(widgets, dragging_.get())) dragging_.reset();
}

bool PointerRouter::down(Scene* scene, float x, float y, float W, float H) {
    auto& ads = AdService::instance();
    if (ads.interstitialShowing()) {
        closeHeld_ = adRects(W, H).interstitialClose.contains(x, y);
        return true;
    }
    UiHit h = hitTest(scene, x, y, W, H);
    pressed_ = nullptr;
    dragging_ = nullptr;
    if (h.kind != UiHitKind::Widget) return h.kind != UiHitKind::None;
    if (Slider* s = sliderOf(h.obj)) {
        dragging_ = s;
        moved(scene, x, y, W, H);
        return true;
    }
    Button* b = buttonOf(h.obj);
    if (b && b->interactable) {
        pressed_ = b;
        b->pressedDown = true;
    }
    return true;
}

void PointerRouter::moved(Scene* scene, float x, float y, float W, float H) {
    const auto widgets = collectWidgets(scene, W, H);
    forgetStale(widgets);
    if (Slider* s = dragging_.get(); s && s->obj().activeInHierarchy()) {
        UiRect r = layoutRect(s->obj(), W, H);
        float knob = r.h * 0.5f;
        float t = r.w > 2 * knob ? (x - r.x - knob) / (r.w - 2 * knob) : 0.5f;
        t = std::clamp(t, 0.0f, 1.0f);
        s->setValue(s->minValue + t * (s->maxValue - s->minValue));
    }
    UiHit h = hitTest(widgets, x, y, W, H);
    Button* now = h.kind == UiHitKind::Widget ? buttonOf(h.obj) : nullptr;
    if (Button* was = hovered_.get(); was != now) {
        if (was) was->hovered = false;
        hovered_ = now;
        if (now) now->hovered = true;
    }
}

bool PointerRouter::up(Scene* scene, float x, float y, float W, float H) {
    auto& ads = AdService::instance();
    if (ads.interstitialShowing()) {
        if (closeHeld_ && adRects(W, H).interstitialClose.contains(x, y)) ads.closeInterstitial();
        closeHeld_ = false;
        return true;
    }
    closeHeld_ = false;
    bool took = dragging_.get() != nullptr;
    dragging_ = nullptr;
    const auto widgets = collectWidgets(scene, W, H);
    forgetStale(widgets);
    Button* down = pressed_.get();
    pressed_ = nullptr;
    if (!down) return took;
    down->pressedDown = false;
    // A click: down and up on the same button.
    UiHit h = hitTest(widgets, x, y, W, H);
    if (h.kind == UiHitKind::Widget && buttonOf(h.obj) == down) {
        down->press();
        return true;
    }
    return took;
}

bool PointerRouter::click(Scene* scene, float x, float y, float W, float H) {
    bool took = down(scene, x, y, W, H);
    return up(scene, x, y, W, H) || took;
}

namespace {

const char* const kKeyNames[] = {"Escape", "P",  "Enter", "Space", "Backspace", "Tab",
                                 "F1",     "Up", "Down",  "Left",  "Right"};

bool keyHelp = false;
// Kept from key to key, across scene loads.
WeakRef<SceneObject> focus;
[[maybe_unused]] const bool keyHelpReset = [] {
    onProcessReset([] {
        keyHelp = false;
        focus = nullptr;
    });
    return true;
}();

bool focusable(SceneObject* o) {
    if (auto* b = o->get<Button>(); b && b->enabled() && b->interactable) return true;
    auto* s = o->get<Slider>();
    return s && s->enabled();
}

// Moves the focus, or works the focused widget, for one key. Returns whether it did.
bool focusKey(const std::vector<UiWidget>& widgets, int modal, const std::string& name) {
    if (modal < 0) {
        focus = nullptr;  // the panel it was in is gone
        return false;
    }
    const UiWidget* current = nullptr;
    std::vector<const UiWidget*> candidates;
    for (std::size_t i = static_cast<std::size_t>(modal); i < widgets.size(); ++i) {
        if (!focusable(widgets[i].obj)) continue;
        candidates.push_back(&widgets[i]);
        if (widgets[i].obj == focus.get()) current = &widgets[i];
    }
    if (!current) focus = nullptr;
    if (name == "Enter") {
        if (!current) return false;
        if (Button* b = current->obj->get<Button>(); b && b->enabled()) return b->press();
        return false;
    }
    float dx = 0, dy = 0;
    if (name == "Left") dx = -1;
    if (name == "Right") dx = 1;
    if (name == "Up") dy = -1;
    if (name == "Down") dy = 1;
    if (dx == 0 && dy == 0) return false;
    if (candidates.empty()) return false;
    if (!current) {
        focus = candidates.front()->obj;
        return true;
    }
    if (Slider* sl = current->obj->get<Slider>(); sl && sl->enabled() && dx != 0) {
        sl->setValue(sl->value() + dx * (sl->maxValue - sl->minValue) * 0.1f);
        return true;
    }
    const float cx = current->rect.x + current->rect.w * 0.5f;
    const float cy = current->rect.y + current->rect.h * 0.5f;
    const UiWidget* best = nullptr;
    float bestScore = 0;
    for (const UiWidget* w : candidates) {
        if (w == current) continue;
        const float ox = w->rect.x + w->rect.w * 0.5f - cx, oy = w->rect.y + w->rect.h * 0.5f - cy;
        const float along = ox * dx + oy * dy;
        // Within 45 degrees of the way asked, the nearest; one off to the side counts as
        // farther.
        const float side = std::fabs(ox * dy) + std::fabs(oy * dx);
        if (along <= 1.0f || side > along) continue;
        const float score = along + 2.0f * side;
        if (!best || score < bestScore) {
            best = w;
            bestScore = score;
        }
    }
    if (best) focus = best->obj;
    return true;
}

}  // namespace

bool isKeyName(const std::string& name) {
    for (const char* k : kKeyNames)
        if (name == k) return true;
    return name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z';
}

SceneObject* focusedWidget() {
    return focus.get();
}

bool keyHelpShown() {
    return keyHelp;
}
void setKeyHelpShown(bool shown) {
    keyHelp = shown;
}

namespace {
// A key as the help names it: the window's key names, a little friendlier.
std::string keyShown(const std::string& k) {
    if (k.empty()) return "(none)";
    if (k == "Return") return "Enter";
    if (k == "Escape") return "Esc";
    return k;
}
// A gamepad button as the help names it ("dpleft" is "D-pad left").
std::string padShown(const std::string& b) {
    static const std::pair<const char*, const char*> names[] = {
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"back", "Back"},
        {"guide", "Guide"},
        {"start", "Start"},
        {"leftstick", "left stick button"},
        {"rightstick", "right stick button"},
        {"leftshoulder", "left shoulder"},
        {"rightshoulder", "right shoulder"},
        {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"},
        {"dpleft", "D-pad left"},
        {"dpright", "D-pad right"},
    };
    if (b.empty()) return "(none)";
    for (const auto& [name, shown] : names)
        if (b == name) return shown;
    return b;
}
}  // namespace

const std::vector<std::string>& keyHelpLines() {
    // Made from the bindings as they are now, so a rebind shows at once.
    const GameSettings& g = gameSettings();
    auto key = [&](Action a) { return keyShown(g.keys[static_cast<std::size_t>(a)]); };
    auto pad = [&](Action a) { return padShown(g.pads[static_cast<std::size_t>(a)]); };
    static std::vector<std::string> lines;
    lines = {
        key(Action::Throttle) + ": drive, " + key(Action::SteerLeft) + " and " +
            key(Action::SteerRight) + ": steer (WASD too)",
        key(Action::Brake) + ": brake",
        key(Action::Pause) + " or Esc: pause, and resume",
        key(Action::Back) + " or Backspace: back in a menu, close an advert",
        key(Action::Ok) + ": OK, the default button of a dialog (Space too, in the menus)",
        "Hold " + key(Action::FastForward) + " or the right mouse button: fast-forward a wait",
        "F11 or Alt+Enter: full screen",
        key(Action::Help) + ": show or hide this help",
        "Gamepad: left stick steers, triggers drive",
        "Gamepad: " + pad(Action::SteerLeft) + " and " + pad(Action::SteerRight) + " steer, " +
            pad(Action::Throttle) + " drives",
        "Gamepad: " + pad(Action::Brake) + " brakes, " + pad(Action::Pause) + " pauses, " +
            pad(Action::Back) + " goes back, " + pad(Action::Ok) +
            (g.pads[static_cast<std::size_t>(Action::Ok)] == "a" ? "" : " (and A)") + " is OK",
    };
    return lines;
}

bool isDrivingKey(const std::string& key) {
    switch (static_cast<Action>(gameSettings().keyOwner(key))) {
        case Action::SteerLeft:
        case Action::SteerRight:
        case Action::Throttle:
        case Action::Brake:
            return true;
        default:
            break;
    }
    if (gameSettings().keyOwner(key) >= 0) return false;
    for (const char* k : {"W", "A", "S", "D", "Down"})
        if (key == k) return true;
    return false;
}

namespace {

// Whether a press at the centre of the button's widget would reach the button itself.
bool reachable(const std::vector<UiWidget>& widgets, const UiWidget& w, const Button* b) {
    const UiHit h =
        hitTest(widgets, w.rect.x + w.rect.w * 0.5f, w.rect.y + w.rect.h * 0.5f, 1280.0f, 720.0f);
    return h.kind == UiHitKind::Widget && buttonOf(h.obj) == b;
}

bool vehicleToDrive() {
    return KitSystem::alive() && KitSystem::instance().playerVehicle() != nullptr;
}

}  // namespace

bool pressKey(Scene* scene, const std::string& name, std::uint64_t seenFrame) {
    auto& ads = AdService::instance();
    if (ads.interstitialShowing()) {
        // Nothing under a full-screen advert takes a key; Escape closes it.
        if (name == "Escape" || name == "Backspace") {
            ads.closeInterstitial();
            return true;
        }
        return false;
    }
    // The settings screen waits for a key to bind: this one is it, whatever it would do.
    if (listeningForBinding()) return offerKeyForBinding(name == "Enter" ? "Return" : name);
    if (name == "F1") {
        keyHelp = !keyHelp;
        return true;
    }
    if (keyHelp && name == "Escape") {
        keyHelp = false;
        return true;
    }
    // Keys are laid out like the pointer, at the reference size, and blocked as it is.
    const auto widgets = collectWidgets(scene, 1280.0f, 720.0f);
    const int modal = topModal(widgets);
    const std::string bound = name == "Enter" ? "Return" : name;
    const bool drives = isDrivingKey(bound) && vehicleToDrive();
    // The arrows still move the focus in a dialog (behind it nothing drives).
    if (!(drives && name == "Enter") && focusKey(widgets, modal, name)) return true;
    const std::uint64_t seen = seenFrame == kSeenNow ? engine().clock.frameCount : seenFrame;
    for (int i = static_cast<int>(widgets.size()) - 1; i >= 0 && i >= modal && !drives; --i) {
        const UiWidget& w = widgets[static_cast<std::size_t>(i)];
        Button* b = w.obj->get<Button>();
        if (!b || !b->enabled() || !b->interactable) continue;
        if (std::find(b->keys.begin(), b->keys.end(), name) == b->keys.end()) continue;
        // Pressed before the player could see this button, the key was meant for what was
        // there before; a covered button is not pressed by a key either.
        if (b->shownSince > seen || !reachable(widgets, w, b)) continue;
        return b->press();
    }
    // A driving key tapped: held for one frame, through the player's bindings.
    const DriveKeys d = driveKeys(gameSettings(), [&](const std::string& k) {
        return gameSettings().keyOwner(k) == gameSettings().keyOwner(bound);
    });
    if (d.throttle == 0.0f && d.steer == 0.0f && !d.brake) return false;
    Input& in = engine().input;
    in.keyThrottle = d.throttle;
    in.keySteer = d.steer;
    in.keyBrake = d.brake;
    in.keysTapped = true;
    return true;
}

}  // namespace fw
