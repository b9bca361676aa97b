// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a press or a key means on the interface. The window and the scenario runner both
// come here, so a click or a key does the same thing headless and on screen:
//  - the live interface is every active Canvas in its order, depth first; a modal panel
//    (Panel.modal) and what it holds come after everything else, so it lies on top;
//  - a press goes to the topmost widget under it; a modal panel takes every press that
//    misses what it holds, a full-screen advert takes every press;
//  - a key presses the topmost shown, interactable button that lists it (Button.keys),
//    among what the topmost modal panel holds when one is shown, when a press at the
//    button's centre would reach it too (a loading panel over it takes both) and the
//    button was on screen before the key went down;
//  - while the scene has a vehicle to drive, a key bound to driving only drives: braking
//    as a panel comes up does not press its button.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WeakRef.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw {

class Scene;
class SceneObject;

struct UiWidget {
    SceneObject* obj = nullptr;
    UiRect rect;
    int depth = 0;
    // Index of the modal panel this widget belongs to (itself included), or -1.
    int modalRoot = -1;
};

// The live interface of the scene in drawing order, laid out in a screen of W x H pixels.
std::vector<UiWidget> collectWidgets(Scene* scene, float W, float H);

// Rectangles of the house adverts in a screen of W x H pixels.
struct AdRects {
    UiRect top, topLeft, bottomLeft, interstitialCard, interstitialClose;
};
AdRects adRects(float W, float H);

// The button or slider that takes presses on o: o's own or the nearest one above it
// (presses bubble up), not past its canvas.
Button* buttonOf(SceneObject* o);
Slider* sliderOf(SceneObject* o);

enum class UiHitKind { None, Advert, Blocked, Widget };
struct UiHit {
    UiHitKind kind = UiHitKind::None;
    SceneObject* obj = nullptr;  // the widget hit (Blocked or Widget)
};
UiHit hitTest(const std::vector<UiWidget>& widgets, float x, float y, float W, float H);
UiHit hitTest(Scene* scene, float x, float y, float W, float H);

// The pointer on the interface: a press and release on the same button clicks it, a press
// on a slider drags it, the full-screen advert's close button closes it.
class PointerRouter {
  public:
    // Each returns whether a widget or an advert took the pointer.
    bool down(Scene* scene, float x, float y, float W, float H);
    void moved(Scene* scene, float x, float y, float W, float H);
    bool up(Scene* scene, float x, float y, float W, float H);
    // A whole click (down and up at one point).
    bool click(Scene* scene, float x, float y, float W, float H);

    Button* pressed() const { return pressed_.get(); }
    Button* hovered() const { return hovered_.get(); }
    bool closeHeld() const { return closeHeld_; }
    // Forgets widgets that are gone from the interface (a scene change, a panel closed).
    void forgetStale(const std::vector<UiWidget>& widgets);

  private:
    // Held from one event to the next: the click that presses a button may load another
    // scene and free every widget of this one.
    WeakRef<Button> pressed_;
    WeakRef<Button> hovered_;
    WeakRef<Slider> dragging_;
    bool closeHeld_ = false;
};

// Whether something holds the whole screen now: a full-screen advert or a modal panel.
// No press then reaches the game beneath it, the driving controls included.
bool screenHeld(Scene* scene);

// One key press, by name: "Escape", "P", "Enter", "Space", "Backspace", "Tab", "F1", "Up",
// "Down", "Left", "Right" or a letter. Escape first closes a full-screen advert; F1 shows or
// hides the key help; otherwise the key presses the button that takes it (see above).
// Returns whether the key did something. seenFrame is the last engine frame the player
// could see when the key went down (the window works it out from the key's time); a
// button that came on screen after it does not take the key. By default the key goes
// down now, after every frame run so far.
inline constexpr std::uint64_t kSeenNow = ~std::uint64_t{0};
bool pressKey(Scene* scene, const std::string& name, std::uint64_t seenFrame = kSeenNow);
// Whether a key (by the names the bindings use) drives: the keys of steering, throttle
// and brake, and W, A, S, D and the down arrow while no other action has them.
bool isDrivingKey(const std::string& key);
// While a modal panel shows (a dialog, a pause menu, the settings screen), the arrow keys
// move a focus among its buttons and sliders (to the nearest one that way), Left and Right
// move a focused slider by a tenth, and Enter presses the focused button. The window
// draws a ring round it. Null when nothing has the focus.
SceneObject* focusedWidget();
// Whether a name is one pressKey knows.
bool isKeyName(const std::string& name);

// The key help overlay (F1), drawn by the window. While it shows it lies over everything:
// no press reaches what is under it (hitTest, screenHeld).
bool keyHelpShown();
void setKeyHelpShown(bool shown);
// Its lines: keyboard, then gamepad, with the keys and buttons bound now.
const std::vector<std::string>& keyHelpLines();

}  // namespace fw
