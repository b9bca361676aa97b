#pragma once
// The on-screen interface: every live Canvas of the scene drawn in its order, its panels,
// images, buttons, sliders and labels laid out by fw::layoutRect, the driving controls and,
// on top, the advertising service's house adverts. Pointer presses go to the topmost
// widget under the pointer; buttons are pressed through Button::press(), sliders set
// through Slider::setValue(), as the scenario runner does.
#include <string>
#include <vector>

#include "drivers/UiRenderer.hpp"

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

    void draw(Scene* scene, int width, int height, double realTime);

    // Pointer events in window pixels. Each returns whether a widget or an advert took it.
    bool pointerDown(Scene* scene, float x, float y, int width, int height);
    void pointerMoved(Scene* scene, float x, float y, int width, int height);
    bool pointerUp(Scene* scene, float x, float y, int width, int height);

    // The topmost button under a point (tests and the hover look); null when none.
    Button* buttonAt(Scene* scene, float x, float y, int width, int height);
    // Rectangles of the house adverts now on screen (tests).
    struct AdRects {
        UiRect top, topLeft, bottomLeft, interstitialCard, interstitialClose;
    };
    static AdRects adRects(int width, int height);

  private:
    struct Widget {
        SceneObject* obj;
        UiRect rect;
        int depth;
    };
    void collect(Scene* scene, int width, int height);
    enum class Hit { None, Advert, Blocked, Widget };
    Hit hitTest(Scene* scene, float x, float y, int width, int height, Widget** out);
    bool isCurrent(const void* p) const;
    void drawObject(const Widget& w, float scale, int width, int height);
    void drawDrivingControls(const DrivingControls& dc, int width, int height);
    void drawAdverts(int width, int height, double realTime);

    UiRenderer& r_;
    std::vector<Widget> widgets_;  // drawing order
    Button* hovered_ = nullptr;
    Button* pressed_ = nullptr;
    Slider* dragging_ = nullptr;
    SceneObject* dragObject_ = nullptr;
    bool closeHeld_ = false;
};

}  // namespace fw::drivers
