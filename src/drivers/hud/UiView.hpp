// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The on-screen interface: every live Canvas of the scene drawn in its order, its panels,
// images, buttons, sliders and labels laid out by fw::layoutRect, the driving controls and,
// on top, the advertising service's house adverts. What a press means (the topmost
// widget under the pointer, modal panels taking every press) is the platform's
// PointerRouter, which the scenario runner's clicks use as well.
#include <string>
#include <vector>

#include "drivers/hud/UiRenderer.hpp"
#include "services/UiInput.hpp"

namespace fw {
class Scene;
class SceneObject;
class Button;
class Slider;
class DrivingControls;
}  // namespace fw

namespace fw::drivers {

class UiView {
  public:
    explicit UiView(UiRenderer& r) : r_(r) {}

    // Adds the interface to the renderer's batch; the caller begins and ends it.
    void draw(Scene* scene, int width, int height, double realTime);

    // Pointer events in window pixels. Each returns whether a widget or an advert took it.
    bool pointerDown(Scene* scene, float x, float y, int width, int height);
    void pointerMoved(Scene* scene, float x, float y, int width, int height);
    bool pointerUp(Scene* scene, float x, float y, int width, int height);

    // The topmost button under a point (tests and the hover look); null when none.
    Button* buttonAt(Scene* scene, float x, float y, int width, int height);
    // Rectangles of the house adverts now on screen (tests).
    using AdRects = fw::AdRects;
    static AdRects adRects(int width, int height);

  private:
    using Widget = UiWidget;
    void collect(Scene* scene, int width, int height);
    bool isCurrent(const void* p) const;
    void drawObject(const Widget& w, float scale, int width, int height);
    void drawDrivingControls(const DrivingControls& dc, int width, int height);
    void drawAdverts(int width, int height, double realTime);
    void drawNotices(int width, int height);
    void drawKeyHelp(int width, int height);

    UiRenderer& r_;
    std::vector<Widget> widgets_;  // drawing order
    PointerRouter router_;
};

}  // namespace fw::drivers
