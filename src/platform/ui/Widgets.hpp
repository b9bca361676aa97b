// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// User-interface widgets: state, layout rectangles and bindings. The window draws them
// and feeds pointer input; the headless game presses them through the same bindings.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

// Runs the bound operation; a sequence it returns is started on the target script.
void invokeBinding(const Binding& b);

// Layout: a rectangle inside the parent's rectangle, by anchors (0..1 of the parent)
// and pixel offsets from them, in a reference resolution of 1280x720 that the window
// scales to its size.
class RectTransform : public Component {
    FW_COMPONENT(RectTransform)
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 offsetMin{-50.0f, -20.0f};
    glm::vec2 offsetMax{50.0f, 20.0f};
};

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;  // y grows downwards, pixels
    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};
// The rectangle of a UI object in a screen of the given size (the parents' rectangles
// nest; an object without a RectTransform fills its parent).
UiRect layoutRect(const SceneObject& o, float screenW, float screenH);

// Marks the root of a screen-space interface; higher order draws on top.
class Canvas : public Component {
    FW_COMPONENT(Canvas)
  public:
    int order = 0;
};

class Panel : public Component {
    FW_COMPONENT(Panel)
  public:
    glm::vec4 colorRgba{0.0f, 0.0f, 0.0f, 0.6f};
    float cornerRadius = 8.0f;
    // A modal panel holds the whole screen while it shows: it lies over everything else,
    // the window dims what is beneath, and it takes every press and key (kits/UiInput).
    bool modal = false;
};

class TextLabel : public Component {
    FW_COMPONENT(TextLabel)
  public:
    std::string text;
    float fontSize = 24.0f;
    glm::vec4 colorRgba{1.0f};
    std::string align = "center";  // left, center, right
};

class Image : public Component {
    FW_COMPONENT(Image)
  public:
    glm::vec4 colorRgba{1.0f};
    std::string fill = "none";  // none, horizontal, radial
    std::string icon;           // an optional drawn symbol: lock, coin, arrow-left, ...
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);  // clamped into 0..1
    float initialFill = -1.0f;    // the scene file's value, applied when the scene goes live
    void onAddedToScene() override;

  private:
    float fillAmount_ = 1.0f;
};

class Button : public Component {
    FW_COMPONENT(Button)
  public:
    bool interactable = true;
    glm::vec4 colorRgba{0.2f, 0.5f, 0.2f, 1.0f};
    std::vector<Binding> onClick;
    // Key names that press this button while it is shown and not covered (kits/UiInput).
    std::vector<std::string> keys;
    // The engine frame in which the button last came on screen: a key pressed before the
    // player could see it is not for it (kits/UiInput).
    std::uint64_t shownSince = 0;
    void onActivated() override;
    // A press by the user: runs the bindings when the object is active in the
    // hierarchy and the button is interactable; otherwise nothing happens.
    bool press();
    // Told of every press that runs its bindings, before they run (a replay recorder).
    static inline std::function<void(const Button&)> pressWatcher;
    // Presses of every button so far; the sound of the interface counts them.
    static inline std::uint64_t pressCount = 0;
    // Window state for drawing.
    bool hovered = false;
    bool pressedDown = false;
};

class Slider : public Component {
    FW_COMPONENT(Slider)
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    std::vector<Binding> onValueChanged;
    float value() const { return value_; }
    // Sets the value as the user would: clamped, and the change bindings run when the
    // value changed.
    void setValue(float v);
    // Told of every change setValue makes, with the new value set, before the bindings
    // run (a replay recorder).
    static inline std::function<void(const Slider&)> changeWatcher;
    // Sets the value without notifying (scene loading).
    void setValueSilently(float v);
    float initialValue = std::numeric_limits<float>::quiet_NaN();  // the scene file's value
    void onAddedToScene() override;

  private:
    float value_ = 0.0f;
};

void registerUiComponents();

}  // namespace fw
