// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Widgets.hpp"

#include <algorithm>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw {

// Looks the operation up by name at each call. A binding without a live target is ignored
// silently, while an unknown name is logged.
void invokeBinding(const Binding& b) {
    if (!b.target || !b.target->object() || b.target->object()->destroyed()) return;
    const OpInfo* op = b.target->info().op(b.op);
    if (!op) {
        debugLog("Binding to an unknown operation: " + b.target->info().name + "." + b.op);
        return;
    }
    auto seq = op->call(*b.target, b.arg);
    if (seq) {
        // Only a Behaviour can host a sequence; for another kind of target the sequence is
        // destroyed here without running a step.
        if (auto* beh = dynamic_cast<Behaviour*>(b.target)) beh->startSequence(std::move(*seq));
    }
}

// The table is built once, on the first call. The strings are the field names seen from outside
// and need not match the member names.
const ClassInfo& RectTransform::classInfo() {
    static const ClassInfo info = ClassBuilder<RectTransform>("RectTransform")
                                      .field("anchorMin", &RectTransform::anchorMin)
                                      .field("anchorMax", &RectTransform::anchorMax)
                                      .field("offsetMin", &RectTransform::offsetMin)
                                      .field("offsetMax", &RectTransform::offsetMax)
                                      .build();
    return info;
}

// Works from the outermost rectangle inwards. On a 1920x1080 screen the scale is 1.5, so a default
// RectTransform directly under a full-screen parent runs from x 960 - 75 = 885 to 1035 and,
// counted from the bottom, from 510 to 570: a 150x60 rectangle at (885, 510).
UiRect layoutRect(const SceneObject& o, float screenW, float screenH) {
    UiRect parent{0, 0, screenW, screenH};
    // The recursion stops at a Canvas or at an object without a parent, which is laid out against
    // the whole screen.
    if (o.parent() && !o.get<Canvas>()) parent = layoutRect(*o.parent(), screenW, screenH);
    const RectTransform* rt = o.get<RectTransform>();
    if (!rt) return parent;
    // Offsets are in a 1280x720 reference screen, scaled to fit the real one.
    float scale = std::min(screenW / 1280.0f, screenH / 720.0f);
    // Anchors count from the bottom-left like the reference layout; screen y grows down.
    float x0 = parent.x + rt->anchorMin.x * parent.w + rt->offsetMin.x * scale;
    float x1 = parent.x + rt->anchorMax.x * parent.w + rt->offsetMax.x * scale;
    float yb0 = rt->anchorMin.y * parent.h + rt->offsetMin.y * scale;
    float yb1 = rt->anchorMax.y * parent.h + rt->offsetMax.y * scale;
    UiRect r;
    r.x = x0;
    r.w = std::max(0.0f, x1 - x0);
    // yb1 is the top edge measured up from the parent's bottom, so subtracting it from the
    // bottom's screen y gives the top: 1080 - 570 = 510.
    r.y = parent.y + parent.h - yb1;
    // Offsets that cross each other give an empty rectangle rather than a negative size.
    r.h = std::max(0.0f, yb1 - yb0);
    return r;
}

const ClassInfo& Canvas::classInfo() {
    static const ClassInfo info =
        ClassBuilder<Canvas>("Canvas").field("order", &Canvas::order).build();
    return info;
}

const ClassInfo& Panel::classInfo() {
    static const ClassInfo info = ClassBuilder<Panel>("Panel")
                                      .field("color", &Panel::colorRgba)
                                      .field("cornerRadius", &Panel::cornerRadius)
                                      .field("modal", &Panel::modal)
                                      .build();
    return info;
}

const ClassInfo& TextLabel::classInfo() {
    static const ClassInfo info = ClassBuilder<TextLabel>("TextLabel")
                                      .field("text", &TextLabel::text)
                                      .field("fontSize", &TextLabel::fontSize)
                                      .field("color", &TextLabel::colorRgba)
                                      .field("align", &TextLabel::align)
                                      .build();
    return info;
}

// "fillAmount" fills initialFill, not the live value; onAddedToScene() passes it on through the
// clamp.
const ClassInfo& Image::classInfo() {
    static const ClassInfo info = ClassBuilder<Image>("Image")
                                      .field("color", &Image::colorRgba)
                                      .field("fill", &Image::fill)
                                      .field("icon", &Image::icon)
                                      .field("fillAmount", &Image::initialFill)
                                      .build();
    return info;
}

void Image::setFillAmount(float v) {
    fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}
// A negative initialFill means that no value is waiting, while 0 is a real, empty fill. Resetting
// it to -1 keeps a later call from overwriting an amount set during play.
void Image::onAddedToScene() {
    if (initialFill >= 0.0f) {
        setFillAmount(initialFill);
        initialFill = -1.0f;
    }
}

const ClassInfo& Button::classInfo() {
    static const ClassInfo info = ClassBuilder<Button>("Button")
                                      .field("interactable", &Button::interactable)
                                      .field("color", &Button::colorRgba)
                                      .field("onClick", &Button::onClick)
                                      .field("keys", &Button::keys)
                                      .build();
    return info;
}

void Button::onActivated() {
    shownSince = engine().clock.frameCount;
}

// The watcher and the counter come before the bindings, so both have registered the press before a
// handler can change the scene. The result is true even when onClick is empty.
bool Button::press() {
    if (!object() || !object()->activeInHierarchy() || !interactable) return false;
    if (pressWatcher) pressWatcher(*this);
    ++pressCount;
    auto bindings = onClick;  // a handler may load a scene or change the list
    for (auto& b : bindings) invokeBinding(b);
    return true;
}

const ClassInfo& Slider::classInfo() {
    static const ClassInfo info = ClassBuilder<Slider>("Slider")
                                      .field("minValue", &Slider::minValue)
                                      .field("maxValue", &Slider::maxValue)
                                      .field("value", &Slider::initialValue)
                                      .field("onValueChanged", &Slider::onValueChanged)
                                      .build();
    return info;
}

// The comparison uses the clamped value: with a maximum of 1 and the slider already at 1, setting
// 1.5 notifies nobody. The value is stored before anyone is told, so a handler that sets the same
// value again returns at once instead of recursing. std::clamp requires minValue not to exceed
// maxValue.
void Slider::setValue(float v) {
    float c = std::clamp(v, minValue, maxValue);
    if (c == value_) return;
    value_ = c;
    if (changeWatcher) changeWatcher(*this);
    // Iterates over a copy, since a handler may change the list.
    auto bindings = onValueChanged;
    for (auto& b : bindings) invokeBinding(b);
}

void Slider::setValueSilently(float v) {
    value_ = std::clamp(v, minValue, maxValue);
}
// NaN marks "no value waiting", because any ordinary number could be a valid slider value. The
// clamp needs both limits, so the value is applied here rather than while fields are being read,
// and silently, so that loading runs no bindings. Clearing it keeps a later call from undoing the
// user's setting.
void Slider::onAddedToScene() {
    if (!std::isnan(initialValue)) {
        setValueSilently(initialValue);
        initialValue = std::numeric_limits<float>::quiet_NaN();
    }
}

// Each line also builds that class's static ClassInfo if nothing has asked for it yet.
void registerUiComponents() {
    auto& r = ClassRegistry::instance();
    r.add(RectTransform::classInfo());
    r.add(Canvas::classInfo());
    r.add(Panel::classInfo());
    r.add(TextLabel::classInfo());
    r.add(Image::classInfo());
    r.add(Button::classInfo());
    r.add(Slider::classInfo());
}

}  // namespace fw
