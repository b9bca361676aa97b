// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/hud/UiView.hpp"

#include <algorithm>
#include <cmath>

#include "drivers/hud/HudGuidance.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Notices.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/AdService.hpp"

namespace fw::drivers {

namespace {

// Takes the tighter of the two ratios to a 1280 by 720 screen, so sizes multiplied by it keep
// their proportions and fit both ways: 1920 by 1080 gives 1.5, but 1920 by 720 gives 1.
float screenScale(int w, int h) {
    return std::min(w / 1280.0f, h / 720.0f);
}

// Multiplies the colour and leaves alpha alone. The cap at 1 matters only for factors above 1; the
// pressed look passes 0.82, which turns 0.5 into 0.41.
glm::vec4 shade(glm::vec4 c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// Moves each channel the fraction k of its way to white, so the result stays in 0 to 1 without a
// clamp: 0.5 with k 0.14 becomes 0.57.
glm::vec4 lighten(glm::vec4 c, float k) {
    return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}

// Blends 70% towards the colour's own brightness, then darkens and thins it, so a trace of the hue
// survives. Opaque red has brightness 0.3 and ends near (0.43, 0.18, 0.18) at alpha 0.7.
glm::vec4 disabledLook(glm::vec4 c) {
    float g = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    glm::vec3 grey = glm::mix(glm::vec3(c), glm::vec3(g), 0.7f);
    return {grey * 0.85f, c.a * 0.7f};
}

Button* handlerButton(SceneObject* o) {
    return buttonOf(o);
}

// Whether something opaque of the interface lies behind the object (a panel, a button
// face, an image), so that its text needs no shadow.
bool onSolidGround(const SceneObject& o) {
    // The walk starts at the object itself and stops after the first canvas, whose own panel,
    // button or image still counts. A button counts whatever its colour's alpha, while a panel or
    // image must be more than 60% opaque.
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (auto* pn = p->get<Panel>(); pn && pn->enabled() && pn->colorRgba.a > 0.6f) return true;
        if (auto* b = p->get<Button>(); b && b->enabled()) return true;
        // An image showing an icon is left out, because a symbol does not fill its rectangle and
        // the 3D view can show through around it.
        if (auto* im = p->get<Image>();
            im && im->enabled() && im->colorRgba.a > 0.6f && im->icon.empty())
            return true;
        if (p->get<Canvas>()) break;
    }
    return false;
}

// drawAdverts picks one of these by a remainder of 3, so that number has to change together with
// the number of lines here.
const char* kAdLines[] = {"The wheat is ripe: ten harvest levels are waiting",
                          "Save up coins and buy a new tractor in the showroom",
                          "Plough, sow and harvest: Fieldwork"};

}  // namespace

// Replaces the list that isCurrent, draw and the focus ring read. The entries point at scene
// objects, so the list is only good while those objects live; draw rebuilds it each time.
void UiView::collect(Scene* scene, int width, int height) {
    widgets_ = collectWidgets(scene, static_cast<float>(width), static_cast<float>(height));
}

// Tells whether an address is that of a widget's object, or of one of its components, in the last
// collected list. p is only compared and never followed, so it may be a pointer to something
// already destroyed.
bool UiView::isCurrent(const void* p) const {
    if (!p) return false;
    for (const Widget& w : widgets_) {
        if (w.obj == p) return true;
        for (auto& c : w.obj->components())
            if (c.get() == p) return true;
    }
    return false;
}

UiView::AdRects UiView::adRects(int width, int height) {
    // The qualification is needed: inside the class the plain name finds this member first, and
    // the call would convert the floats back to int and recurse without end.
    return fw::adRects(static_cast<float>(width), static_cast<float>(height));
}

// Runs the same kind of hit test on the live scene rather than on widgets_, so it does not depend
// on an earlier draw. A hit of a kind other than Widget gives null.
Button* UiView::buttonAt(Scene* scene, float x, float y, int width, int height) {
    UiHit h = hitTest(scene, x, y, static_cast<float>(width), static_cast<float>(height));
    return h.kind == UiHitKind::Widget ? buttonOf(h.obj) : nullptr;
}

// The three pointer methods pass through to one router, which carries the press from one call to
// the next; drawObject later asks it which button is held.
bool UiView::pointerDown(Scene* scene, float x, float y, int width, int height) {
    return router_.down(scene, x, y, static_cast<float>(width), static_cast<float>(height));
}

void UiView::pointerMoved(Scene* scene, float x, float y, int width, int height) {
    router_.moved(scene, x, y, static_cast<float>(width), static_cast<float>(height));
}

bool UiView::pointerUp(Scene* scene, float x, float y, int width, int height) {
    return router_.up(scene, x, y, static_cast<float>(width), static_cast<float>(height));
}

// Draws one object's components from back to front: driving controls, modal dimming, panel, image,
// plain button face, slider, text. The order is what puts a label on top of its own button.
// Disabled components are treated as absent, so a button whose panel is switched off gets the
// plain face instead.
void UiView::drawObject(const Widget& w, float scale, int width, int height) {
    SceneObject& o = *w.obj;
    if (auto* dc = o.get<DrivingControls>(); dc && dc->enabled())
        drawDrivingControls(*dc, width, height);
    const UiRect& r = w.rect;
    Button* button = o.get<Button>();
    if (button && !button->enabled()) button = nullptr;
    // The button found for this object need not be its own component, which is how a label or
    // symbol that belongs to a button fades along with it.
    Button* owner = handlerButton(&o);
    const bool dim = owner && !owner->interactable;
    // The states are tested by priority: disabled beats pressed, and pressed beats hovered. An
    // object without an enabled button of its own keeps its colour.
    auto stateColour = [&](glm::vec4 c) {
        if (!button) return c;
        if (!button->interactable) return disabledLook(c);
        // Both the button's flag and the router must agree, so a flag left set on a button the
        // router is not holding does not show as pressed.
        if (button->pressedDown && button == router_.pressed()) return shade(c, 0.82f);
        if (button->hovered) return lighten(c, 0.14f);
        return c;
    };
    Panel* panel = o.get<Panel>();
    Image* image = o.get<Image>();
    if (panel && !panel->enabled()) panel = nullptr;
    if (image && !image->enabled()) image = nullptr;
    // The dimming covers the screen, not the panel's rectangle, and is drawn just before the
    // panel's own face. Widgets earlier in the list are darkened; this panel and those after it
    // stay bright.
    if (panel && panel->modal) {
        // A modal panel holds the whole screen: what lies beneath is dimmed.
        r_.rect({0, 0, static_cast<float>(width), static_cast<float>(height)}, {0, 0, 0, 0.45f},
                0.0f);
    }
    if (panel) {
        glm::vec4 c = stateColour(panel->colorRgba);
        float rad = panel->cornerRadius * scale;
        // Only a button's panel that is more than half opaque gets a raised edge; a fainter one is
        // drawn flat.
        if (button && c.a > 0.5f)
            r_.raised(r, c, rad, 3 * scale, false);
        else
            r_.rect(r, c, rad);
    }
    if (image) {
        glm::vec4 c = stateColour(image->colorRgba);
        // Symbols on a button that cannot be pressed fade with it; a lock mark stays clear.
        if (dim && !button && image->icon != "lock") c.a *= 0.5f;
        if (!image->icon.empty()) {
            // An icon name the renderer does not know draws nothing and returns false; the plain
            // rectangle then marks the place.
            if (!r_.icon(image->icon, r, c)) r_.rect(r, c, 0.0f);
        } else if (image->fill == "horizontal") {
            // The left edge stays put and only the width shrinks: 200 pixels at a fill of 0.25
            // leaves 50.
            r_.rect({r.x, r.y, r.w * image->fillAmount(), r.h}, c, 0.0f);
        } else if (image->fill == "radial") {
            // Half the shorter side as radius turns a square rectangle into a full circle, filled
            // clockwise from the top.
            r_.pie(r, image->fillAmount(), c, std::min(r.w, r.h) * 0.5f);
        } else {
            r_.rect(r, c, 0.0f);
        }
    }
    if (button && !panel && !image) {
        glm::vec4 c = stateColour(button->colorRgba);
        float rad = std::min(14.0f * scale, r.h * 0.5f);
        // Pressed, the face moves down 3 units and its edge shrinks from 4 to 1, so the bottom of
        // the button stays where it was.
        bool down = button->pressedDown && button == router_.pressed();
        // Pressed, the face sinks onto its edge.
        if (down)
            r_.raised({r.x, r.y + 3 * scale, r.w, r.h}, c, rad, 1 * scale, true);
        else
            r_.raised(r, c, rad, 4 * scale, true);
    }
    if (auto* s = o.get<Slider>(); s && s->enabled()) {
        float range = s->maxValue - s->minValue;
        // Equal limits would divide by zero, so the knob then rests at the start. The clamp keeps
        // a value outside the limits from pushing the knob off the track.
        float t = range != 0.0f ? std::clamp((s->value() - s->minValue) / range, 0.0f, 1.0f) : 0.0f;
        float knob = r.h * 0.5f;
        float th = std::max(4.0f * scale, r.h * 0.28f);
        // The track is inset by a quarter of the height at each end. For a 200 by 40 slider it
        // runs from 10 to 190, leaving the rounded ends under the knob at the extremes.
        UiRect track{r.x + knob * 0.5f, r.y + (r.h - th) * 0.5f, r.w - knob, th};
        r_.rect(track, {0.1f, 0.1f, 0.1f, 0.55f}, th * 0.5f);
        r_.rect({track.x, track.y, track.w * t, th}, {0.35f, 0.75f, 0.3f, 1.0f}, th * 0.5f);
        // The knob's centre travels a shorter way than the track, so the knob stays inside the
        // rectangle: with 200 by 40 it goes from 20 to 180 with a radius of 18. The filled part
        // ends at most 10 pixels from that centre, so the knob hides the difference.
        float kx = r.x + knob + t * (r.w - 2 * knob);
        r_.circle({kx, r.y + r.h * 0.5f + 2 * scale}, knob * 0.9f, {0, 0, 0, 0.25f});
        r_.circle({kx, r.y + r.h * 0.5f}, knob * 0.9f, {0.97f, 0.97f, 0.95f, 1.0f});
        r_.ring({kx, r.y + r.h * 0.5f}, knob * 0.9f, std::max(1.5f, 2.0f * scale),
                {0.3f, 0.3f, 0.3f, 0.6f});
    }
    if (auto* t = o.get<TextLabel>(); t && t->enabled() && !t->text.empty()) {
        glm::vec4 c = t->colorRgba;
        if (dim) c.a *= 0.6f;
        float px = t->fontSize * scale;
        // Brightness ignores alpha, which is tested separately after dimming: a label of alpha 0.5
        // on a disabled button drops to 0.3 and gets no outline.
        float lum = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
        // Light text straight over the 3D view gets a dark outline so it stays readable,
        // over a pale sky as well.
        if (lum > 0.55f && c.a > 0.3f && !onSolidGround(o))
            outlinedText(r_, t->text, r, px, c, t->align);
        else
            r_.text(t->text, r, px, c, t->align);
    }
}

void UiView::drawDrivingControls(const DrivingControls& dc, int width, int height) {
    // Shown by the level's script but perhaps left out by the on-screen controls setting.
    if (!dc.onScreen()) return;
    // The kit lays its controls out in the reference screen, as it reads the pointer.
    const float k =
        std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f);
    auto toScreen = [&](const UiRect& r) { return controlOnScreen(r, width, height); };
    const glm::vec4 base{0.05f, 0.07f, 0.05f, 0.45f}, rim{1, 1, 1, 0.55f};
    // This opacity applies to everything drawn afterwards, so it must be set back to 1 at the end.
    // The early return above comes before it; a new return inside the loop would leave the rest of
    // the interface faded.
    r_.setOpacity(static_cast<float>(gameSettings().controlsOpacityPercent) / 100.0f);
    for (const ControlWidget& w : dc.widgets()) {
        UiRect r = toScreen(w.rect);
        glm::vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        const bool lit = w.pressed || w.lit;
        float a = lit ? 0.95f : 0.8f;
        switch (w.kind) {
            case ControlWidgetKind::Left:
            case ControlWidgetKind::Right: {
                r_.rimmed(r, lit ? glm::vec4(0.2f, 0.45f, 0.2f, 0.7f) : base, 18 * k,
                          std::max(1.5f, 2.5f * k), rim.a);
                UiRect ic{r.x + r.w * 0.22f, r.y + r.h * 0.22f, r.w * 0.56f, r.h * 0.56f};
                r_.icon(w.kind == ControlWidgetKind::Left ? "arrow-left" : "arrow-right", ic,
                        {1, 1, 1, a});
                break;
            }
            case ControlWidgetKind::Accelerate:
            case ControlWidgetKind::Brake: {
                bool acc = w.kind == ControlWidgetKind::Accelerate;
                glm::vec4 col = acc ? glm::vec4(0.25f, 0.65f, 0.25f, lit ? 0.95f : 0.7f)
                                    : glm::vec4(0.75f, 0.2f, 0.15f, lit ? 0.95f : 0.7f);
                r_.rimmed(r, col, 16 * k, std::max(1.5f, 2.5f * k), rim.a);
                // The symbol takes the band from 12% to 62% of the height and the word that from
                // 66% to 92%, so they do not overlap.
                UiRect ic{r.x + r.w * 0.25f, r.y + r.h * 0.12f, r.w * 0.5f, r.h * 0.5f};
                r_.icon(acc ? "pedal" : "brake", ic, {1, 1, 1, a});
                r_.text(acc ? "GAS" : "BRAKE", {r.x, r.y + r.h * 0.66f, r.w, r.h * 0.26f}, 22 * k,
                        {1, 1, 1, a});
                break;
            }
            case ControlWidgetKind::Wheel: {
                float rad = std::min(r.w, r.h) * 0.5f;
                // The angle comes in degrees, and the sine and cosine below need radians.
                float ang = glm::radians(dc.shownWheelAngle());
                r_.circle(c, rad, {0, 0, 0, 0.25f});
                r_.ring(c, rad * 0.92f, rad * 0.16f, {0.12f, 0.12f, 0.12f, 0.9f});
                r_.ring(c, rad * 0.92f, rad * 0.05f, {1, 1, 1, 0.35f});
                // Spokes at 9, 3 and 6 o'clock, turned with the wheel.
                for (float s : {0.0f, 3.14159265f, 1.5707963f}) {
                    // With y growing downwards, a larger angle turns clockwise on screen: 0 points
                    // right and a quarter turn points down.
                    glm::vec2 d{std::cos(s + ang), std::sin(s + ang)};
                    r_.line(c, c + d * (rad * 0.8f), rad * 0.12f, {0.15f, 0.15f, 0.15f, 0.95f});
                }
                r_.circle(c, rad * 0.2f, {0.2f, 0.2f, 0.2f, 1});
                // The yellow mark starts at the top and shows how far the wheel is turned: at 0
                // degrees this is (0, -1), at 90 degrees (1, 0), the right-hand side.
                glm::vec2 top{std::sin(ang), -std::cos(ang)};
                r_.circle(c + top * (rad * 0.92f), rad * 0.07f, {0.95f, 0.8f, 0.2f, 1});
                break;
            }
            case ControlWidgetKind::Joystick: {
                float rad = std::min(r.w, r.h) * 0.5f;
                r_.circle(c, rad, base);
                r_.ring(c, rad, std::max(1.5f, 3 * k), rim);
                // The knob's offset is in units of the reference screen, while c is already in
                // pixels, so only the offset is scaled: 30 units become 45 pixels at 1920 by 1080.
                glm::vec2 knob = c + dc.shownKnobOffset() * k;
                r_.circle(knob, rad * 0.42f, {0.95f, 0.95f, 0.95f, lit ? 0.95f : 0.75f});
                break;
            }
        }
    }
    r_.setOpacity(1.0f);
}

void UiView::drawAdverts(int width, int height, double realTime) {
    auto& ads = AdService::instance();
    const float s = screenScale(width, height);
    AdRects a = adRects(width, height);
    // Each line stays for six seconds and all adverts show the same one: at 13 seconds 13 / 6
    // truncates to 2, the third line, and at 18 the first returns.
    int line = static_cast<int>(realTime / 6.0) % 3;
    // One layout serves two shapes: a tall banner stacks symbol, name and line downwards, a low
    // one puts the line to the right of the symbol.
    auto banner = [&](const UiRect& b, bool tall) {
        r_.rect(b, {0.13f, 0.34f, 0.16f, 0.97f}, 0.0f);
        r_.rect({b.x, b.y + b.h - 3 * s, b.w, 3 * s}, {0.95f, 0.78f, 0.2f, 1.0f}, 0.0f);
        float icon = std::min(b.h * (tall ? 0.35f : 0.8f), 80 * s);
        r_.icon("tractor", {b.x + 10 * s, b.y + (tall ? 16 * s : (b.h - icon) * 0.5f), icon, icon},
                {0.95f, 0.78f, 0.2f, 1.0f});
        UiRect tag{b.x + b.w - 40 * s, b.y + 5 * s, 34 * s, 18 * s};
        r_.rect(tag, {1, 1, 1, 0.85f}, 3 * s);
        r_.text("Ad", tag, 13 * s, {0.1f, 0.25f, 0.1f, 1}, "center");
        if (tall) {
            r_.text("Fieldwork", {b.x + 14 * s, b.y + icon + 24 * s, b.w - 28 * s, 36 * s}, 30 * s,
                    {1, 0.95f, 0.8f, 1}, "left");
            r_.text(kAdLines[line],
                    {b.x + 14 * s, b.y + icon + 64 * s, b.w - 28 * s, b.h - icon - 80 * s}, 20 * s,
                    {1, 1, 1, 0.95f}, "left");
        } else {
            // The text starts 24 units after the symbol and its width ends it 40 units before the
            // right edge, exactly where the "Ad" tag begins.
            UiRect tr{b.x + icon + 24 * s, b.y, b.w - icon - 64 * s, b.h};
            r_.text(kAdLines[line], tr, std::min(22 * s, b.h * 0.42f), {1, 1, 1, 1}, "left");
        }
    };
    if (ads.topShown()) banner(a.top, false);
    if (ads.topLeftShown()) banner(a.topLeft, false);
    if (ads.bottomLeftShown()) banner(a.bottomLeft, true);
    // Drawn after the banners, so its dark layer covers them along with the interface.
    if (ads.interstitialShowing()) {
        r_.rect({0, 0, static_cast<float>(width), static_cast<float>(height)}, {0, 0, 0, 0.72f},
                0.0f);
        const UiRect& c = a.interstitialCard;
        r_.rect({c.x, c.y + 8 * s, c.w, c.h}, {0, 0, 0, 0.35f}, 24 * s);
        r_.rect(c, {0.98f, 0.94f, 0.82f, 1.0f}, 24 * s);
        r_.rect({c.x, c.y, c.w, c.h * 0.45f}, {0.45f, 0.72f, 0.95f, 1.0f}, 24 * s);
        // The sky above has rounded corners at the bottom too; this square-cornered strip over its
        // lower third fills them in, and the green band then covers the straight edge where sky
        // meets card.
        r_.rect({c.x, c.y + c.h * 0.3f, c.w, c.h * 0.15f}, {0.45f, 0.72f, 0.95f, 1.0f}, 0.0f);
        r_.rect({c.x, c.y + c.h * 0.45f - 10 * s, c.w, 20 * s}, {0.4f, 0.68f, 0.3f, 1.0f}, 0.0f);
        float icon = c.h * 0.3f;
        r_.icon("tractor", {c.x + (c.w - icon) * 0.5f, c.y + c.h * 0.12f, icon, icon},
                {0.8f, 0.16f, 0.12f, 1});
        r_.text("Fieldwork", {c.x, c.y + c.h * 0.5f, c.w, c.h * 0.14f}, 56 * s,
                {0.16f, 0.36f, 0.16f, 1});
        r_.text(kAdLines[line], {c.x + 30 * s, c.y + c.h * 0.66f, c.w - 60 * s, c.h * 0.12f},
                26 * s, {0.25f, 0.22f, 0.15f, 1});
        r_.text("A house advert for this game: close it to play on.",
                {c.x + 30 * s, c.y + c.h * 0.8f, c.w - 60 * s, c.h * 0.1f}, 18 * s,
                {0.45f, 0.42f, 0.35f, 1});
        const UiRect& x = a.interstitialClose;
        // The button darkens while the router reports it held, the only feedback before the
        // release.
        r_.circle({x.x + x.w * 0.5f, x.y + x.h * 0.5f}, x.w * 0.5f,
                  {0.15f, 0.15f, 0.15f, router_.closeHeld() ? 1.0f : 0.85f});
        r_.icon("close", {x.x + x.w * 0.25f, x.y + x.h * 0.25f, x.w * 0.5f, x.h * 0.5f},
                {1, 1, 1, 1});
    }
}

// Notices sit low in the middle, newest at the bottom, over everything (even an advert):
// they tell the player something went wrong and do not wait for an answer.
void UiView::drawNotices(int width, int height) {
    const auto shown = notices().showing();
    if (shown.empty()) return;
    const float s = screenScale(width, height);
    const float px = 22 * s, h = 44 * s, gap = 8 * s;
    // Above the pedals and the menus' bottom rows.
    float y = static_cast<float>(height) - 200 * s - h * static_cast<float>(shown.size());
    for (const std::string& t : shown) {
        // The pill is as wide as its text plus 48 units, but leaves at least 20 units free on each
        // side of the screen. A longer notice is wrapped or shrunk by the text call to fit.
        float w = std::min(static_cast<float>(width) - 40 * s, r_.textWidth(t, px) + 48 * s);
        UiRect r{(static_cast<float>(width) - w) * 0.5f, y, w, h};
        r_.rect({r.x, r.y + 3 * s, r.w, r.h}, {0, 0, 0, 0.3f}, h * 0.5f);
        r_.rect(r, {0.16f, 0.12f, 0.08f, 0.92f}, h * 0.5f);
        r_.text(t, r, px, {1.0f, 0.9f, 0.7f, 1.0f}, "center");
        y += h + gap;
    }
}

void UiView::drawKeyHelp(int width, int height) {
    if (!keyHelpShown()) return;
    const float s = screenScale(width, height);
    const auto& lines = keyHelpLines();
    const float px = 22 * s, line = 34 * s;
    // The two extra rows make room for the heading and the closing hint, so the box grows with the
    // list of keys.
    const float w = 720 * s, h = line * static_cast<float>(lines.size() + 2) + 24 * s;
    UiRect box{(static_cast<float>(width) - w) * 0.5f, (static_cast<float>(height) - h) * 0.5f, w,
               h};
    r_.rect(box, {0.05f, 0.08f, 0.05f, 0.9f}, 16 * s);
    r_.text("Keys and gamepad", {box.x, box.y + 12 * s, box.w, line}, 28 * s, {1, 0.85f, 0.3f, 1},
            "center");
    float y = box.y + 12 * s + line * 1.3f;
    for (const std::string& l : lines) {
        r_.text(l, {box.x + 32 * s, y, box.w - 64 * s, line}, px, {1, 1, 1, 0.95f}, "left");
        y += line;
    }
    r_.text("F1 or Esc closes this", {box.x, y + 4 * s, box.w, line}, 18 * s, {1, 1, 1, 0.6f},
            "center");
}

// Paints one frame of the interface from the back to the front. The list must be collected first,
// because the steps below read it, and the router is brought up to date before drawObject asks it
// for the pressed button. Beginning and ending the renderer's frame is left to the caller.
void UiView::draw(Scene* scene, int width, int height, double realTime) {
    collect(scene, width, height);
    router_.forgetStale(widgets_);
    const float scale = screenScale(width, height);
    // List order is drawing order, so a later widget covers an earlier one.
    for (const Widget& w : widgets_) drawObject(w, scale, width, height);
    // The keyboard's or pad's focus: a ring round the widget, while it is still shown.
    if (SceneObject* f = focusedWidget())
        for (const Widget& w : widgets_)
            if (w.obj == f)
                r_.outline({w.rect.x - 4 * scale, w.rect.y - 4 * scale, w.rect.w + 8 * scale,
                            w.rect.h + 8 * scale},
                           {1.0f, 0.85f, 0.2f, 1.0f}, 12 * scale, 3 * scale);
    drawAdverts(width, height, realTime);
    drawKeyHelp(width, height);
    drawNotices(width, height);
}

}  // namespace fw::drivers
